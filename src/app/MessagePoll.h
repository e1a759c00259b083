#pragma once

#include <QObject>
#include <QPointer>

class QMainWindow;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class TFrmUserMessage;

// The polling of user messages: one timer for the whole program, restarted (never
// added) at every start of the polling, and a blinking indicator while unread
// messages wait: the desktop's tray icon where there is a tray, otherwise a button in
// the main window's status bar. A double click on the tray icon (a click on the
// button) shows the messages in the pop-up window.
class MessagePoll : public QObject
{
    Q_OBJECT
public:
    // The one poll of the program, made on first use.
    static MessagePoll &instance();
    // The poll becomes the main window's: it lives as long as that window and puts its
    // button in the window's status bar where there is no tray.
    static void attachTo(QMainWindow *main);

    ~MessagePoll() override;

    // Reads the two parameters and (re)starts the timer when polling is on; stops it
    // when it is off.
    void start();
    void PollUserMessages();
    // Shows the messages of the last poll (the indicator's double click).
    void showMessages();

    QTimer *timer() const { return m_timer; }
    TFrmUserMessage *popup() const;
    bool indicatorActive() const { return m_active; }
    QToolButton *statusButton() const;

private:
    explicit MessagePoll(QObject *parent);
    void setIndicator(bool active);
    void blink();
    void ensureIndicator();

    QTimer *m_timer = nullptr;
    QTimer *m_blink = nullptr;
    QPointer<TFrmUserMessage> m_popup;
    QPointer<QMainWindow> m_main;
    QSystemTrayIcon *m_tray = nullptr;
    QPointer<QToolButton> m_button;
    bool m_active = false;
    bool m_blinkOn = false;
};

// The notices window when there are valid notices for the subsystem and the login
// department; every error is swallowed.
void CheckSysNotices(const QString &sysCode);
// The notices window whatever there is ("消息查询").
void ShowSysNotices();
// MessagePoll::instance().start().
void StartMessagePoll();
