#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QComboBox;
class QEvent;
class QLineEdit;
class QWidget;
class PostedEnter;
struct LoginDepartments;
struct VerifyFailure;

// What the login window and the switch-user window share: how the login
// code box looks in each login mode, what the probe code's answer means, the staff
// card filling the code box, and Enter presses posted to the focused control.

// The code, password and department boxes of a login window, 130 by 22 each: the code
// box at topLeft, the others 30 pixels apart below it. The code box takes no input
// method (login codes are letters and digits); the password box shows '*'. Typing
// into the code or the password box calls typed: a verification holds for the code
// and password it was made with.
struct LoginBoxes
{
    QLineEdit *user = nullptr;
    QLineEdit *password = nullptr;
    QComboBox *dept = nullptr;
};
LoginBoxes MakeLoginBoxes(QWidget *window, QPoint topLeft, const std::function<void()> &typed);

// The password layout: the code box editable with the window colour and focused (or
// the password box, focusPassword). The card layout: the code box read-only with the
// button colour, the password box focused. The focused box is selected.
void ShowPasswordLayout(QLineEdit *user, QLineEdit *password, bool focusPassword = false);
void ShowCardLayout(QLineEdit *user, QLineEdit *password);

// What the verification of the probe code "0" tells a window that is not connected.
struct ProbeOutcome
{
    // The login mode from now on; empty: unchanged.
    QString loginType;
    enum class Layout { None, Password, PasswordFocusPassword, Card } layout = Layout::None;
    // The probe found no subsystem: the window counts as not connected.
    bool disconnected = false;
    // Whether the probe goes on to read a staff card.
    bool goOn = true;
};
ProbeOutcome probeOutcomeFor(qint64 result);
// Applies the outcome's layout to the two boxes.
void ShowProbeLayout(const ProbeOutcome &outcome, QLineEdit *user, QLineEdit *password);
// The outcome of the probe of result taken by a window: its login mode becomes the
// session's, the boxes take its layout and connected goes false when the probe found no
// subsystem. Whether the probe goes on.
bool TakeProbeOutcome(qint64 result, QLineEdit *user, QLineEdit *password, bool &connected);

// The first steps of leaving the password box with code and password (both trimmed):
// an empty code goes back to the code box; a non-empty password counts as an attempt,
// and the sixth ends the program ("五次登录不成功,退出系统!" is shown here); the code
// becomes the session's LoginAccount; the administrator account may not log in.
enum class VerifyStart { NoCode, AttemptsUsedUp, Administrator, Verify };
VerifyStart BeginVerification(const QString &code, const QString &password, int *attemptCount);
inline const QString kAdministratorRefused
    = QStringLiteral("该系统不能以\"超级用户\"的身份登录！");
// BeginVerification with the boxes' texts, as the login windows take its answer: an
// empty code puts the cursor back into the code box (selected); attempts used up call
// endWindow; the administrator's refusal goes to showMessage. True when the code and
// password are to be verified.
bool StartVerification(QLineEdit *user, QLineEdit *password, int *attemptCount,
                       const std::function<void()> &endWindow,
                       const std::function<void(const QString &)> &showMessage);
// A failed verification: the login mode it names becomes the session's, showMessage
// shows its message and the boxes take the card or the password layout.
void ApplyVerifyFailure(const VerifyFailure &failure, QLineEdit *user, QLineEdit *password,
                        const std::function<void(const QString &)> &showMessage);

// Fills the department list of a verified login code; the first department is chosen.
LoginDepartments FillDepartmentList(QComboBox *combo, const QString &loginCode);
// The same after a verification; with one department only (or goOn) two Enters are
// posted, which take the login through without the user.
LoginDepartments OfferDepartments(QComboBox *combo, const QString &loginCode,
                                  PostedEnter &enter, bool goOn = false);

// Reads a staff card; on success *staffId is the card's staff and the code box shows
// that staff member's login code, read-only (empty and editable when the staff row
// is missing). False when no card was read. Throws DbError.
bool ReadStaffCardIntoCodeBox(QLineEdit *user, qint64 *staffId);

// A focus-out that leaves a control for another control of the window (not a switch
// of windows or an opened list).
bool LeavesControl(const QEvent *focusOut);

// Enter presses posted to the control that has the focus when they arrive. Presses
// of an older generation (expire()) are dropped, and so are those that arrive while
// mayDeliver says no.
class PostedEnter
{
public:
    PostedEnter(QWidget *window, std::function<bool()> mayDeliver);

    void post();
    void expire() { ++m_generation; }

private:
    void deliver(quint64 generation);

    QWidget *m_window;
    std::function<bool()> m_mayDeliver;
    quint64 m_generation = 0;
};
