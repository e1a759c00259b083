#pragma once

#include <QIcon>
#include <QString>

class QDialog;
class QMessageBox;
class QTranslator;

// What the program looks like beyond its own windows: Qt's own texts (the buttons of
// message boxes, the context menus of edit boxes, the file chooser) in Chinese, and
// the program's icon on every window.
void InstallProgramLook();

// Loads Qt's Chinese texts from Qt's translations folder; null when they are missing.
QTranslator *InstallChineseQtTexts();

// The program's own icon: a storeroom shelf in the hospital system's blue, drawn here
// so that no picture file has to travel with the program.
QIcon ProgramIcon();

// Room for the whole caption in the title bar (with the program's name that the desktop
// adds to it): the dialog is made at least as wide as the caption needs, so the window
// manager does not cut it short.
int CaptionWidth(const QString &caption);
void KeepCaptionWhole(QMessageBox &box);
void KeepCaptionWhole(QDialog &dialog);
