#pragma once

#include "app/LoginRules.h"
#include "app/LoginWindowParts.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTimer;

// The switch-user window ("注销"): another member of staff takes over the running
// program, or the same one changes department. It verifies the user and offers the
// departments by the login window's rules (app/LoginRules.h); a switch closes the
// previous session record, opens the new one and sets session().LoginOk. The window
// can only be left by a successful switch or by the fifth failed password, which
// ends the program.
//
// The program's main session stays open while the window is shown: the user is
// verified on it, so that a refused attempt never closes the connection the running
// program works on.
class TfrmLogout : public QDialog
{
    Q_OBJECT
public:
    // mode 1: change of user (the only mode there is).
    explicit TfrmLogout(int mode = 1, QWidget *parent = nullptr);
    ~TfrmLogout() override;

    QLineEdit *edtUser() const { return m_edtUser; }
    QLineEdit *edtPasswd() const { return m_edtPasswd; }
    QComboBox *cmbDept() const { return m_cmbDept; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnExit() const { return m_btnExit; }
    QPushButton *btnZX() const { return m_btnZX; }
    QTimer *TimerCheckIC() const { return m_timerCheckIC; }

    bool Connected() const { return m_connected; }
    bool Verified() const { return m_verified; }
    int AttemptCount() const { return m_attemptCount; }
    const QList<qint64> &DeptIds() const { return m_depts.ids; }

    void FormShow();
    void edtPasswdExit();
    void btnOKClick();
    void btnExitClick();
    void btnZXClick();
    void edtUserExit();
    void TimerCheckICTimer();
    // The card timer's step: learns the login mode and reads a staff card.
    void LoginProbe();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void reject() override;

private:
    void createControls();
    bool edtUserKeyDown(QWidget *control, QKeyEvent *event);
    void switchUserLayout();
    // Verification on the program's main session (a connection only when it is closed).
    qint64 verify(const QString &code, const QString &password);
    void loadDeptNatures();
    // Closes the window; without a switch the program is asked to end.
    void finish(bool switched);

    QLineEdit *m_edtUser = nullptr;
    QLineEdit *m_edtPasswd = nullptr;
    QComboBox *m_cmbDept = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnExit = nullptr;
    QPushButton *m_btnZX = nullptr;
    QTimer *m_timerCheckIC = nullptr;

    bool m_connected = false;
    bool m_verified = false;
    int m_attemptCount = 0;
    LoginDepartments m_depts;
    // The staff number verified (or read from a card); the session takes it only when
    // the switch completes.
    qint64 m_userId = -1;

    bool m_finished = false;
    bool m_inOkClick = false;
    bool m_inPasswdExit = false;
    bool m_probing = false;
    PostedEnter m_enter;
};

// What follows a completed change of user besides the main window's own reloading.
struct SwitchUserHooks
{
    std::function<void(const QString &sysCode)> checkSysNotices;
    std::function<void()> startMessagePoll;
};

// Shows the switch-user window modally through the presenter and frees it; after a
// switch (session().LoginOk) the notices are shown and the message polling starts
// again. Returns mode.
int ShowLogout(int mode, const SwitchUserHooks &hooks = {});
