#include "components/GridWheelKeys.h"

#include "components/WzDataGrid.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

GridWheelKeys::GridWheelKeys(QObject *parent) : QObject(parent) { }

QAbstractItemView *GridWheelKeys::gridUnder(QObject *widget)
{
    QObject *previous = nullptr;
    for (QObject *o = widget; o; previous = o, o = o->parent()) {
        auto *grid = qobject_cast<QAbstractItemView *>(o);
        if (grid && (qobject_cast<WzDataGrid *>(grid) || grid->property(kWheelMovesRow).toBool())) {
            // The viewport, headers and scroll bars are the grid's own parts; a
            // widget inside the viewport is a cell's editor.
            if (previous && previous == grid->viewport() && widget != previous)
                return nullptr;
            return grid;
        }
        if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            return nullptr;
    }
    return nullptr;
}

bool GridWheelKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    const int delta = wheel->angleDelta().y();
    if (delta == 0)
        return false;
    QAbstractItemView *grid = gridUnder(watched);
    if (!grid || !grid->isEnabled())
        return false;
    const int key = delta < 0 ? Qt::Key_Down : Qt::Key_Up;
    // Posted like a key the user pressed, so the window's own key handling sees it.
    QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    return true;
}
