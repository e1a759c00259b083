#pragma once

#include "components/GridColumn.h"
#include "components/PendingEditDelegate.h"
#include "masterdata/DictionaryRules.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QToolBar;
class QToolButton;
class QWidget;
class WzDataGrid;

// A column the user types into; hidden columns of a dictionary carry values the rows
// keep (ids, owners) without showing them.
WzGridColumn EditColumn(const QString &field, const QString &caption, int width);
WzGridColumn HiddenField(const QString &field);

// The editable grid of a small dictionary: a data grid named "DBGridEh1" over the
// dictionary's rows, its cell editors, the cursor by row and field, and the grid's own
// keys while it is editable: Ctrl+Del removes the current row, the Down arrow below the
// last row appends one and Ins inserts one before the current row, all pending until
// the next save. A row appended or inserted by those keys and left untouched is
// dropped again when the cursor leaves it.
class DictionaryGrid : public QObject
{
    Q_OBJECT
public:
    explicit DictionaryGrid(QWidget *parent);

    WzDataGrid *grid() const { return m_grid; }
    DictionaryRowModel *rows() const { return m_rows; }

    // The design columns; read-only columns and check-box columns go to the model too.
    void setColumns(const QList<WzGridColumn> &columns);
    // The values every new row starts with (the dataset's new-record defaults).
    std::function<void(QHash<QString, QString> &values)> newRecord;
    // Whether the grid's own keys may add rows (Down, Ins); Ctrl+Del always removes.
    void setRowKeys(bool appendKeys) { m_appendKeys = appendKeys; }

    // The current row of the model (not of the grid, which a filter may narrow); -1.
    int currentRow() const;
    // The model's rows as the grid shows them, in its order.
    QList<int> shownRows() const;
    // The last row the grid shows; -1 without rows.
    int lastShownRow() const;
    // The cursor on a field of a row; nothing when the filter hides the row. The
    // current column stays when the field has no column.
    void toField(int row, const QString &field);
    void toPosition(int row, int position);
    // The column at a position (as the user sees them, hidden ones included).
    QString fieldAt(int position) const;
    QString currentField() const;
    int currentPosition() const;
    // The position of the first and last shown columns; -1 without.
    int firstShownPosition() const;
    int lastShownPosition() const;
    // The next shown column after a position; skipReadOnly passes over read-only ones.
    // -1 past the last.
    int nextPosition(int from, bool skipReadOnly) const;
    bool isReadOnlyPosition(int position) const;
    // Posts the value of the cell being edited.
    void finishEditing();
    // Enter in the grid: the key used up (set to 0) and the cell being edited posted;
    // returns the current row. -1 for any other key (left alone) or without a row.
    int takeEnter(int &key);
    // Shows a failed row check: the warning, the cursor on the row and field.
    void showFailure(const DictionaryRowFailure &failure);

    // The grid's own row keys; true when the key was used.
    bool rowKey(int key, Qt::KeyboardModifiers modifiers);
    // Appends a row with the new-record defaults and the given values; the cursor goes
    // to it (on field, or the current column).
    int appendRow(const QHash<QString, QString> &values, const QString &field = {});

    // Adds the navigator (first, prior, next, last record) to a tool bar; its buttons
    // are returned for the windows that switch them.
    QList<QToolButton *> addNavigator(QToolBar *bar);

private:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous);
    QHash<QString, QString> defaults() const;

    WzDataGrid *m_grid;
    DictionaryRowModel *m_rows;
    PendingEditDelegate *m_delegate;
    bool m_appendKeys = true;
    bool m_dropping = false;
};

// The delegate of the dictionary grids: editors limited to the field's width, and the
// number columns that take digits and one point only.
class DictionaryGridDelegate : public PendingEditDelegate
{
    Q_OBJECT
public:
    DictionaryGridDelegate(DictionaryRowModel *rows, QObject *parent);

protected:
    void prepareEditor(QWidget *editor, const QModelIndex &index) const override;

private:
    DictionaryRowModel *m_rows;
};
