#pragma once

#include "returns/ReturnLine.h"

#include <QChar>
#include <QWidget>

#include <functional>
#include <optional>

class PendingEditDelegate;
class QEvent;
class QObject;
class ReturnLineModel;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// The keys of the return input windows (the return to stock and the supplier return):
// Alt+1 and Alt+2 reach the party (department or supplier) and the returner, Enter moves
// from the party's lookup to the returner and on to the grid, the name cell opens the
// line lookup and the grid's own keys add, insert and delete lines.
struct ReturnInputKeys
{
    QWidget *form = nullptr;
    TInputEditBDE *party = nullptr; // 退库科室 / 退货单位
    TExpandComboBox *returner = nullptr;
    TInputEditBDE *lineLookup = nullptr;
    WzDataGrid *grid = nullptr;
    ReturnLineModel *lines = nullptr;
    PendingEditDelegate *delegate = nullptr;
    std::function<void()> partyLeft; // the party's pick taken into the header
    std::function<void(bool byEnter)> lineLookupLeft; // FillLineFromLookup
    std::function<void()> gridEnter; // Enter in the grid
    std::function<void(const QString &typed)> openLineLookup;
    std::function<void()> edited; // a typed quantity, price or batch number

    // FormKeyDown after the base form's handling, while the window edits.
    void keyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) const;
    // The window's event filter: a typed character on the grid gets its answer here
    // (true: used up) and goes no further; for any other event, nothing.
    std::optional<bool> filter(QObject *watched, QEvent *event, bool editing) const;
    // A character typed on the grid (DBGridEh1KeyPress): true when it is used up.
    bool gridCharacter(QChar key, bool editing) const;
    void toCell(int row, RtField field) const;
    int currentRow() const;
    RtField currentField() const;
};
