#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// A password box of the program's windows: what is typed shows as '*'.
QLineEdit *MakePasswordBox(QWidget *parent, const QString &objectName);
