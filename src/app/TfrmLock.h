#pragma once

#include <QDialog>

class QKeyEvent;
class QLineEdit;
class QProgressBar;

// The lock window ("锁定系统"): it holds the program until the logged-in user gives
// the password again (under the card-only login mode: presents the staff card again).
// Closing it any other way is refused.
class TfrmLock : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLock(QWidget *parent = nullptr);
    ~TfrmLock() override;

    QLineEdit *edtUser() const { return m_edtUser; }
    QLineEdit *edtPasswd() const { return m_edtPasswd; }
    bool unlocked() const { return m_unlocked; }

    void FormShow();
    // Enter in the password box: the check; true when the window may close.
    bool checkPassword();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void reject() override;

private:
    bool FormKeyDown(QKeyEvent *event);

    QLineEdit *m_edtUser = nullptr;
    QLineEdit *m_edtPasswd = nullptr;
    QProgressBar *m_animate = nullptr;
    bool m_unlocked = false;
};

// Shows the lock window modally through the presenter and frees it.
void ShowLockScreen();
