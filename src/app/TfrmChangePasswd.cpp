/*
 * Lets the logged-in user replace one of two passwords. FormShow decides, each time the window
 * opens, whether the choice between them is offered; btnYesClick then checks the old password,
 * compares the two entries of the new one and stores it. A wrong entry or a database error leaves
 * the window open for another try, and only a completed store closes it as accepted. The event
 * filter makes Enter move between the boxes instead of pressing a button.
 */
#include "app/TfrmChangePasswd.h"

#include "app/PasswordRules.h"
#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/session/Parameters.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "components/PasswordBox.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmChangePasswd::TfrmChangePasswd(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmChangePasswd"_s);
    setWindowTitle(u"修改密码"_s);

    m_rbtnDLMM = new QRadioButton(u"登录密码"_s, this);
    m_rbtnDLMM->setObjectName(u"RBtnDLMM"_s);
    m_rbtnDLMM->setChecked(true);
    m_rbtnPWD2 = new QRadioButton(u"第二个密码"_s, this);
    m_rbtnPWD2->setObjectName(u"RBtnPWD2"_s);
    m_edtOld = MakePasswordBox(this, u"edtOldPasswd"_s);
    m_edtNew = MakePasswordBox(this, u"edtNewPasswd"_s);
    m_edtAgain = MakePasswordBox(this, u"edtAgainPasswd"_s);
    m_btnYes = new QPushButton(u"确定(&Q)"_s, this);
    m_btnYes->setObjectName(u"btnYes"_s);
    m_btnCancel = new QPushButton(u"退出(&X)"_s, this);
    m_btnCancel->setObjectName(u"BtnCancel"_s);

    auto *kinds = new QHBoxLayout;
    kinds->addWidget(m_rbtnDLMM);
    kinds->addWidget(m_rbtnPWD2);
    kinds->addStretch();
    auto *form = new QFormLayout;
    form->addRow(u"旧密码："_s, m_edtOld);
    form->addRow(u"新密码："_s, m_edtNew);
    form->addRow(u"再确认："_s, m_edtAgain);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnYes);
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    // The chain runs from btnYes through the three boxes to BtnCancel and the radio buttons. The
    // event filter moves along it too, so a change here also changes where Enter leads: from the
    // third box it goes to BtnCancel.
    setTabOrder(m_btnYes, m_edtOld);
    setTabOrder(m_edtOld, m_edtNew);
    setTabOrder(m_edtNew, m_edtAgain);
    setTabOrder(m_edtAgain, m_btnCancel);
    setTabOrder(m_btnCancel, m_rbtnDLMM);
    setTabOrder(m_rbtnDLMM, m_rbtnPWD2);

    for (QLineEdit *e : {m_edtOld, m_edtNew, m_edtAgain})
        e->installEventFilter(this);
    connect(m_btnYes, &QPushButton::clicked, this, &TfrmChangePasswd::btnYesClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmChangePasswd::BtnCancelClick);
}

TfrmChangePasswd::~TfrmChangePasswd() = default;

void TfrmChangePasswd::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for instance after the window was
    // minimised; it must not move the focus again.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmChangePasswd::FormShow()
{
    m_rbtnDLMM->setText(session().LoginType == u"IC"_s ? u"IC卡密码"_s : u"登录密码"_s);
    // "N" is also the default, so the choice appears only when the parameter holds some other
    // value.
    const bool second = GetCS(u"XT_SFQYDEGMM"_s, u"N"_s) != u"N"_s;
    m_rbtnDLMM->setVisible(second);
    m_rbtnPWD2->setVisible(second);
    // A hidden button keeps its state, and btnYesClick reads it; without this line the second
    // password could stay selected unseen.
    if (!second)
        m_rbtnDLMM->setChecked(true);
    adjustSize();
    m_edtOld->setFocus();
}

void TfrmChangePasswd::btnYesClick()
{
    const SessionValues &s = session();
    const PasswordKind kind = passwordKindFor(m_rbtnPWD2->isChecked(), s.LoginType);
    try {
        if (!OldPasswordMatches(kind, s.UserId, m_edtOld->text())) {
            ShowError(u"旧密码输入有误，修改失败！"_s);
            return;
        }
        // Outer spaces do not count here: "abc " and "abc" agree. The store receives the text of
        // the third box as it was typed.
        if (m_edtNew->text().trimmed() != m_edtAgain->text().trimmed()) {
            ShowError(u"新密码两次输入不一致，修改失败！"_s);
            return;
        }
        // Reached only after both checks above, since each of them returns on failure.
        StoreNewPassword(kind, s.UserId, m_edtAgain->text());
    } catch (const DbError &e) {
        // The store has rolled itself back; the window stays for another try.
        ShowErrorDialog(u"提示"_s, u"修改密码失败！"_s, e.serverTextOrMessage());
        return;
    }
    ShowInfo(u"密码修改成功！"_s);
    accept();
}

void TfrmChangePasswd::BtnCancelClick()
{
    reject();
}

bool TfrmChangePasswd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on in the order of the tab key.
            focusNextChild();
            // Taking the event keeps Enter from QDialog, which would press its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowChangePassword()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmChangePasswd form(QApplication::activeWindow());
    // Restored before the modal run, or the wait cursor would stay for as long as the window is
    // open.
    QApplication::restoreOverrideCursor();
    presenter().execModal(&form);
}
