#pragma once

#include <QString>

class QToolButton;
class QWidget;

// A flat tool button of a window's tool bar showing its caption (with its Alt letter).
QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &caption);
