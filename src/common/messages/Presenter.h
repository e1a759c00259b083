#pragma once

#include <QString>

class QDialog;

// Everything that would stop the program to talk to the user goes through the one
// installed presenter: message boxes, questions, the error dialog, file choosers and
// modal windows. The program installs one that shows real windows; tests install a
// scripted one that records the texts and answers at once.
class Presenter
{
public:
    // Icon of a message box, as the message routines pass it.
    enum class Icon { Warning, Error, Information, None };

    virtual ~Presenter() = default;

    virtual void messageBox(const QString &caption, const QString &text, Icon icon) = 0;
    // A question with Yes and No, Yes the default button.
    virtual bool askYesNo(const QString &caption, const QString &text) = 0;
    // The same question with No as the default button, for answers that are hard to
    // take back.
    virtual bool askYesNoDefaultNo(const QString &caption, const QString &text)
    {
        return askYesNo(caption, text);
    }
    // The error dialog: its caption, the short message shown at once and the text kept
    // behind the details button.
    virtual void errorDialog(const QString &caption, const QString &shortMessage,
                             const QString &details) = 0;
    // File choosers; an empty result means the user cancelled.
    virtual QString openFileName(const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString folderName(const QString &caption, const QString &dir) = 0;
    // Shows a modal window and returns its result code.
    virtual int execModal(QDialog *dialog) = 0;
};

// The installed presenter; one that only logs when none was installed.
Presenter &presenter();
// Installs p (not owned) and returns the one it replaces.
Presenter *setPresenter(Presenter *p);
