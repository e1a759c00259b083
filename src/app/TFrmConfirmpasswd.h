#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The password renewal window ("密码确认"): the password has outlived its period and
// the user sets a new one before the program goes on. renewed() tells whether a new
// password was stored.
class TFrmConfirmpasswd : public QDialog
{
    Q_OBJECT
public:
    // mode 1: the renewal page (the only one there is).
    explicit TFrmConfirmpasswd(int mode = 1, QWidget *parent = nullptr);
    ~TFrmConfirmpasswd() override;

    QLineEdit *edtNewPasswd() const { return m_edtNew; }
    QLineEdit *edtAgainPasswd() const { return m_edtAgain; }
    QPushButton *Button1() const { return m_button1; }
    QPushButton *Button2() const { return m_button2; }
    bool renewed() const { return m_renewed; }

    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edtNew = nullptr;
    QLineEdit *m_edtAgain = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
    bool m_renewed = false;
};

// Shows the renewal window modally through the presenter; true when the user stored a
// new password.
bool ShowConfirmPassword(int mode);

// After an interactive login: when the user's password has outlived DLXTMMXQ days (or
// its date is unknown) the user must renew it. False when the user left without a new
// password: the program is then to end. A database error propagates (DbError).
bool CheckPasswordAge();
