#pragma once

#include <QObject>
#include <QPointer>

class WzDataGrid;

// The filter of a grid: narrows the rows shown by a condition on the current column,
// asked for in the dialog "查询条件", without a new query. Conditions on several columns
// combine until ClearFilter.
class TDbGridEhFilter : public QObject
{
    Q_OBJECT
public:
    explicit TDbGridEhFilter(QObject *parent = nullptr);

    void setDbGridEh(WzDataGrid *grid) { m_grid = grid; }
    WzDataGrid *DbGridEh() const { return m_grid; }

    // Asks for a condition on the grid's current column and adds it. Nothing happens
    // without data or for a column bound to no field; a column whose type the filter
    // cannot compare is refused with a message. Returns whether a condition was added.
    bool FilterByColumn();
    // Shows every row again and forgets this grid's conditions (other grids keep theirs).
    void ClearFilter();

private:
    QPointer<WzDataGrid> m_grid;
};
