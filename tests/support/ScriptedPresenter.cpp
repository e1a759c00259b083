/*
 * Plays the user for the program under test: a call first appends an Entry to m_entries, and calls
 * that need a reply then take it from the front of a queue, m_answers for questions, m_files for
 * the choosers, m_modal for modal windows. A test must fill the queues before it triggers the
 * code, since an empty queue falls back at once, and reads the record afterwards. Record and
 * queues persist from call to call until clear().
 */
#include "support/ScriptedPresenter.h"

#include <QDialog>

void ScriptedPresenter::messageBox(const QString &caption, const QString &text, Icon icon)
{
    Kind kind = Kind::Plain;
    switch (icon) {
    case Icon::Warning:
        kind = Kind::Warning;
        break;
    case Icon::Error:
        kind = Kind::Error;
        break;
    case Icon::Information:
        kind = Kind::Information;
        break;
    case Icon::None:
        break;
    }
    m_entries.append({kind, caption, text, {}});
}

bool ScriptedPresenter::askYesNo(const QString &caption, const QString &text)
{
    m_entries.append({Kind::Question, caption, text, {}});
    // The fallback is not used up: after answer({true}) the first question gets true and the later
    // ones get defaultAnswer.
    if (m_answers.empty())
        return defaultAnswer;
    const bool a = m_answers.front();
    m_answers.pop_front();
    return a;
}

void ScriptedPresenter::errorDialog(const QString &caption, const QString &shortMessage,
                                    const QString &details)
{
    m_entries.append({Kind::ErrorDialog, caption, shortMessage, details});
}

namespace {
// The open, save and folder choosers share one queue, so names go out in the order the choosers
// open, whatever their kind.
QString take(std::deque<QString> &files)
{
    if (files.empty())
        return {};
    QString f = files.front();
    files.pop_front();
    return f;
}
} // namespace

QString ScriptedPresenter::openFileName(const QString &caption, const QString &dir,
                                        const QString &filter)
{
    // The folder and the filter offered go to the details.
    m_entries.append({Kind::OpenFile, caption, {}, dir + QLatin1Char('\n') + filter});
    return take(m_files);
}

QString ScriptedPresenter::saveFileName(const QString &caption, const QString &, const QString &)
{
    m_entries.append({Kind::SaveFile, caption, {}, {}});
    return take(m_files);
}

QString ScriptedPresenter::folderName(const QString &caption, const QString &)
{
    m_entries.append({Kind::Folder, caption, {}, {}});
    return take(m_files);
}

int ScriptedPresenter::execModal(QDialog *dialog)
{
    m_entries.append({Kind::Modal, dialog ? dialog->windowTitle() : QString(), {}, {}});
    if (m_modal.empty())
        return QDialog::Rejected;
    // Taken off the queue before it runs, because the handler may open another modal window, which
    // must get the next handler and not this one again.
    auto handler = std::move(m_modal.front());
    m_modal.pop_front();
    return handler(dialog);
}

void ScriptedPresenter::answer(std::initializer_list<bool> answers)
{
    m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

void ScriptedPresenter::chooseFiles(std::initializer_list<QString> names)
{
    m_files.insert(m_files.end(), names.begin(), names.end());
}

void ScriptedPresenter::onModal(std::function<int(QDialog *)> handler)
{
    m_modal.push_back(std::move(handler));
}

void ScriptedPresenter::clear()
{
    m_entries.clear();
    m_answers.clear();
    m_files.clear();
    m_modal.clear();
    defaultAnswer = false;
}

QStringList ScriptedPresenter::texts() const
{
    QStringList result;
    for (const Entry &e : m_entries)
        result << e.text;
    return result;
}

QStringList ScriptedPresenter::texts(Kind kind) const
{
    QStringList result;
    for (const Entry &e : m_entries)
        if (e.kind == kind)
            result << e.text;
    return result;
}

bool ScriptedPresenter::shown(const QString &text) const
{
    // Compares whole texts, so part of a message does not match; entries of every kind are
    // searched.
    return texts().contains(text);
}

bool ScriptedPresenter::shown(Kind kind, const QString &caption, const QString &text) const
{
    for (const Entry &e : m_entries) {
        if (e.kind == kind && e.caption == caption && e.text == text)
            return true;
    }
    return false;
}

int ScriptedPresenter::count(Kind kind) const
{
    int n = 0;
    for (const Entry &e : m_entries)
        n += e.kind == kind;
    return n;
}

ScriptedPresenter::Entry ScriptedPresenter::last() const
{
    // An empty record gives a Plain entry with empty texts; count() or entries() tells it from a
    // real box.
    return m_entries.isEmpty() ? Entry{Kind::Plain, {}, {}, {}} : m_entries.last();
}

ScriptedPresenter &scripted()
{
    static ScriptedPresenter p;
    return p;
}
