/*
 * Takes a login window from building its boxes to offering the departments. A probe's result is
 * turned into a login mode, a layout and a go-on flag; StartVerification checks the typed code and
 * password, and a failed verification comes back through ApplyVerifyFailure. The functions keep no
 * state of their own: mode and account go into session(), while the attempt count and the
 * connected flag belong to the caller. PostedEnter does hold state, a generation number that lets
 * it drop presses still in the queue.
 */
#include "app/LoginWindowParts.h"

#include "app/LoginRules.h"
#include "common/cards/CardReading.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "components/PasswordBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The colour comes from the application's palette because the box's own palette may still hold the
// button colour from ShowCardLayout; asking that one for Base would not bring the window colour
// back.
void setBase(QLineEdit *edit, QPalette::ColorRole role)
{
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, QApplication::palette().color(role));
    edit->setPalette(pal);
}

} // namespace

LoginBoxes MakeLoginBoxes(QWidget *window, QPoint topLeft, const std::function<void()> &typed)
{
    LoginBoxes boxes;
    boxes.user = new QLineEdit(window);
    boxes.user->setObjectName(u"edtUser"_s);
    boxes.user->setGeometry(topLeft.x(), topLeft.y(), 130, 22);
    boxes.user->setAttribute(Qt::WA_InputMethodEnabled, false);

    boxes.password = MakePasswordBox(window, u"edtPasswd"_s);
    boxes.password->setGeometry(topLeft.x(), topLeft.y() + 30, 130, 22);

    boxes.dept = new QComboBox(window);
    boxes.dept->setObjectName(u"cmbDept"_s);
    boxes.dept->setGeometry(topLeft.x(), topLeft.y() + 60, 130, 22);

    // textChanged also fires for setText and clear, so a staff card that changes the code box
    // calls typed as well. With window as context, the connections end with the window.
    QObject::connect(boxes.user, &QLineEdit::textChanged, window, typed);
    QObject::connect(boxes.password, &QLineEdit::textChanged, window, typed);
    return boxes;
}

void ShowPasswordLayout(QLineEdit *user, QLineEdit *password, bool focusPassword)
{
    user->setReadOnly(false);
    setBase(user, QPalette::Base);
    QLineEdit *edit = focusPassword ? password : user;
    edit->setFocus();
    edit->selectAll();
}

void ShowCardLayout(QLineEdit *user, QLineEdit *password)
{
    user->setReadOnly(true);
    setBase(user, QPalette::Button);
    password->setFocus();
    password->selectAll();
}

// A result not listed, such as 0 or a positive one, leaves mode and layout alone and lets the
// probe go on. For example, -5 gives mode "1", the card layout and goOn true, while -1 gives mode
// "0" and stops the probe.
ProbeOutcome probeOutcomeFor(qint64 result)
{
    using Layout = ProbeOutcome::Layout;
    switch (result) {
    case -1:
        return {u"0"_s, Layout::Password, false, false};
    case -2:
        return {QString(), Layout::None, true, false};
    case -3:
    case -5:
        return {u"1"_s, Layout::Card, false, true};
    case -4:
        return {u"0"_s, Layout::PasswordFocusPassword, false, false};
    case -6:
        return {u"2"_s, Layout::Card, false, true};
    default:
        return {};
    }
}

void ShowProbeLayout(const ProbeOutcome &outcome, QLineEdit *user, QLineEdit *password)
{
    switch (outcome.layout) {
    case ProbeOutcome::Layout::Password:
        ShowPasswordLayout(user, password);
        break;
    case ProbeOutcome::Layout::PasswordFocusPassword:
        ShowPasswordLayout(user, password, true);
        break;
    case ProbeOutcome::Layout::Card:
        ShowCardLayout(user, password);
        break;
    case ProbeOutcome::Layout::None:
        break;
    }
}

bool TakeProbeOutcome(qint64 result, QLineEdit *user, QLineEdit *password, bool &connected)
{
    const ProbeOutcome outcome = probeOutcomeFor(result);
    if (!outcome.loginType.isEmpty())
        session().LoginType = outcome.loginType;
    ShowProbeLayout(outcome, user, password);
    // The flag is only ever lowered here; other results leave it as the caller had it.
    if (outcome.disconnected)
        connected = false;
    return outcome.goOn;
}

VerifyStart BeginVerification(const QString &code, const QString &password, int *attemptCount)
{
    if (code.isEmpty())
        return VerifyStart::NoCode;
    // An empty password skips the increment, and an empty code has already returned. With
    // *attemptCount at 5, the next password makes it 6 and ends the login; nothing here sets it
    // back to 0.
    if (!password.isEmpty() && ++*attemptCount >= 6) {
        ShowError(u"五次登录不成功,退出系统!"_s);
        return VerifyStart::AttemptsUsedUp;
    }
    session().LoginAccount = code.toUpper();
    if (IsAdminAccount(code))
        return VerifyStart::Administrator;
    return VerifyStart::Verify;
}

bool StartVerification(QLineEdit *user, QLineEdit *password, int *attemptCount,
                       const std::function<void()> &endWindow,
                       const std::function<void(const QString &)> &showMessage)
{
    switch (BeginVerification(user->text().trimmed(), password->text().trimmed(), attemptCount)) {
    case VerifyStart::NoCode:
        user->setFocus();
        user->selectAll();
        return false;
    case VerifyStart::AttemptsUsedUp:
        endWindow();
        return false;
    case VerifyStart::Administrator:
        showMessage(kAdministratorRefused);
        return false;
    case VerifyStart::Verify:
        break;
    }
    return true;
}

void ApplyVerifyFailure(const VerifyFailure &failure, QLineEdit *user, QLineEdit *password,
                        const std::function<void(const QString &)> &showMessage)
{
    if (!failure.loginType.isEmpty())
        session().LoginType = failure.loginType;
    showMessage(failure.message);
    // The layout comes after the message so that focus and selection are set last.
    if (failure.cardLayout)
        ShowCardLayout(user, password);
    else
        ShowPasswordLayout(user, password);
}

LoginDepartments OfferDepartments(QComboBox *combo, const QString &loginCode,
                                  PostedEnter &enter, bool goOn)
{
    LoginDepartments depts = FillDepartmentList(combo, loginCode);
    // goOn posts the presses whatever the number of departments, even none. They are queued, and
    // the second goes to whichever control has the focus when it arrives, not necessarily the one
    // that took the first.
    if (depts.size() == 1 || goOn) {
        enter.post();
        enter.post();
    }
    return depts;
}

LoginDepartments FillDepartmentList(QComboBox *combo, const QString &loginCode)
{
    LoginDepartments depts = LoadLoginDepartments(LoginDeptFilter::forLogin(loginCode));
    combo->clear();
    combo->addItems(depts.names);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    return depts;
}

bool ReadStaffCardIntoCodeBox(QLineEdit *user, qint64 *staffId)
{
    if (!ReadStaffCard(staffId))
        return false;
    QSqlQuery q = hisDb().select(u" Select XKH000 from BM_YGBM00 where YGBH00=?"_s, {*staffId});
    if (q.next()) {
        // Only the read-only flag changes here; background colour and focus stay as the last
        // layout left them.
        user->setText(q.value(0).toString().trimmed());
        user->setReadOnly(true);
    } else {
        user->clear();
        user->setReadOnly(false);
    }
    return true;
}

bool LeavesControl(const QEvent *focusOut)
{
    // The cast is unchecked, so the caller must pass a real focus event. A Tab or a mouse click
    // gives true.
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(focusOut)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

PostedEnter::PostedEnter(QWidget *window, std::function<bool()> mayDeliver)
    : m_window(window), m_mayDeliver(std::move(mayDeliver))
{
}

void PostedEnter::post()
{
    // The number is taken at posting time: a press posted at 0 is dropped if expire() makes it 1
    // before delivery. Destroying the window discards pending calls, but this is captured as a
    // bare pointer, so the object must outlive the calls it queued.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        m_window, [this, generation] { deliver(generation); }, Qt::QueuedConnection);
}

void PostedEnter::deliver(quint64 generation)
{
    // An empty mayDeliver counts as yes. It is asked last, for a current press to a visible
    // window.
    if (generation != m_generation || !m_window->isVisible() || (m_mayDeliver && !m_mayDeliver()))
        return;
    QWidget *target = m_window->focusWidget();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QCoreApplication::sendEvent(target, &press);
}
