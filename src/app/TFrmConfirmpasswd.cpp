/*
 * Makes the user replace an expired password and reports whether a new one was stored.
 * CheckPasswordAge asks whether renewal is due and, if so, opens the window through
 * ShowConfirmPassword. Button1Click checks the two entries, stores the password and sets
 * m_renewed, the flag that becomes the answer to the caller. The dialog's own result code is not
 * used for that.
 */
#include "app/TFrmConfirmpasswd.h"

#include "app/PasswordRules.h"
#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "components/PasswordBox.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmConfirmpasswd::TFrmConfirmpasswd(int mode, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(u"FrmConfirmpasswd"_s);
    setProperty("mode", mode);
    setWindowTitle(u"密码确认"_s);
    setFixedSize(308, 197);

    auto *title = new QLabel(u"密码到期，请重新设置密码"_s, this);
    title->setObjectName(u"Label1"_s);
    QFont titleFont(u"宋体"_s);
    titleFont.setPixelSize(15);
    title->setFont(titleFont);
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    title->setPalette(pal);

    m_edtNew = MakePasswordBox(this, u"edtNewPasswd"_s);
    m_edtAgain = MakePasswordBox(this, u"edtAgainPasswd"_s);
    // Both boxes send their key presses through eventFilter, which gives Enter its meaning in this
    // window.
    for (QLineEdit *e : {m_edtNew, m_edtAgain})
        e->installEventFilter(this);
    m_button1 = new QPushButton(u"确定(&Q)"_s, this);
    m_button1->setObjectName(u"Button1"_s);
    m_button2 = new QPushButton(u"退出(&E)"_s, this);
    m_button2->setObjectName(u"Button2"_s);

    auto *form = new QFormLayout;
    form->addRow(u"新密码："_s, m_edtNew);
    form->addRow(u"再确认："_s, m_edtAgain);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_button1);
    buttons->addWidget(m_button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_button1, &QPushButton::clicked, this, &TFrmConfirmpasswd::Button1Click);
    connect(m_button2, &QPushButton::clicked, this, &TFrmConfirmpasswd::Button2Click);
}

TFrmConfirmpasswd::~TFrmConfirmpasswd() = default;

void TFrmConfirmpasswd::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. The focus then stays where the user left it.
    if (!event->spontaneous()) {
        m_edtNew->setFocus();
    }
    QDialog::showEvent(event);
}

bool TFrmConfirmpasswd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter walks from the first box to the second and then to the confirm button. Returning
        // true swallows the key; otherwise it would reach QDialog, which can press a button on
        // Enter before the second box is filled.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_edtNew)
                m_edtAgain->setFocus();
            else
                m_button1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmConfirmpasswd::Button1Click()
{
    m_renewed = false;
    // Both entries are compared without surrounding spaces and the trimmed text is what gets
    // stored: " ab " and "ab" match and store "ab". An entry of spaces alone counts as empty.
    const QString password = m_edtNew->text().trimmed();
    if (password != m_edtAgain->text().trimmed()) {
        ShowError(u"新密码两次输入不一致，修改失败！"_s);
        return;
    }
    // An empty password is allowed, but only after a question whose default answer is No.
    if (password.isEmpty()
        && !presenter().askYesNoDefaultNo(u"ASK"_s, u"真的要把密码改为空吗"_s)) {
        m_edtNew->setFocus();
        return;
    }
    try {
        StoreNewPassword(PasswordKind::Login, session().UserId, password);
    } catch (const DbError &e) {
        // The store has rolled itself back; the old password stays.
        ShowErrorDialog(u"提示"_s, u"修改密码失败！"_s, e.serverTextOrMessage());
        return;
    }
    ShowInfo(u"密码修改成功！"_s);
    // Set only after the store has returned without an error, since the caller takes this flag as
    // proof of a new password.
    m_renewed = true;
    accept();
}

void TFrmConfirmpasswd::Button2Click()
{
    // Until a password is stored, this button only reminds the user and keeps the window open.
    // Closing by the title bar is still possible and leaves renewed() false.
    if (m_renewed) {
        accept();
        return;
    }
    presenter().messageBox(AppTitle(), u"请先修改密码！"_s, Presenter::Icon::None);
    m_edtNew->setFocus();
}

bool ShowConfirmPassword(int mode)
{
    // The wait cursor covers just the building of the form. It is taken back before the modal loop
    // starts, or it would stay over the window while the user types.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmConfirmpasswd form(mode, QApplication::activeWindow());
    QApplication::restoreOverrideCursor();
    presenter().execModal(&form);
    return form.renewed();
}

bool CheckPasswordAge()
{
    // No window is opened when renewal is not due, so true means either "not due" or "renewed".
    if (!PasswordRenewalDue(session().UserId))
        return true;
    return ShowConfirmPassword(1);
}
