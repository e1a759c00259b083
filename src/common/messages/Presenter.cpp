/*
 * Holds the one presenter that the whole process talks to the user through. It starts as the
 * logging one, so presenter() can be called before setPresenter has ever run. Whoever installs
 * another keeps ownership and must keep it alive until it is replaced.
 */
#include "common/messages/Presenter.h"

#include <QDebug>

namespace {

// Stands in before a real presenter is installed (tools without windows): it writes
// the texts to the log and answers every question with No.
class LoggingPresenter final : public Presenter
{
public:
    void messageBox(const QString &caption, const QString &text, Icon) override
    {
        qWarning().noquote() << caption << ':' << text;
    }
    bool askYesNo(const QString &caption, const QString &text) override
    {
        qWarning().noquote() << caption << ':' << text << "-> No";
        return false;
    }
    void errorDialog(const QString &caption, const QString &shortMessage,
                     const QString &details) override
    {
        qWarning().noquote() << caption << ':' << shortMessage << '\n' << details;
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString folderName(const QString &, const QString &) override { return {}; }
    // 0 is QDialog::Rejected, so callers take the unseen window as cancelled, like the empty file
    // names above.
    int execModal(QDialog *) override { return 0; }
};

LoggingPresenter g_loggingPresenter;
Presenter *g_presenter = &g_loggingPresenter;

} // namespace

Presenter &presenter()
{
    return *g_presenter;
}

Presenter *setPresenter(Presenter *p)
{
    Presenter *old = g_presenter;
    // Null brings the logging presenter back, which keeps g_presenter from ever being null.
    g_presenter = p ? p : &g_loggingPresenter;
    return old;
}
