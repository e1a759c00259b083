#pragma once

class QWidget;

// Gives a window that opens maximized the whole free area of the screen it opens on
// (its parent's screen when it has a parent) before it is shown: a desktop without a
// window manager ignores the maximized state and would show the window at the small
// size its layout asks for.
void CoverAvailableScreen(QWidget *window);
