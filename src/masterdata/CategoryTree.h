#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSqlRecord;
class QTreeWidget;
class QTreeWidgetItem;

// The category tree: a flat list of category codes becomes a tree in which every code
// hangs under the longest code of the current path that it begins with.

// One category as the tree takes it.
struct CategoryTreeEntry
{
    QString code;
    QString name;
};

struct CategoryTreeOptions
{
    // Captions are name + "&&" + code.
    bool showCode = false;
    // Codes compared with their letter case; otherwise in upper case.
    bool keepCase = false;
    // When both are given, a root node with this code and caption is made first and
    // every top-level code hangs under it.
    QString rootData;
    QString rootCaption;
};

// One node: its code and caption and its parent (an index into the node list; -1 for
// a top-level node). Nodes come in tree order, every parent before its children.
struct CategoryTreeNode
{
    QString code;
    QString caption;
    int parent = -1;
};

// The deepest path the tree follows; an entry that would nest deeper hangs under the
// deepest node of the path.
inline constexpr int kCategoryTreeDepth = 20;

// The nodes of the tree of the entries: sorted by code (a code before the longer codes
// that begin with it; the same code by name), letter case ignored.
QList<CategoryTreeNode> buildCategoryTree(const QList<CategoryTreeEntry> &entries,
                                          const CategoryTreeOptions &options);

// CreateTreeView: empties the tree and fills it from the rows (the code and the name in
// the fields named), expands the first node one level, and puts every node's code into
// codeList (when given) in tree order. Each item keeps its code in Qt::UserRole.
void CreateTreeView(const QList<QSqlRecord> &rows, const QString &nameField,
                    const CategoryTreeOptions &options, QStringList *codeList,
                    QTreeWidget *tree, const QString &codeField);

// The code an item of such a tree keeps.
QString categoryTreeCode(const QTreeWidgetItem *item);
