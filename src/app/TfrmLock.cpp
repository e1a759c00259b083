/*
 * Holds the user in a modal window until the password is accepted. Enter in the password box, the
 * title bar's close button and Escape all end in checkPassword, which sets m_unlocked on success
 * and is the only place that does so. Nothing sets the flag back, so each lock needs a new window,
 * as ShowLockScreen makes one; the same object shown a second time would close without a password.
 */
#include "app/TfrmLock.h"

#include "app/PasswordRules.h"
#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "components/PasswordBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmLock::TfrmLock(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmLock"_s);
    setWindowTitle(u"锁定系统"_s);
    setFont(QFont(u"宋体"_s, 11));

    auto *layout = new QVBoxLayout(this);
    // A running bar in place of the search animation: the program is held, not idle.
    m_animate = new QProgressBar(this);
    m_animate->setObjectName(u"Animate1"_s);
    m_animate->setTextVisible(false);
    m_animate->setFixedHeight(12);
    // Equal limits of 0 make Qt show a moving busy bar without a percentage.
    m_animate->setRange(0, 0);
    layout->addWidget(m_animate);

    auto *form = new QFormLayout;
    m_edtUser = new QLineEdit(this);
    m_edtUser->setObjectName(u"edtUser"_s);
    m_edtUser->setReadOnly(true);
    // The button colour marks the user box as one that cannot be edited.
    QPalette pal = m_edtUser->palette();
    pal.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    m_edtUser->setPalette(pal);
    m_edtPasswd = MakePasswordBox(this, u"edtPasswd"_s);
    form->addRow(u"当前用户："_s, m_edtUser);
    form->addRow(u"用户口令："_s, m_edtPasswd);
    layout->addLayout(form);
    setMinimumWidth(320);

    m_edtUser->installEventFilter(this);
    m_edtPasswd->installEventFilter(this);
}

TfrmLock::~TfrmLock() = default;

void TfrmLock::showEvent(QShowEvent *event)
{
    // Shows that come from the window system are left out, so that restoring the window does not
    // run FormShow again.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmLock::FormShow()
{
    m_edtUser->setText(session().UserName);
    m_edtPasswd->setFocus();
}

bool TfrmLock::checkPassword()
{
    bool accepted = false;
    try {
        // The text is checked as it stands, so closing with an empty box also runs the check and
        // may bring up its error message.
        accepted = LockPasswordAccepted(m_edtPasswd->text());
    } catch (const DbError &e) {
        // A check that could not be made counts as a refusal: m_unlocked stays false and the
        // window remains.
        ShowErrorDialog(AppTitle(), e);
        return false;
    }
    if (!accepted) {
        ShowError(u"密码错误！"_s);
        m_edtPasswd->setFocus();
        // With the whole text selected, the next typing replaces the refused password.
        m_edtPasswd->selectAll();
        return false;
    }
    m_unlocked = true;
    return true;
}

bool TfrmLock::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys go to the focused box before the dialog, so the combination is caught here as well
        // as in keyPressEvent.
        if (FormKeyDown(key))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_edtUser) {
                m_edtPasswd->setFocus();
            } else if (watched == m_edtPasswd && checkPassword()) {
                accept();
            }
            // Enter ends here after a refused password too; otherwise it would travel on to the
            // dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLock::keyPressEvent(QKeyEvent *event)
{
    if (FormKeyDown(event))
        return;
    QDialog::keyPressEvent(event);
}

bool TfrmLock::FormKeyDown(QKeyEvent *event)
{
    // Ctrl+Shift+Delete does nothing while the program is locked.
    return event->key() == Qt::Key_Delete
        && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
}

void TfrmLock::closeEvent(QCloseEvent *event)
{
    // After an accepted password m_unlocked spares a second check.
    if (m_unlocked || checkPassword()) {
        event->accept();
        return;
    }
    event->ignore();
}

void TfrmLock::reject()
{
    // Escape closes no more than the title bar does: only with the password.
    if (m_unlocked || checkPassword())
        QDialog::reject();
}

void ShowLockScreen()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmLock form(QApplication::activeWindow());
    // The wait cursor covers only the building of the window, not the time it is open.
    QApplication::restoreOverrideCursor();
    presenter().execModal(&form);
}
