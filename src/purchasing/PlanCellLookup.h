#pragma once

#include "components/LookupTypes.h"
#include "components/QueryOption.h"

#include <QObject>
#include <QStringList>

class TInputEditBDE;
class WzDataGrid;

// A lookup edit laid over the current cell of a plan window's grid, as the audit and
// transfer windows use it for suppliers and purchase methods. Leaving it (Enter,
// Escape, the focus moving on) hands its pick to the window through left(); Escape
// hands over no pick.
class PlanCellLookup : public QObject
{
    Q_OBJECT
public:
    PlanCellLookup(const QString &name, const TQueryOption &option, TSRMValue field,
                   WzDataGrid *grid, QObject *parent = nullptr);

    TInputEditBDE *edit() const { return m_edit; }
    bool isOpen() const { return m_row >= 0; }

    // Opens over the grid's current cell with the user's lookup options and the text.
    void open(const QString &text);
    // A key the window previewed in the edit: true when the window must swallow it.
    // Enter leaves with the pick (the edit still takes its Enter), Escape without one.
    bool keyDown(int key);
    // Leaves as the focus moving on would; nothing when it is not open.
    void close();

Q_SIGNALS:
    // row: the grid row the lookup was opened on; values: its pick (empty for none).
    void left(int row, const QStringList &values, const QString &text, bool byEnter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void leave(bool byEnter, bool withPick);

    TInputEditBDE *m_edit;
    WzDataGrid *m_grid;
    int m_row = -1;
};
