#pragma once

#include <QString>

class QFrame;
class QToolButton;
class QWidget;

// A flat tool button of a window's tool bar showing its caption (with its Alt letter).
QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &caption);

// The tool bar across the top of a window: a panel named "ToolBar1" whose buttons line
// up from the left.
QFrame *MakeToolBarFrame(QWidget *parent);
// A button at the end of the bar's buttons; it takes no focus, so that the control the
// user works in keeps it when the button is pressed.
QToolButton *AddToolBarButton(QFrame *bar, const QString &name, const QString &caption,
                              int minimumWidth = 60);
