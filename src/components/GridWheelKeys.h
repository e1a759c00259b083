#pragma once

#include <QObject>

class QAbstractItemView;

// The mouse wheel over a data grid moves its current row, one row per wheel step, as
// the arrow keys do: the wheel turned towards the user is Down, away from the user Up.
// Scrolling the view alone would leave the current row (and the lines pane that
// follows it) behind. Over any other control, and over a cell's editor, the wheel
// works as usual.
//
// The main window installs one on the application, so that every grid of every
// window follows the rule: the data grids, and any other view that sets the property
// named by kWheelMovesRow (the lookup's pop-up list).
class GridWheelKeys : public QObject
{
    Q_OBJECT
public:
    explicit GridWheelKeys(QObject *parent = nullptr);

    static constexpr char kWheelMovesRow[] = "wheelMovesRow";

    // The grid a wheel turned over widget belongs to, or null when the widget is no
    // part of a grid or is an editor inside one.
    static QAbstractItemView *gridUnder(QObject *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
