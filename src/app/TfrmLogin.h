#pragma once

#include "app/LoginRules.h"
#include "app/LoginWindowParts.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The login window ("系统友好登陆"): login code (or staff card), password and
// department. It connects, verifies the user, offers the departments the user may
// work in and, once the checks pass, loads the session and sets session().LoginOk.
// Every way out without a login asks the program to end.
class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);
    ~TfrmLogin() override;

    QLineEdit *edtUser() const { return m_edtUser; }
    QLineEdit *edtPasswd() const { return m_edtPasswd; }
    QComboBox *cmbDept() const { return m_cmbDept; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnExit() const { return m_btnExit; }
    QLabel *Label5() const { return m_label5; }
    QLabel *Label6() const { return m_label6; }
    QLabel *Label7() const { return m_label7; }
    QLabel *Label8() const { return m_label8; }
    QTimer *TimerCheckIC() const { return m_timerCheckIC; }
    QTimer *Timer1() const { return m_timer1; }

    bool Connected() const { return m_connected; }
    bool Verified() const { return m_verified; }
    int AttemptCount() const { return m_attemptCount; }
    const QList<qint64> &DeptIds() const { return m_depts.ids; }
    int ColourStep() const { return m_colourStep; }

    void FormShow();
    void edtPasswdExit();
    void BtnOKClick();
    void btnExitClick();
    void edtUserExit();
    void Timer1Timer();
    void TimerCheckICTimer();
    // The card timer's step: connects with the probe code, learns the login mode and
    // waits for a staff card.
    void LoginProbe();
    // After a connection: server clock, server names, version checks, card readers.
    // False when the program is to end.
    bool InitAfterConnect();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void reject() override;

private:
    void createControls();
    bool FormKeyDown(QKeyEvent *event);
    bool FormCloseQuery();
    void FormClose();
    // Enter in the two edits moves on to the next control.
    bool edtUserKeyDown(QWidget *control, QKeyEvent *event);
    bool cmbDeptKeyDown(QKeyEvent *event);
    static bool edtUserKeyPress(const QKeyEvent *event);
    static bool edtPasswdKeyPress(const QKeyEvent *event);

    // Closes the window; without a login the program is asked to end.
    void finish(bool loggedIn);
    // True (and the window closed) when something on the way asked the program to end.
    bool endingRequested();

    QLabel *m_label1 = nullptr;
    QLabel *m_label5 = nullptr;
    QLabel *m_label6 = nullptr;
    QLabel *m_label7 = nullptr;
    QLabel *m_label8 = nullptr;
    QLabel *m_picture = nullptr;
    QLineEdit *m_edtUser = nullptr;
    QLineEdit *m_edtPasswd = nullptr;
    QComboBox *m_cmbDept = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnExit = nullptr;
    QTimer *m_timerCheckIC = nullptr;
    QTimer *m_timer1 = nullptr;

    bool m_connected = false;
    bool m_verified = false;
    int m_attemptCount = 0;
    LoginDepartments m_depts;
    int m_colourStep = 0;
    bool m_autoLogin = false;

    bool m_finished = false;
    bool m_inOkClick = false;
    // The verification moves the focus itself; leaving the box that way is no new exit.
    bool m_inPasswdExit = false;
    // Enter presses posted to go on by themselves; those of a finished step are dropped.
    PostedEnter m_enter;
};

// Shows the login window modally through the presenter and frees it; session().LoginOk
// tells whether a user logged in.
void ShowLoginWindow();
