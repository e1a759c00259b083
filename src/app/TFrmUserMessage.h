#pragma once

#include "common/platform/SystemNotices.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// The pop-up of user messages ("系统消息") in the lower right corner of the screen:
// it shows the messages of the last poll one by one and records each one shown as
// read.
class TFrmUserMessage : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmUserMessage(QWidget *parent = nullptr);
    ~TFrmUserMessage() override;

    QLabel *LblTitle() const { return m_lblTitle; }
    QLabel *LblMessage() const { return m_lblMessage; }
    QLabel *LblSender() const { return m_lblSender; }
    QToolButton *ImgNext() const { return m_imgNext; }
    QToolButton *ImgNextDisable() const { return m_imgNextDisable; }
    QToolButton *ImgClose() const { return m_imgClose; }

    // The messages of a poll, none of them shown yet.
    void setMessages(const QList<UserMessage> &messages);
    const QList<UserMessage> &messages() const { return m_messages; }
    int remaining() const { return m_remaining; }

    // The tray icon's double-click: the window shows the next message of the poll.
    void showMessages();
    // "next": shows and records the next message.
    void ShowNextMessage();
    // "close": forgets the poll and hides.
    void ImgCloseClick();

    // Called when the last message of the poll has been shown.
    std::function<void()> onAllShown;

private:
    void placeAtCorner();
    void showNextButton(bool enabled);

    QLabel *m_lblTitle = nullptr;
    QLabel *m_lblMessage = nullptr;
    QLabel *m_lblSender = nullptr;
    QToolButton *m_imgNext = nullptr;
    QToolButton *m_imgNextDisable = nullptr;
    QToolButton *m_imgClose = nullptr;
    QList<UserMessage> m_messages;
    int m_next = 0; // the next message to show
    int m_remaining = 0;
};
