/*
 * Shows a batch of user messages one at a time in a small frameless window and records each as
 * read. setMessages stores the batch, showMessages opens the window and counts what is left, and
 * ShowNextMessage puts up one message per call. m_next is the position in the list and m_remaining
 * the number still to show; both move only after a message has been recorded. Closing empties the
 * batch and hides the window, which can be used again for the next one.
 */
#include "app/TFrmUserMessage.h"

#include "common/db/DbError.h"
#include "common/session/Session.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmUserMessage::TFrmUserMessage(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"FrmUserMessage"_s);
    setWindowTitle(u"系统消息"_s);
    setFixedSize(254, 162);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 251, 230));
    setPalette(pal);

    m_lblTitle = new QLabel(this);
    m_lblTitle->setObjectName(u"LblTitle"_s);
    m_lblTitle->setTextFormat(Qt::PlainText);
    QFont bold = m_lblTitle->font();
    bold.setBold(true);
    m_lblTitle->setFont(bold);
    m_imgClose = new QToolButton(this);
    m_imgClose->setObjectName(u"ImgClose"_s);
    m_imgClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_imgClose->setToolTip(u"关闭"_s);
    m_imgClose->setAutoRaise(true);
    m_lblMessage = new QLabel(this);
    m_lblMessage->setObjectName(u"LblMessage"_s);
    m_lblMessage->setWordWrap(true);
    // A message is text as written: markup in it is shown, never followed.
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblSender = new QLabel(this);
    m_lblSender->setObjectName(u"LblSender"_s);
    m_lblSender->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblSender->setTextFormat(Qt::PlainText);
    m_imgNext = new QToolButton(this);
    m_imgNext->setObjectName(u"ImgNext"_s);
    m_imgNext->setText(u"下一条"_s);
    m_imgNext->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A disabled twin of the "next" button. showNextButton swaps the two, so one of them holds the
    // place in the footer.
    m_imgNextDisable = new QToolButton(this);
    m_imgNextDisable->setObjectName(u"ImgNextDisable"_s);
    m_imgNextDisable->setText(u"下一条"_s);
    m_imgNextDisable->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_imgNextDisable->setEnabled(false);
    m_imgNextDisable->hide();

    auto *header = new QHBoxLayout;
    header->addWidget(m_lblTitle, 1);
    header->addWidget(m_imgClose);
    auto *footer = new QHBoxLayout;
    footer->addWidget(m_imgNext);
    footer->addWidget(m_imgNextDisable);
    footer->addWidget(m_lblSender, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(header);
    layout->addWidget(m_lblMessage, 1);
    layout->addLayout(footer);

    connect(m_imgNext, &QToolButton::clicked, this, &TFrmUserMessage::ShowNextMessage);
    connect(m_imgClose, &QToolButton::clicked, this, &TFrmUserMessage::ImgCloseClick);
}

TFrmUserMessage::~TFrmUserMessage() = default;

void TFrmUserMessage::setMessages(const QList<UserMessage> &messages)
{
    m_messages = messages;
    m_next = 0;
    // Stays 0 until showMessages counts the batch, so a call of ShowNextMessage before that shows
    // no message.
    m_remaining = 0;
}

void TFrmUserMessage::placeAtCorner()
{
    // The right edge of the screen, just above the desktop's panel.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // QRect::right() and bottom() name the last pixel inside the area, hence the + 1. For an area
    // of 1920 x 1040 at the origin they are 1919 and 1039, and the 254 x 162 window goes to (1666,
    // 878).
    const QRect area = screen->availableGeometry();
    move(area.right() + 1 - width(), area.bottom() + 1 - height());
}

void TFrmUserMessage::showMessages()
{
    const SessionValues &s = session();
    m_lblTitle->setText(s.UserName + u"（"_s + s.UserCode + u"），您好"_s);
    placeAtCorner();
    show();
    raise();
    // Counted from m_next, so opening the window again goes on after the messages already
    // recorded: with five messages and m_next at 2, three remain.
    m_remaining = int(m_messages.size()) - m_next;
    ShowNextMessage();
}

void TFrmUserMessage::showNextButton(bool enabled)
{
    m_imgNext->setVisible(enabled);
    m_imgNextDisable->setVisible(!enabled);
}

void TFrmUserMessage::ShowNextMessage()
{
    // Nothing left, or an empty batch: the labels keep their text, the button is disabled and
    // onAllShown is called again.
    if (m_remaining <= 0 || m_next >= m_messages.size()) {
        showNextButton(false);
        if (onAllShown)
            onAllShown();
        return;
    }
    // m_remaining still includes the message about to be shown. With two left the button stays
    // enabled; with one left there is no next message and it is disabled.
    showNextButton(m_remaining > 1);
    if (m_remaining == 1 && onAllShown)
        onAllShown();
    const UserMessage &m = m_messages.at(m_next);
    m_lblSender->setText(m.sender + u"    "_s + m.date);
    m_lblMessage->setText(m.text);
    try {
        const SessionValues &s = session();
        MarkMessageRead(m, s.UserId, s.DeptId);
    } catch (const DbError &) {
        // Not recorded: the message stays unread and is offered again.
        return;
    }
    // Reached only when the message was recorded. After a database error both counters stand
    // still, so the next call takes the same message again.
    ++m_next;
    --m_remaining;
}

void TFrmUserMessage::ImgCloseClick()
{
    // Emptying the list also resets both counters, so messages not yet shown are dropped from this
    // window without being marked as read.
    setMessages({});
    hide();
}
