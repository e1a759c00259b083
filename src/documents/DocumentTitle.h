#pragma once

#include <QString>

class QLabel;
class QWidget;

// The underlined title over the lines of an input window ("LblTitle").
QLabel *MakeDocumentTitle(QWidget *owner, const QString &text);
