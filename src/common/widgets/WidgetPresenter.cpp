/*
 * Turns presenter calls into modal Qt dialogs, with the active window as parent for those it
 * creates itself. Message boxes, questions, the error dialog and dialogs handed in are widened for
 * their captions before they run; the file choosers go straight to Qt's static functions. Control
 * returns to the caller once the user has closed the window.
 */
#include "common/widgets/WidgetPresenter.h"

#include "common/widgets/ProgramLook.h"
#include "common/widgets/UnitMessage.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

void WidgetPresenter::messageBox(const QString &caption, const QString &text, Icon icon)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::Warning:
        boxIcon = QMessageBox::Warning;
        break;
    case Icon::Error:
        boxIcon = QMessageBox::Critical;
        break;
    case Icon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case Icon::None:
        // Keeps the NoIcon set above.
        break;
    }
    QMessageBox box(boxIcon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    // Messages carry names and texts from the database: shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    // Comes after the box has its title and layout, since it measures the one and adds a spacer
    // row to the other.
    KeepCaptionWhole(box);
    box.exec();
}

namespace {

// Escape answers No, as that is the box's only button with the reject meaning, so closing without
// a choice gives false.
bool ask(const QString &caption, const QString &text, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(defaultButton);
    box.setTextFormat(Qt::PlainText);
    KeepCaptionWhole(box);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

bool WidgetPresenter::askYesNo(const QString &caption, const QString &text)
{
    return ask(caption, text, QMessageBox::Yes);
}

bool WidgetPresenter::askYesNoDefaultNo(const QString &caption, const QString &text)
{
    return ask(caption, text, QMessageBox::No);
}

void WidgetPresenter::errorDialog(const QString &caption, const QString &shortMessage,
                                  const QString &details)
{
    // Lives on the stack: a note that was neither saved nor printed is gone when this returns.
    TfrmMessage dialog(caption, shortMessage, details, QApplication::activeWindow());
    KeepCaptionWhole(dialog);
    dialog.exec();
}

QString WidgetPresenter::openFileName(const QString &caption, const QString &dir,
                                      const QString &filter)
{
    // Gives an empty string when the user cancels, as do the two choosers below.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString WidgetPresenter::saveFileName(const QString &caption, const QString &dir,
                                      const QString &filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString WidgetPresenter::folderName(const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
}

// The dialog must not be null and needs its title and layout by now. It is not deleted here; the
// caller keeps it.
int WidgetPresenter::execModal(QDialog *dialog)
{
    KeepCaptionWhole(*dialog);
    return dialog->exec();
}
