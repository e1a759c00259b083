/*
 * Sizes a window to its screen's available geometry, doing nothing without a window or screen.
 */
#include "components/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CoverAvailableScreen(QWidget *window)
{
    if (!window)
        return;
    // The parent may be a nested widget, so its top-level window decides.
    const QWidget *anchor = window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window->setGeometry(screen->availableGeometry());
}
