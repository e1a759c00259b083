/*
 * Identifies the person receiving goods, by staff card or by code and password, and hands back
 * name and staff number. CheckRecipientUser chooses the way from the session's login type; the
 * dialog only collects the two texts and a "Y" or "N" answer, while the checks themselves are made
 * by the CheckRecipient functions after it has closed. Both ways end in one result, so refusals
 * are reported in a single place.
 */
#include "components/TfrmYF_UserCheck.h"

#include "common/cards/CardReading.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/RecipientCheck.h"
#include "common/session/Session.h"
#include "components/PasswordBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmYF_UserCheck::TfrmYF_UserCheck(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmYF_UserCheck"_s);
    setMinimumSize(245, 132);

    auto *box = new QGroupBox(this);
    m_lbUser = new QLabel(u"领药人"_s, box);
    m_lbUser->setObjectName(u"LbUser"_s);
    m_edtUser = new QLineEdit(box);
    m_edtUser->setObjectName(u"EdtUser"_s);
    auto *passwordLabel = new QLabel(u"口  令"_s, box);
    m_edtPasswd = MakePasswordBox(box, u"EdtPasswd"_s);
    auto *grid = new QGridLayout(box);
    grid->addWidget(m_lbUser, 0, 0);
    grid->addWidget(m_edtUser, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(m_edtPasswd, 1, 1);

    m_btnConfirm = new QPushButton(u"确定(&Q)"_s, this);
    m_btnConfirm->setObjectName(u"BtnConfirm"_s);
    m_btnCancel = new QPushButton(u"取消(&C)"_s, this);
    m_btnCancel->setObjectName(u"BtnCancel"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnConfirm);
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    // Both boxes send their key presses through eventFilter, which gives Enter its meaning in
    // each.
    m_edtUser->installEventFilter(this);
    m_edtPasswd->installEventFilter(this);
    connect(m_btnConfirm, &QPushButton::clicked, this, &TfrmYF_UserCheck::BtnConfirmClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmYF_UserCheck::BtnCancelClick);
}

TfrmYF_UserCheck::~TfrmYF_UserCheck() = default;

void TfrmYF_UserCheck::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps what the user has already typed.
    if (!event->spontaneous())
        FormActivate();
}

void TfrmYF_UserCheck::FormActivate()
{
    m_edtUser->clear();
    m_edtPasswd->clear();
    m_edtUser->setFocus();
}

bool TfrmYF_UserCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the user box moves to the password; in the password box it confirms.
            if (watched == m_edtUser)
                m_edtPasswd->setFocus();
            else
                BtnConfirmClick();
            // Consumed here, because QDialog would otherwise answer Enter by clicking its default
            // button, confirming before the password is typed.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmYF_UserCheck::BtnConfirmClick()
{
    // Set before accept ends the modal run, since the caller decides by this answer and not by the
    // dialog's result.
    m_answer = u"Y"_s;
    accept();
}

void TfrmYF_UserCheck::BtnCancelClick()
{
    m_answer = u"N"_s;
    reject();
}

bool CheckRecipientUser(const QString &caption, const QString &label, const QString &deptNo,
                        QString *name, qint64 *staffNo)
{
    RecipientCheckResult result;
    if (session().LoginType == u"IC"_s) {
        qint64 cardStaff = -1;
        // No warning is shown here when no card is read; name and staffNo stay untouched.
        if (!ReadStaffCard(&cardStaff))
            return false;
        result = CheckRecipientByCard(cardStaff, deptNo);
    } else {
        TfrmYF_UserCheck dialog(QApplication::activeWindow());
        dialog.setWindowTitle(caption);
        dialog.LbUser()->setText(label);
        presenter().execModal(&dialog);
        // The answer starts as "N", so closing by the title bar counts as cancelling.
        if (dialog.answer() != u"Y"_s)
            return false;
        // The texts are read from the boxes while the dialog still exists; it is destroyed at the
        // end of this branch.
        result = CheckRecipientByPassword(dialog.EdtUser()->text(), dialog.EdtPasswd()->text(),
                                          deptNo);
    }
    if (!result.ok) {
        ShowWarning(result.message);
        return false;
    }
    *name = result.name;
    *staffNo = result.staffNo;
    return true;
}

bool CheckDocumentRecipient(const QString &deptNo)
{
    // These only satisfy CheckRecipientUser, which writes through both pointers on success and so
    // needs them non-null.
    QString name;
    qint64 staff = 0;
    return CheckRecipientUser(u"身份验证"_s, u"领用人"_s, deptNo, &name, &staff);
}
