/*
 * Takes a user from name and password, or from a staff card, to a filled session. Leaving the
 * password box runs edtPasswdExit, which verifies the user and offers the departments; BtnOKClick
 * then checks department, rights, workstation and hospital before it sets LoginOk. In the card
 * modes a timer drives LoginProbe, which connects and reads the card. m_connected and m_verified
 * record how far this has come, and leaving the user box clears both. Each ending goes through
 * finish, which acts once and requests the program's exit unless the login succeeded.
 */
#include "app/TfrmLogin.h"

#include "app/LoginKeys.h"

#include "common/platform/AppExit.h"
#include "common/cards/CardReading.h"
#include "common/db/DbError.h"
#include "common/session/DeploymentSettings.h"
#include "common/text/HisPublic.h"
#include "common/session/LoginIni.h"
#include "common/messages/Messages.h"
#include "common/session/Parameters.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/session/SessionLog.h"
#include "common/session/SysLogin.h"
#include "common/db/UnitDB.h"
#include "common/platform/VersionCheck.h"
#include "common/platform/Workstation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSqlQuery>
#include <QStyle>
#include <QSysInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"库存物资管理子系统"_s;

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // the database's notice among them
    label->setGeometry(geometry);
    return label;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    widget->setPalette(pal);
}

} // namespace

TfrmLogin::TfrmLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_enter(this, [this] { return !m_finished && !m_inOkClick; })
{
    setObjectName(u"frmLogin"_s);
    setWindowTitle(u"系统友好登陆"_s);
    setFixedSize(400, 300);
    setFont(QFont(u"宋体"_s, 9));
    createControls();

    // No interval is set here, since each start brings its own: 300 ms in FormShow, 2000 ms after
    // an unread card, or the time that a verification failure asks for.
    m_timerCheckIC = new QTimer(this);
    m_timerCheckIC->setObjectName(u"TimerCheckIC"_s);
    connect(m_timerCheckIC, &QTimer::timeout, this, &TfrmLogin::TimerCheckICTimer);
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(u"Timer1"_s);
    m_timer1->setInterval(500);
    connect(m_timer1, &QTimer::timeout, this, &TfrmLogin::Timer1Timer);
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::createControls()
{
    QFont titleFont(u"隶书"_s, 22);
    titleFont.setBold(true);
    // Label6 lies under Label5, a little offset, as its changing shadow.
    m_label6 = makeLabel(this, u"Label6"_s, kTitle, QRect(42, 22, 340, 44));
    m_label6->setFont(titleFont);
    // Made after Label6, because later siblings are painted over earlier ones.
    m_label5 = makeLabel(this, u"Label5"_s, kTitle, QRect(40, 20, 340, 44));
    m_label5->setFont(titleFont);
    setTextColour(m_label5, Qt::yellow);
    setTextColour(m_label6, Qt::blue);

    m_label1 = makeLabel(this, u"Label1"_s, u"请输入有效的用户名与口令"_s, QRect(110, 80, 260, 18));
    setTextColour(m_label1, Qt::white);

    m_picture = makeLabel(this, u"Image2"_s, {}, QRect(30, 112, 64, 64));
    m_picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    m_picture->setAlignment(Qt::AlignCenter);

    const QString captions[] = {u"用户名"_s, u"口  令"_s, u"部  门"_s};
    // Gives Label2, Label3 and Label4 at the heights 112, 142 and 172, in line with the input
    // boxes that start at 112.
    for (int i = 0; i < 3; ++i)
        setTextColour(
            makeLabel(this, u"Label%1"_s.arg(2 + i), captions[i], QRect(110, 112 + 30 * i, 48, 22)),
            Qt::white);

    // The callback withdraws the verification, so that the next BtnOKClick has to verify again.
    const LoginBoxes boxes = MakeLoginBoxes(this, {160, 112}, [this] { m_verified = false; });
    m_edtUser = boxes.user;
    m_edtPasswd = boxes.password;
    m_cmbDept = boxes.dept;
    m_cmbDept->setEditable(false);

    m_btnOK = new QPushButton(u"确定(&Y)"_s, this);
    m_btnOK->setObjectName(u"btnOK"_s);
    m_btnOK->setGeometry(305, 112, 80, 26);
    m_btnExit = new QPushButton(u"退出(&X)"_s, this);
    m_btnExit->setObjectName(u"btnExit"_s);
    m_btnExit->setGeometry(305, 150, 80, 26);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmLogin::BtnOKClick);
    connect(m_btnExit, &QPushButton::clicked, this, &TfrmLogin::btnExitClick);

    QFont noticeFont(u"隶书"_s, 12);
    m_label7 = makeLabel(this, u"Label7"_s, {}, QRect(20, 210, 360, 22));
    m_label7->setFont(noticeFont);
    m_label7->setAlignment(Qt::AlignCenter);
    setTextColour(m_label7, QColor(128, 0, 0));

    QFont messageFont(u"楷体_GB2312"_s, 15);
    messageFont.setBold(true);
    m_label8 = makeLabel(this, u"Label8"_s, {}, QRect(10, 240, 380, 40));
    m_label8->setFont(messageFont);
    m_label8->setAlignment(Qt::AlignCenter);
    setTextColour(m_label8, QColor(0, 0, 128));

    setTabOrder(m_edtUser, m_edtPasswd);
    setTabOrder(m_edtPasswd, m_cmbDept);
    setTabOrder(m_cmbDept, m_btnOK);
    setTabOrder(m_btnOK, m_btnExit);

    // All key and focus handling of these controls sits in eventFilter; a control missing from
    // this list would get none of it.
    for (QWidget *w : {static_cast<QWidget *>(m_edtUser), static_cast<QWidget *>(m_edtPasswd),
                       static_cast<QWidget *>(m_cmbDept), static_cast<QWidget *>(m_btnOK),
                       static_cast<QWidget *>(m_btnExit)})
        w->installEventFilter(this);
}

void TfrmLogin::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(24, 64, 128));
    g.setColorAt(0.65, QColor(96, 150, 210));
    g.setColorAt(1, QColor(214, 230, 246));
    p.fillRect(rect(), g);
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    // Only a show made by the program runs FormShow; restoring the window must not reset the
    // attempts or the connection state.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmLogin::FormShow()
{
    SessionValues &s = session();
    // A finished window becomes usable again here; while the flag is set, finish and most handlers
    // return at once.
    m_finished = false;
    m_label7->setText(QueryDatabaseNotice());
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    m_timer1->start();
    m_colourStep = 0;
    m_connected = false;
    m_verified = false;
    m_label5->setText(kTitle);
    m_label6->setText(kTitle);
    // Only mode "1" starts the card timer at opening; its first tick runs LoginProbe 300 ms later.
    if (s.LoginType == u"1"_s) {
        m_timerCheckIC->start(300);
        m_edtPasswd->setFocus();
    } else {
        m_edtUser->setFocus();
    }
    s.MachineName = QSysInfo::machineHostName();
    m_depts = {};
    m_attemptCount = 0;

    const LoginIniValues ini = readLoginIni(loginIniPath(), deployment().DefaultServerName);
    // Automatic login fills both boxes and puts the focus on the password, so that the posted
    // Enter leaves that box and starts the verification as a typed one would.
    m_autoLogin = ini.AUTOLOGIN == u"Y"_s;
    if (m_autoLogin) {
        m_edtUser->setText(ini.AUTOUSER.trimmed());
        m_edtPasswd->setText(ini.AUTOPASS.trimmed());
        m_edtPasswd->setFocus();
        // A password that was not taken from the file leaves the user to type it.
        if (!ini.AUTOPASSRefused)
            m_enter.post();
    }
}

void TfrmLogin::edtPasswdExit()
{
    if (m_finished)
        return;
    // Message boxes and focus moves during the verification can raise another FocusOut;
    // eventFilter looks at this flag and does not enter here a second time.
    const QScopedValueRollback busy(m_inPasswdExit, true);
    SessionValues &s = session();
    m_label8->clear();
    // Cleared first, so each early return and each database error below leaves the user
    // unverified.
    m_verified = false;

    const auto showMessage = [this](const QString &message) { m_label8->setText(message); };
    // The helper receives the attempt counter and a way to close the window, so m_finished may be
    // set when it returns false.
    if (!StartVerification(m_edtUser, m_edtPasswd, &m_attemptCount, [this] { finish(false); },
                           showMessage))
        return;
    const QString code = m_edtUser->text().trimmed();
    const QString password = m_edtPasswd->text().trimmed();

    try {
        // An existing connection is used again; without one, LoginAndVerify does both steps. As
        // edtUserExit clears m_connected, a return to the user box leads back to LoginAndVerify.
        if (m_connected)
            s.UserId = VerifyUser(hisDb(), s.SysCode, code, QString(), password);
        else
            s.UserId = LoginAndVerify(*frmDB, password, code, kTitle, s.SysCode);
        // Comes before the number is interpreted: once the program's exit has been requested, the
        // window only has to close.
        if (endingRequested())
            return;
        // A positive number is a staff number. The set-up runs after each such verification, and
        // when it fails it has already closed the window.
        if (s.UserId > 0) {
            m_connected = true;
            if (!InitAfterConnect())
                return;
        }

        if (const std::optional<VerifyFailure> failure = verifyFailureFor(s.UserId)) {
            ApplyVerifyFailure(*failure, m_edtUser, m_edtPasswd, showMessage);
            // Some failures ask for another card probe after cardTimerMs; with 0 the timer stays
            // off and the user has to type.
            if (failure->cardTimerMs > 0)
                m_timerCheckIC->start(failure->cardTimerMs);
            else
                m_timerCheckIC->stop();
            return;
        }

        m_timerCheckIC->stop();
        if (s.UserId == kBarredStaffNo || s.UserId < 0) {
            // The general text fills in only when no more precise message is on display.
            if (m_label8->text().isEmpty())
                m_label8->setText(u"用户名或密码错误！"_s);
            return;
        }
        // m_verified follows the department list, so a database error while the list is read does
        // not count as a verification.
        m_depts = OfferDepartments(m_cmbDept, m_edtUser->text(), m_enter, m_autoLogin);
        m_verified = true;
    } catch (const DbError &e) {
        ShowErrorDialog(AppTitle(), e);
    }
}

void TfrmLogin::BtnOKClick()
{
    if (m_finished || m_inOkClick)
        return;
    // The checks below can open message boxes, which keep handling events; the flag stops a second
    // click or Enter from starting the login again.
    const QScopedValueRollback busy(m_inOkClick, true);
    // Enter presses posted to get here have done their work, whatever the outcome.
    const auto expire = qScopeGuard([this] { m_enter.expire(); });

    SessionValues &s = session();
    // Stays false until the last step has succeeded, so each return on the way leaves the session
    // logged out.
    s.LoginOk = false;
    const QString code = m_edtUser->text().trimmed();
    if (code.isEmpty()) {
        m_label8->setText(u"请输入用户名（胸卡号）！"_s);
        return;
    }
    // Happens when the button is used before the password box was left, or after an entry was
    // changed; the verification is then run on the spot.
    if (!m_verified) {
        m_edtPasswd->setFocus();
        edtPasswdExit();
        // The list of an earlier verification must not pass for a failed one.
        if (m_finished || !m_verified)
            return;
    }
    const QString deptText = m_cmbDept->currentText();
    // Without a department the user starts again from the user box.
    if (deptText.trimmed().isEmpty()) {
        m_edtUser->setFocus();
        m_edtUser->selectAll();
        return;
    }
    // The text must be one of the names that the last verification brought.
    if (!CheckDeptChoice(deptText, m_depts.names)) {
        m_label8->setText(u"请选择正确的部门！"_s);
        return;
    }

    try {
        if (!CheckSystemRight(code, s.SysCode)) {
            m_label8->setText(u"该员工无权操作该系统！"_s);
            return;
        }
        LoadSessionUser(deptText, m_depts);
        // From here failures differ: no session log or an unusable hospital closes the window and
        // ends the program, while a refused workstation closes it only if the exit has already
        // been requested.
        if (!RegisterSessionLog()) {
            finish(false);
            return;
        }
        if (!CheckWorkstation()) {
            endingRequested();
            return;
        }
        // Missing and Unchecked both end the login and differ only in the message; Known alone
        // goes on.
        switch (CheckDeptHospital(s.DeptHospitalId)) {
        case DeptHospitalState::Missing:
            presenter().messageBox(u"警告"_s, deptHospitalMissingText(s.DeptHospitalId),
                                   Presenter::Icon::Error);
            finish(false);
            return;
        case DeptHospitalState::Unchecked:
            presenter().messageBox(u"警告"_s, deptHospitalUncheckedText(), Presenter::Icon::Error);
            finish(false);
            return;
        case DeptHospitalState::Known:
            break;
        }
        CreateSysParams(s.SysCode);
        // Set after the parameters are created, so that an error there leaves it false, and before
        // finish, which keeps the value for a successful login.
        s.LoginOk = true;
        finish(true);
    } catch (const DbError &e) {
        ShowErrorDialog(AppTitle(), e);
    }
}

void TfrmLogin::btnExitClick()
{
    if (AskYesNo(u"    要退出该系统吗?   "_s, u"确认"_s)) {
        session().LoginOk = false;
        finish(false);
        return;
    }
    // After "No" the focus returns to where the mode begins: the user box for "0", the password
    // box for the others.
    QLineEdit *edit = session().LoginType == u"0"_s ? m_edtUser : m_edtPasswd;
    edit->setFocus();
    edit->selectAll();
}

void TfrmLogin::edtUserExit()
{
    // Happens even when the code was not changed: the next verification connects anew and the
    // departments are offered again.
    m_connected = false;
    m_verified = false;
}

void TfrmLogin::Timer1Timer()
{
    // At 500 ms a step the shadow runs through blue, teal and red in 1.5 seconds; the remainder by
    // 3 takes the step from 2 back to 0.
    static const QColor colours[] = {Qt::blue, QColor(0, 128, 128), Qt::red};
    setTextColour(m_label6, colours[m_colourStep]);
    m_colourStep = (m_colourStep + 1) % 3;
}

void TfrmLogin::TimerCheckICTimer()
{
    // Off before the probe, so that a slow probe is never overtaken by the next one.
    m_timerCheckIC->stop();
    try {
        // The timer thus works as a single shot: it ticks again only if the probe or a later
        // verification starts it.
        LoginProbe();
    } catch (const DbError &e) {
        ShowErrorDialog(AppTitle(), e);
    }
}

void TfrmLogin::LoginProbe()
{
    if (m_finished)
        return;
    SessionValues &s = session();
    if (!m_connected) {
        // The first probe connects with "0" as both password and code, since nobody has typed
        // anything yet; later probes skip this while m_connected holds.
        s.UserId = LoginAndVerify(*frmDB, u"0"_s, u"0"_s, kTitle, s.SysCode);
        m_connected = true;
        if (endingRequested())
            return;
        if (!TakeProbeOutcome(s.UserId, m_edtUser, m_edtPasswd, m_connected))
            return;
    }
    if (!InitAfterConnect())
        return;
    // Only the modes "1" and "2" read a card; in the others the probe ends once the connection is
    // set up.
    if (s.LoginType != u"1"_s && s.LoginType != u"2"_s)
        return;

    // The button stays disabled while a card is awaited, and also across the 2-second pauses
    // between unsuccessful readings.
    m_btnOK->setEnabled(false);
    m_timerCheckIC->stop();
    m_edtPasswd->setFocus();
    // Lets the disabled button and waiting input be handled before the reader is asked. The user
    // may leave the window during this call, hence the test after it.
    QCoreApplication::processEvents();
    if (m_finished)
        return;
    qint64 staffId = 0;
    if (!ReadStaffCardIntoCodeBox(m_edtUser, &staffId)) {
        m_timerCheckIC->start(2000);
        return;
    }
    // The number from the card replaces the result of the connecting probe.
    s.UserId = staffId;
    m_btnOK->setEnabled(true);
}

bool TfrmLogin::InitAfterConnect()
{
    // The server's time becomes the program's own; the workstation clock stays as it is.
    SyncClockToServer();
    ReadServerInstance();
    // On a refused version the window is already finished when false goes back, so the callers
    // just return.
    if (!CheckAppVersion()) {
        finish(false);
        return false;
    }
    ConfigureCardReaders();
    return true;
}

bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Escape comes first, then Enter, then the test of single characters; each stage sees only
        // what the one before it let through.
        if (FormKeyDown(key))
            return true;
        if (watched == m_edtUser || watched == m_edtPasswd) {
            if (edtUserKeyDown(static_cast<QWidget *>(watched), key))
                return true;
            const bool accepted
                = watched == m_edtUser ? edtUserKeyPress(key) : edtPasswdKeyPress(key);
            // An allowed key gives false, so the box receives it; a refused one is swallowed here.
            return !accepted;
        }
        if (watched == m_cmbDept && cmbDeptKeyDown(key))
            return true;
    } else if (event->type() == QEvent::FocusOut && !m_finished) {
        // Only a move to another control of the window leaves a control; switching
        // windows or opening the list does not.
        if (LeavesControl(event)) {
            // The event itself still goes on to the box; only the follow-up work is done here.
            // During a running verification the password box may lose the focus without starting
            // another one.
            if (watched == m_edtUser)
                edtUserExit();
            else if (watched == m_edtPasswd && !m_inPasswdExit)
                edtPasswdExit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::keyPressEvent(QKeyEvent *event)
{
    if (FormKeyDown(event))
        return;
    QDialog::keyPressEvent(event);
}

bool TfrmLogin::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    if (AskYesNo(u"真得要退出该系统吗?"_s, u"退出系统"_s))
        finish(false);
    // True after "No" as well: passed on, Escape would make QDialog call reject, and through close
    // the same question would be asked again.
    return true;
}

bool TfrmLogin::edtUserKeyDown(QWidget *control, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Serves both boxes: Enter leads from the user to the password, and from the password to the
    // department.
    QWidget *next = control == m_edtUser ? static_cast<QWidget *>(m_edtPasswd)
                                         : static_cast<QWidget *>(m_cmbDept);
    // A window that is not active gets no focus events, but the control is left all
    // the same (an automatic login may type before the window is activated).
    const bool focusEvents = isActiveWindow();
    next->setFocus(Qt::TabFocusReason);
    // In an active window the FocusOut has already called the exit method through eventFilter; a
    // call here would verify twice.
    if (!focusEvents) {
        if (control == m_edtUser)
            edtUserExit();
        else
            edtPasswdExit();
    }
    return true;
}

bool TfrmLogin::cmbDeptKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter in the department list does the work of the button, even while that is disabled.
    BtnOKClick();
    return true;
}

bool TfrmLogin::edtUserKeyPress(const QKeyEvent *event)
{
    return LoginCodeKeyAllowed(event);
}

bool TfrmLogin::edtPasswdKeyPress(const QKeyEvent *event)
{
    return PasswordKeyAllowed(event);
}

void TfrmLogin::closeEvent(QCloseEvent *event)
{
    // An ending that was already decided is not questioned again.
    if (m_finished) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // Reached after "Yes", or without a question when LoginOk is set; a closed window with LoginOk
    // false also ends the program.
    finish(session().LoginOk);
}

void TfrmLogin::reject()
{
    // Goes through closeEvent, so that the question is asked; QDialog's own version would hide the
    // window without it.
    close();
}

bool TfrmLogin::FormCloseQuery()
{
    if (session().LoginOk)
        return true;
    return AskYesNo(u"真得要退出该系统吗?"_s, u"退出系统"_s);
}

void TfrmLogin::FormClose()
{
    m_depts = {};
}

void TfrmLogin::finish(bool loggedIn)
{
    if (m_finished)
        return;
    // Set before the steps below, so that events they cause find the window finished and a nested
    // call returns at once.
    m_finished = true;
    m_timerCheckIC->stop();
    m_timer1->stop();
    if (!loggedIn) {
        session().LoginOk = false;
        // endingRequested arrives here with the exit already requested, so it is not requested a
        // second time.
        if (!applicationExitRequested())
            requestApplicationExit();
    }
    FormClose();
    done(loggedIn ? QDialog::Accepted : QDialog::Rejected);
}

bool TfrmLogin::endingRequested()
{
    if (!applicationExitRequested())
        return false;
    // Closes the window as a failed login; callers have to return at once when they get true.
    finish(false);
    return true;
}

void ShowLoginWindow()
{
    // The outcome is not returned: it stands in session().LoginOk after the modal run.
    TfrmLogin form;
    presenter().execModal(&form);
}
