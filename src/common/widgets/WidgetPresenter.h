/*
 * Implements the Presenter interface with Qt widgets; the calls block until the user has answered,
 * so results come back as plain return values.
 */
#pragma once

#include "common/messages/Presenter.h"

// Shows the program's message boxes, questions, error dialog and file choosers as
// real modal windows.
class WidgetPresenter final : public Presenter
{
public:
    void messageBox(const QString &caption, const QString &text, Icon icon) override;
    bool askYesNo(const QString &caption, const QString &text) override;
    // Differs from askYesNo only in the default button: Enter on the fresh box answers No.
    bool askYesNoDefaultNo(const QString &caption, const QString &text) override;
    void errorDialog(const QString &caption, const QString &shortMessage,
                     const QString &details) override;
    QString openFileName(const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString folderName(const QString &caption, const QString &dir) override;
    // Returns the dialog's own result code and leaves its deletion to the caller.
    int execModal(QDialog *dialog) override;
};
