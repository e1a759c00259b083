#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The password window ("修改密码"): the logged-in user changes the login password (the
// staff card's password under the login mode "IC") or, where the hospital uses it,
// the second password.
class TfrmChangePasswd : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChangePasswd(QWidget *parent = nullptr);
    ~TfrmChangePasswd() override;

    QRadioButton *RBtnDLMM() const { return m_rbtnDLMM; }
    QRadioButton *RBtnPWD2() const { return m_rbtnPWD2; }
    QLineEdit *edtOldPasswd() const { return m_edtOld; }
    QLineEdit *edtNewPasswd() const { return m_edtNew; }
    QLineEdit *edtAgainPasswd() const { return m_edtAgain; }
    QPushButton *btnYes() const { return m_btnYes; }
    QPushButton *BtnCancel() const { return m_btnCancel; }

    void FormShow();
    void btnYesClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRadioButton *m_rbtnDLMM = nullptr;
    QRadioButton *m_rbtnPWD2 = nullptr;
    QLineEdit *m_edtOld = nullptr;
    QLineEdit *m_edtNew = nullptr;
    QLineEdit *m_edtAgain = nullptr;
    QPushButton *m_btnYes = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Shows the password window modally through the presenter and frees it.
void ShowChangePassword();
