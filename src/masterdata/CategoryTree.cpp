/*
 * Turns a flat list of category codes into a tree by code prefix and shows it in a tree widget.
 * buildCategoryTree sorts the entries and then places each one in a single pass, using a stack of
 * the current path. CreateTreeView reads the entries from SQL rows, builds the nodes and makes one
 * item per node. It relies on the node list naming a parent before its children.
 */
#include "masterdata/CategoryTree.h"

#include "common/widgets/PlainText.h"

#include <QSqlRecord>
#include <QTreeWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct SortedEntry
{
    QString text; // the code as compared, "#", the name
    CategoryTreeEntry entry;
};

QString compared(const QString &code, bool keepCase)
{
    return keepCase ? code : code.toUpper();
}

} // namespace

QList<CategoryTreeNode> buildCategoryTree(const QList<CategoryTreeEntry> &entries,
                                          const CategoryTreeOptions &options)
{
    QList<SortedEntry> sorted;
    sorted.reserve(entries.size());
    for (const CategoryTreeEntry &e : entries)
        sorted.append({compared(e.code, options.keepCase) + u'#' + e.name, e});
    // "#" sorts before digits and letters, so a code comes before the longer codes that
    // begin with it.
    std::stable_sort(sorted.begin(), sorted.end(), [](const SortedEntry &a, const SortedEntry &b) {
        const int c = a.text.compare(b.text, Qt::CaseInsensitive);
        // Texts that differ only in letter case are ordered by the code itself; full ties keep the
        // input order because the sort is stable.
        return c != 0 ? c < 0 : a.entry.code < b.entry.code;
    });

    QList<CategoryTreeNode> nodes;
    int root = -1;
    if (!options.rootData.isEmpty() && !options.rootCaption.isEmpty()) {
        QString caption = options.rootCaption;
        if (options.showCode)
            caption += u"&&"_s + options.rootData;
        nodes.append({options.rootData, caption, -1});
        root = 0;
    }
    // The current path: node indexes, the deepest last.
    QList<int> path;
    for (const SortedEntry &s : std::as_const(sorted)) {
        const QString code = compared(s.entry.code, options.keepCase);
        int depth = int(path.size()) - 1;
        // Climbs from the deepest node until the code begins with that node's code. After 01 and
        // 0101 the path is [01, 0101]; for 0102 depth falls from 1 to 0, so it hangs under 01, and
        // for 02 it falls to -1, so it hangs under root.
        while (depth >= 0 && !code.startsWith(compared(nodes[path[depth]].code, options.keepCase)))
            --depth;
        CategoryTreeNode node {s.entry.code, s.entry.name, root};
        if (options.showCode)
            node.caption += u"&&"_s + s.entry.code;
        if (depth >= 0) {
            node.parent = path[depth];
            path.resize(depth + 1);
        } else {
            path.clear();
        }
        nodes.append(node);
        // At full depth the node is left off the path, so later entries hang beside it, not under
        // it.
        if (path.size() < kCategoryTreeDepth)
            path.append(int(nodes.size()) - 1);
    }
    return nodes;
}

void CreateTreeView(const QList<QSqlRecord> &rows, const QString &nameField,
                    const CategoryTreeOptions &options, QStringList *codeList,
                    QTreeWidget *tree, const QString &codeField)
{
    tree->clearSelection();
    tree->clear();
    QList<CategoryTreeEntry> entries;
    entries.reserve(rows.size());
    for (const QSqlRecord &r : rows)
        entries.append({r.value(codeField).toString(), r.value(nameField).toString()});
    const QList<CategoryTreeNode> nodes = buildCategoryTree(entries, options);
    QList<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    // items runs parallel to nodes, so n.parent also indexes the parent's item, which exists by
    // then.
    for (const CategoryTreeNode &n : nodes) {
        QTreeWidgetItem *item = n.parent < 0 ? new QTreeWidgetItem(tree)
                                             : new QTreeWidgetItem(items[n.parent]);
        item->setText(0, n.caption);
        item->setToolTip(0, plainToolTip(n.caption));
        item->setData(0, Qt::UserRole, n.code);
        items.append(item);
        if (codeList)
            codeList->append(n.code);
    }
    if (QTreeWidgetItem *first = tree->topLevelItem(0))
        first->setExpanded(true);
}

// Reads back what CreateTreeView stored; a null item gives an empty string.
QString categoryTreeCode(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}
