#pragma once

#include "common/messages/Presenter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

// A presenter for tests: it records every box, question and dialog and answers at
// once from a script, so that no test ever waits on a modal window.
class ScriptedPresenter final : public Presenter
{
public:
    enum class Kind { Warning, Error, Information, Plain, Question, ErrorDialog, OpenFile,
                      SaveFile, Folder, Modal };
    struct Entry
    {
        Kind kind;
        QString caption;
        QString text;
        QString details;
    };

    void messageBox(const QString &caption, const QString &text, Icon icon) override;
    bool askYesNo(const QString &caption, const QString &text) override;
    void errorDialog(const QString &caption, const QString &shortMessage,
                     const QString &details) override;
    QString openFileName(const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString folderName(const QString &caption, const QString &dir) override;
    int execModal(QDialog *dialog) override;

    // Answers to the next questions, in order; when they run out, defaultAnswer.
    void answer(std::initializer_list<bool> answers);
    bool defaultAnswer = false;
    // File names for the next choosers; an empty one means "cancelled".
    void chooseFiles(std::initializer_list<QString> names);
    // What the next modal windows do; without one a modal window is rejected.
    void onModal(std::function<int(QDialog *)> handler);

    void clear();
    const QList<Entry> &entries() const { return m_entries; }
    QStringList texts() const;
    QStringList texts(Kind kind) const;
    bool shown(const QString &text) const;
    // Whether a box of the kind showed exactly this caption and text.
    bool shown(Kind kind, const QString &caption, const QString &text) const;
    int count(Kind kind) const;
    Entry last() const;

private:
    QList<Entry> m_entries;
    std::deque<bool> m_answers;
    std::deque<QString> m_files;
    std::deque<std::function<int(QDialog *)>> m_modal;
};

// The presenter that TestMain installs for every test.
ScriptedPresenter &scripted();
