/*
 * Looks for unread user messages at a set interval and draws attention to them with a blinking
 * indicator. Each timeout runs PollUserMessages, which hands the result to a pop-up that stays
 * hidden until the user asks for it; the pop-up's onAllShown callback puts the indicator out
 * again. The indicator is created when first needed, as a tray icon or as a button in the main
 * window's status bar. Apart from the polling, the free functions show the system notices in a
 * modal window.
 */
#include "app/MessagePoll.h"

#include "app/TFrmUserMessage.h"
#include "app/TFrmXT_Message.h"
#include "common/db/DbError.h"
#include "common/messages/Presenter.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/platform/SystemNotices.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Becomes null by itself when the main window destroys the poll it owns, so instance() then makes
// a new one instead of returning a dangling object.
QPointer<MessagePoll> g_poll;

} // namespace

MessagePoll &MessagePoll::instance()
{
    if (!g_poll)
        g_poll = new MessagePoll(qApp);
    return *g_poll;
}

void MessagePoll::attachTo(QMainWindow *main)
{
    MessagePoll &poll = instance();
    poll.setParent(main);
    poll.m_main = main;
    // Without a tray, an indicator raised before there was a main window had no place to appear;
    // raising it again creates the button now.
    if (poll.m_active)
        poll.setIndicator(true);
}

MessagePoll::MessagePoll(QObject *parent) : QObject(parent)
{
    setObjectName(u"MessagePoll"_s);
    m_timer = new QTimer(this);
    m_timer->setObjectName(u"TimerPoll"_s);
    connect(m_timer, &QTimer::timeout, this, &MessagePoll::PollUserMessages);
    m_blink = new QTimer(this);
    m_blink->setObjectName(u"TimerBlink"_s);
    m_blink->setInterval(400);
    connect(m_blink, &QTimer::timeout, this, &MessagePoll::blink);
}

// The pop-up and the tray icon are created without a parent, so they are deleted here. The timers
// go as children of the poll, the button with its status bar.
MessagePoll::~MessagePoll()
{
    delete m_popup.data();
    delete m_tray;
}

TFrmUserMessage *MessagePoll::popup() const
{
    return m_popup;
}

QToolButton *MessagePoll::statusButton() const
{
    return m_button;
}

// Stopping first lets a setting that is now off end a running poll. The first query comes one
// interval after the start, not at once.
void MessagePoll::start()
{
    const MessagePollSettings settings = ReadMessagePollSettings();
    m_timer->stop();
    if (!settings.enabled)
        return;
    m_timer->setInterval(settings.intervalMs);
    m_timer->start();
}

void MessagePoll::PollUserMessages()
{
    // Made before the query, so that showMessages has a window even if the first read fails.
    if (!m_popup) {
        m_popup = new TFrmUserMessage;
        m_popup->onAllShown = [this] { setIndicator(false); };
    }
    QList<UserMessage> messages;
    try {
        // Read at each poll, so the query follows the session's current user and department.
        const SessionValues &s = session();
        messages = UnreadMessages(s.SysCode, s.UserId, s.DeptId);
    } catch (const DbError &) {
        // The previous messages and the indicator stay as they were, and the next timeout tries
        // again.
        return;
    }
    // While the pop-up shows a poll, that poll stays.
    if (m_popup->isVisible())
        return;
    m_popup->setMessages(messages);
    if (!messages.isEmpty())
        setIndicator(true);
}

// Does nothing before the first poll, when there is no pop-up yet.
void MessagePoll::showMessages()
{
    if (m_popup)
        m_popup->showMessages();
}

void MessagePoll::ensureIndicator()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!m_tray) {
            m_tray = new QSystemTrayIcon;
            m_tray->setToolTip(u"系统消息"_s);
            m_tray->setIcon(qApp->style()->standardIcon(QStyle::SP_MessageBoxInformation));
            connect(m_tray, &QSystemTrayIcon::activated, this,
                    [this](QSystemTrayIcon::ActivationReason reason) {
                        if (reason == QSystemTrayIcon::DoubleClick)
                            showMessages();
                    });
        }
        return;
    }
    // No tray on this desktop: a button in the status bar of the main window.
    if (!m_button && m_main) {
        // The status bar owns the button; the QPointer turns null when the window goes.
        m_button = new QToolButton(m_main->statusBar());
        m_button->setObjectName(u"MessageIndicator"_s);
        m_button->setText(u"您有新的系统消息"_s);
        m_button->setToolTip(u"系统消息"_s);
        m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_button->setIcon(qApp->style()->standardIcon(QStyle::SP_MessageBoxInformation));
        m_button->setAutoRaise(true);
        m_button->hide();
        m_main->statusBar()->addPermanentWidget(m_button);
        connect(m_button, &QToolButton::clicked, this, &MessagePoll::showMessages);
    }
}

// The wish is stored in m_active even when there is nowhere to show it, and attachTo relies on
// that.
void MessagePoll::setIndicator(bool active)
{
    m_active = active;
    ensureIndicator();
    if (m_tray)
        m_tray->setVisible(active);
    if (m_button)
        m_button->setVisible(active);
    if (active) {
        m_blink->start();
    } else {
        m_blink->stop();
        // The next blinking then begins with the changed icon, since blink() toggles before
        // drawing.
        m_blinkOn = false;
    }
}

// The tray icon alternates between information and warning; the button loses and regains its icon
// while its text stays.
void MessagePoll::blink()
{
    m_blinkOn = !m_blinkOn;
    const QIcon info = qApp->style()->standardIcon(QStyle::SP_MessageBoxInformation);
    if (m_tray)
        m_tray->setIcon(m_blinkOn ? qApp->style()->standardIcon(QStyle::SP_MessageBoxWarning)
                                  : info);
    if (m_button)
        m_button->setIcon(m_blinkOn ? QIcon() : info);
}

void CheckSysNotices(const QString &sysCode)
{
    try {
        const SessionValues &s = session();
        if (CountValidNotices(sysCode, s.DeptId, ServerClock::now().date()) == 0)
            return;
        // Inside the try on purpose: a DbError from the window itself is dropped like one from the
        // count.
        ShowSysNotices();
    } catch (const DbError &) {
        // No notices window then.
    }
}

void ShowSysNotices()
{
    TFrmXT_Message form(QApplication::activeWindow());
    presenter().execModal(&form);
}

void StartMessagePoll()
{
    MessagePoll::instance().start();
}
