/*
 * Replaces the user of a running session in two steps. Leaving the password box runs
 * edtPasswdExit, which turns code and password into a staff number and a department list;
 * btnOKClick then checks the chosen department and rights and writes the session. The steps share
 * m_userId, m_depts and m_verified, and the second does nothing until the first has set
 * m_verified. In the card login modes a timer tries to fill the code box from a staff card.
 * finish() closes the window and either keeps LoginOk or asks the program to end, and ShowLogout
 * runs the hooks after a switch.
 */
#include "app/TfrmLogout.h"

#include "app/LoginKeys.h"
#include "common/platform/AppExit.h"
#include "common/cards/CardReading.h"
#include "common/db/DbError.h"
#include "common/platform/HisPrivate.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/session/SessionLog.h"
#include "common/platform/SharedModule.h"
#include "common/session/SysLogin.h"
#include "common/db/UnitDB.h"
#include "common/platform/Workstation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSqlQuery>
#include <QStyle>
#include <QTimer>

using namespace Qt::StringLiterals;

// The condition handed to m_enter turns false once the window is finished and while btnOKClick is
// running, so a posted Enter can be told apart from one that still has a step to serve.
TfrmLogout::TfrmLogout(int mode, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_enter(this, [this] { return !m_finished && !m_inOkClick; })
{
    setObjectName(u"frmLogout"_s);
    setProperty("tag", mode);
    setWindowTitle(u"注销"_s);
    setFixedSize(352, 157);
    setFont(QFont(u"宋体"_s, 9));
    createControls();

    m_timerCheckIC = new QTimer(this);
    m_timerCheckIC->setObjectName(u"TimerCheckIC"_s);
    m_timerCheckIC->setInterval(2000);
    connect(m_timerCheckIC, &QTimer::timeout, this, &TfrmLogout::TimerCheckICTimer);
    m_timerCheckIC->start();
}

TfrmLogout::~TfrmLogout() = default;

void TfrmLogout::createControls()
{
    auto *label1 = new QLabel(u"请输入有效的用户名与口令"_s, this);
    label1->setObjectName(u"Label1"_s);
    label1->setGeometry(76, 8, 200, 18);

    auto *picture = new QLabel(this);
    picture->setObjectName(u"Image1"_s);
    picture->setGeometry(12, 36, 52, 52);
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    picture->setAlignment(Qt::AlignCenter);

    const QString captions[] = {u"用户名"_s, u"口  令"_s, u"部  门"_s};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(captions[i], this);
        label->setObjectName(u"Label%1"_s.arg(2 + i));
        label->setGeometry(76, 36 + 30 * i, 48, 22);
    }

    // The callback withdraws the verification, after which btnOKClick returns without switching
    // until edtPasswdExit has succeeded again.
    const LoginBoxes boxes = MakeLoginBoxes(this, {126, 36}, [this] { m_verified = false; });
    m_edtUser = boxes.user;
    m_edtPasswd = boxes.password;
    m_cmbDept = boxes.dept;
    // The user may type into the department box, and NoInsert keeps typed text out of the list.
    // The text can therefore differ from every offered name, which is why btnOKClick checks it
    // against m_depts.names.
    m_cmbDept->setEditable(true);
    m_cmbDept->setInsertPolicy(QComboBox::NoInsert);

    m_btnOK = new QPushButton(u"确定(&Y)"_s, this);
    m_btnOK->setObjectName(u"btnOK"_s);
    m_btnOK->setGeometry(266, 34, 76, 26);
    m_btnExit = new QPushButton(u"取消(&C)"_s, this);
    m_btnExit->setObjectName(u"btnExit"_s);
    m_btnExit->setGeometry(266, 66, 76, 26);
    m_btnZX = new QPushButton(u"注销(&X)"_s, this);
    m_btnZX->setObjectName(u"btnZX"_s);
    m_btnZX->setGeometry(266, 98, 76, 26);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmLogout::btnOKClick);
    connect(m_btnExit, &QPushButton::clicked, this, &TfrmLogout::btnExitClick);
    connect(m_btnZX, &QPushButton::clicked, this, &TfrmLogout::btnZXClick);

    setTabOrder(m_edtUser, m_edtPasswd);
    setTabOrder(m_edtPasswd, m_cmbDept);
    setTabOrder(m_cmbDept, m_btnOK);
    setTabOrder(m_btnOK, m_btnExit);
    setTabOrder(m_btnExit, m_btnZX);

    // The three boxes report key presses and focus losses to eventFilter, which drives the whole
    // verification. The casts give the list one common element type.
    for (QWidget *w : {static_cast<QWidget *>(m_edtUser), static_cast<QWidget *>(m_edtPasswd),
                       static_cast<QWidget *>(m_cmbDept)})
        w->installEventFilter(this);
}

void TfrmLogout::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Running FormShow for them would wipe what the user has already entered.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmLogout::FormShow()
{
    SessionValues &s = session();
    m_finished = false;
    // closeEvent lets the window go while LoginOk is true, and ShowLogout reads it as the result.
    // The value left by the previous login must be cleared before the user can act.
    s.LoginOk = false;
    m_verified = false;
    m_depts = {};
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    m_edtUser->setText(s.UserCode);
    switchUserLayout();
    // Login types 1 and 2 work with a staff card. This must follow switchUserLayout, which sets
    // the password layout that ShowCardLayout then replaces.
    if (s.LoginType == u"1"_s || s.LoginType == u"2"_s) {
        m_edtUser->clear();
        ShowCardLayout(m_edtUser, m_edtPasswd);
        m_btnOK->setEnabled(true);
        // The card read at the previous login names nobody now.
        s.CardNo.clear();
        s.CardStaffId = -1;
    }
}

void TfrmLogout::switchUserLayout()
{
    setWindowTitle(u"注销"_s);
    m_btnZX->setVisible(true);
    m_btnExit->setEnabled(false);
    m_btnOK->setText(u"确定(&Y)"_s);
    m_edtUser->setEnabled(true);
    m_cmbDept->setEnabled(true);
    QPalette pal = m_cmbDept->palette();
    pal.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    m_cmbDept->setPalette(pal);
    ShowPasswordLayout(m_edtUser, m_edtPasswd);
}

void TfrmLogout::btnZXClick()
{
    switchUserLayout();
}

// Returns the staff number, or a code that edtPasswdExit and LoginProbe interpret. An open main
// session is reused; otherwise LoginAndVerify connects first. The two calls take code and password
// in opposite order, and as both are strings the compiler would not notice a swap.
qint64 TfrmLogout::verify(const QString &code, const QString &password)
{
    SqlSession &db = hisDb();
    if (db.isOpen())
        return VerifyUser(db, session().SysCode, code, QString(), password);
    return LoginAndVerify(*frmDB, password, code, AppTitle(), session().SysCode);
}

void TfrmLogout::loadDeptNatures()
{
    QSqlQuery q = hisDb().select(u" Select BBXH00,BMXZ00 from XT_YYXT00 where XTDM00=?"_s,
                                 {session().SysCode});
    // Only the first row counts, and value(1) is BMXZ00, the second selected column. Without a row
    // the natures become empty rather than keeping the previous ones.
    session().DeptNatures = q.next() ? q.value(1).toString().trimmed() : QString();
}

// Verifies the entered user and offers the departments. m_verified is cleared at the start and set
// only after OfferDepartments returns, so any early return or database error leaves btnOKClick
// blocked.
void TfrmLogout::edtPasswdExit()
{
    if (m_finished)
        return;
    // While this is set, eventFilter ignores focus losses of the password box, so messages and
    // focus moves made during verification cannot start a second one. The old value comes back on
    // every return.
    const QScopedValueRollback busy(m_inPasswdExit, true);
    m_verified = false;

    const auto showMessage = [](const QString &message) { ShowError(message); };
    if (!StartVerification(m_edtUser, m_edtPasswd, &m_attemptCount, [this] { finish(false); },
                           showMessage))
        return;
    const QString code = m_edtUser->text().trimmed();
    const QString password = m_edtPasswd->text().trimmed();

    try {
        m_userId = verify(code, password);
        m_connected = true;
        if (applicationExitRequested()) {
            finish(false);
            return;
        }
        if (m_userId > 0)
            loadDeptNatures();
        // Result -2 counts as not connected: clearing m_connected makes the next LoginProbe verify
        // with the probe code again.
        if (m_userId == -2) {
            m_connected = false;
            return;
        }
        if (const std::optional<VerifyFailure> failure = verifyFailureFor(m_userId)) {
            ApplyVerifyFailure(*failure, m_edtUser, m_edtPasswd, showMessage);
            return;
        }
        // These results end without a message here. m_userId keeps the refused value, but it
        // cannot reach the session because m_verified is still false.
        if (m_userId == kBarredStaffNo || m_userId < 0)
            return;
        m_depts = OfferDepartments(m_cmbDept, m_edtUser->text(), m_enter);
        m_verified = true;
    } catch (const DbError &e) {
        ShowErrorDialog(AppTitle(), e);
    }
}

void TfrmLogout::btnOKClick()
{
    if (m_finished || m_inOkClick)
        return;
    // Message boxes below run their own event loop, so a second click or a posted Enter could
    // arrive in the middle; the flag turns it away. The guard after it expires posted Enters on
    // every way out, while the flag is still set.
    const QScopedValueRollback busy(m_inOkClick, true);
    const auto expire = qScopeGuard([this] { m_enter.expire(); });

    SessionValues &s = session();
    s.LoginOk = false;
    const QString code = m_edtUser->text().trimmed();
    if (code.isEmpty())
        return;
    const QString deptText = m_cmbDept->currentText();
    // Without a department the user is sent back to the password box; leaving that box again
    // repeats the verification that fills the list.
    if (deptText.trimmed().isEmpty()) {
        m_edtPasswd->setFocus();
        m_edtPasswd->selectAll();
        return;
    }
    if (!m_verified)
        return;
    if (!CheckDeptChoice(deptText, m_depts.names)) {
        ShowError(u" 请选择正确的部门！"_s);
        return;
    }

    try {
        // Names and ids are parallel lists: the text found at names[1] takes ids[1]. value() gives
        // 0 instead of failing if the index were outside the list.
        const qint64 deptId = m_depts.ids.value(m_depts.names.indexOf(deptText));
        const QString hospitalId
            = QueryScalar(u"SELECT YYID00 FROM BM_BMBM00 WHERE BMBH00 = ?"_s, {deptId}).trimmed();
        switch (CheckDeptHospital(hospitalId)) {
        case DeptHospitalState::Missing:
            presenter().messageBox(u"警告"_s,
                                   u"您所登录科室的医院ID：("_s + hospitalId
                                       + u")不在系统中\r\n请联系管理员，检查科室是否维护错误！"_s,
                                   Presenter::Icon::Error);
            return;
        case DeptHospitalState::Unchecked:
            presenter().messageBox(u"警告"_s, deptHospitalUncheckedText(), Presenter::Icon::Error);
            return;
        case DeptHospitalState::Known:
            break;
        }
        if (!CheckSystemRight(code, s.SysCode)) {
            ShowError(u"该员工无权操作该系统！"_s);
            return;
        }

        // All refusals that leave the session values alone lie above this point. The session is
        // filled before CopySessionForDll copies it, and the old log record is ended before the
        // new one is registered.
        s.UserId = m_userId;
        LoadSessionStaffAndDept(deptText, m_depts);
        CopySessionForDll();
        EndSessionLog();
        if (!RegisterSessionLog()) {
            finish(false);
            return;
        }
        // A failed workstation check closes the window only if the program has been asked to end;
        // otherwise the window stays open with LoginOk still false.
        if (!CheckWorkstation()) {
            if (applicationExitRequested())
                finish(false);
            return;
        }
        s.LoginOk = true;
        s.LoginAccount = code.toUpper();
        finish(true);
    } catch (const DbError &e) {
        ShowErrorDialog(AppTitle(), e);
    }
}

void TfrmLogout::btnExitClick()
{
    close();
}

void TfrmLogout::edtUserExit()
{
    m_verified = false;
}

void TfrmLogout::TimerCheckICTimer()
{
    // Any text in the code box, typed or read from a card, stops the probing, so a card cannot
    // overwrite what the user is entering.
    if (m_finished || m_probing || !m_edtUser->text().trimmed().isEmpty())
        return;
    // The timer keeps running: a probe still busy lets the next tick pass.
    const QScopedValueRollback busy(m_probing, true);
    try {
        LoginProbe();
    } catch (const DbError &e) {
        // m_probing is still set while this dialog is open, so ticks arriving meanwhile return at
        // once and error dialogs do not pile up.
        ShowErrorDialog(AppTitle(), e);
    }
}

// Connects once with the probe code if nothing has been verified yet, then tries to read a card in
// the card modes. A card only supplies the code and m_userId; edtPasswdExit must still verify
// before OK has any effect.
void TfrmLogout::LoginProbe()
{
    if (m_finished)
        return;
    SessionValues &s = session();
    if (!m_connected) {
        const qint64 probe = verify(u"0"_s, u"0"_s);
        m_connected = true;
        if (!TakeProbeOutcome(probe, m_edtUser, m_edtPasswd, m_connected))
            return;
    }
    loadDeptNatures();
    if (s.LoginType != u"1"_s && s.LoginType != u"2"_s)
        return;

    m_btnOK->setEnabled(false);
    m_edtPasswd->setFocus();
    // Delivers the pending focus and input events before the card is read. One of them may finish
    // the window, hence the second test of m_finished.
    QCoreApplication::processEvents();
    if (m_finished)
        return;
    qint64 staffId = -1;
    if (!ReadStaffCardIntoCodeBox(m_edtUser, &staffId))
        return;
    // OK was disabled above and comes back only after a successful read; a failed read leaves it
    // disabled for the next tick to try again.
    m_userId = staffId;
    m_btnOK->setEnabled(true);
}

bool TfrmLogout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter is handled first because the character filters below decide about every other key
        // of their box. Returning true swallows the key, so a disallowed one never reaches the
        // edit.
        if (edtUserKeyDown(static_cast<QWidget *>(watched), key))
            return true;
        if (watched == m_edtUser)
            return !LoginCodeKeyAllowed(key);
        if (watched == m_edtPasswd)
            return !PasswordKeyAllowed(key);
    } else if (event->type() == QEvent::FocusOut && !m_finished) {
        if (LeavesControl(event)) {
            if (watched == m_edtUser)
                edtUserExit();
            else if (watched == m_edtPasswd && !m_inPasswdExit)
                edtPasswdExit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmLogout::edtUserKeyDown(QWidget *control, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget *next = nullptr;
    if (control == m_edtUser)
        next = m_edtPasswd;
    else if (control == m_edtPasswd)
        next = m_cmbDept;
    else
        next = m_btnOK;
    // Must be read before setFocus. In an active window the focus change reaches eventFilter,
    // which runs the exit handler; calling it here as well would verify the same password twice.
    const bool focusEvents = isActiveWindow();
    next->setFocus(Qt::TabFocusReason);
    if (!focusEvents) {
        // A window that is not active gets no focus events; the control is left all the same.
        if (control == m_edtUser)
            edtUserExit();
        else if (control == m_edtPasswd)
            edtPasswdExit();
    }
    return true;
}

void TfrmLogout::closeEvent(QCloseEvent *event)
{
    // No question and no way out: only a switch (or the end of the program) closes it.
    if (m_finished || session().LoginOk) {
        event->accept();
        return;
    }
    event->ignore();
}

// QDialog calls reject() for Escape. Routing it to close() makes closeEvent decide, so Escape
// cannot dismiss the window. closeEvent in turn must not call the base version, which would come
// back here.
void TfrmLogout::reject()
{
    close();
}

void TfrmLogout::finish(bool switched)
{
    if (m_finished)
        return;
    // Set before done(), because hiding the window can take the focus from a box, and eventFilter
    // would otherwise start another verification.
    m_finished = true;
    m_timerCheckIC->stop();
    if (!switched) {
        session().LoginOk = false;
        if (!applicationExitRequested())
            requestApplicationExit();
    }
    m_depts = {};
    done(switched ? QDialog::Accepted : QDialog::Rejected);
}

int ShowLogout(int mode, const SwitchUserHooks &hooks)
{
    // The wait cursor covers only the construction. The inner block destroys the form, and with it
    // the card timer, before the hooks run; an unset hook is skipped, since calling an empty
    // std::function throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        TfrmLogout form(mode);
        QApplication::restoreOverrideCursor();
        presenter().execModal(&form);
    }
    if (session().LoginOk) {
        if (hooks.checkSysNotices)
            hooks.checkSysNotices(session().SysCode);
        if (hooks.startMessagePoll)
            hooks.startMessagePoll();
    }
    return mode;
}
