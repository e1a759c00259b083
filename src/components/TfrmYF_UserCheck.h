#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The small dialog in which the person receiving goods gives login code and password.
// Its answer is "Y" when confirmed, "N" otherwise (also when closed by the title bar).
class TfrmYF_UserCheck : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmYF_UserCheck(QWidget *parent = nullptr);
    ~TfrmYF_UserCheck() override;

    QLabel *LbUser() const { return m_lbUser; }
    QLineEdit *EdtUser() const { return m_edtUser; }
    QLineEdit *EdtPasswd() const { return m_edtPasswd; }
    QPushButton *BtnConfirm() const { return m_btnConfirm; }
    QPushButton *BtnCancel() const { return m_btnCancel; }
    const QString &answer() const { return m_answer; }

    void FormActivate();
    void BtnConfirmClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_lbUser = nullptr;
    QLineEdit *m_edtUser = nullptr;
    QLineEdit *m_edtPasswd = nullptr;
    QPushButton *m_btnConfirm = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QString m_answer = QStringLiteral("N");
};

// Asks the person receiving goods for department deptNo to identify: login code and
// password in the dialog (captioned caption, the code labelled label), or the staff
// card when the session's login mode is "IC". True when that person is an active
// member of staff with a right on the department; then name and staffNo are set.
// Cancelling returns false silently; every refusal shows one warning. Database errors
// propagate (DbError) to the caller, whose error handling applies.
bool CheckRecipientUser(const QString &caption, const QString &label, const QString &deptNo,
                        QString *name, qint64 *staffNo);
// The same as a confirmation of an out-document asks it ("身份验证" of the "领用人"),
// keeping neither name nor staff number.
bool CheckDocumentRecipient(const QString &deptNo);
