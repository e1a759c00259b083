#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The hospital system's notices to its clients and the user messages polled from
// them (XT_XTTSXX through its views, read log XT_YHXXRZ). A notice is for the login
// department when it names no departments or names that one. Database errors reach
// the caller as DbError.

// The valid notices (valid until today or later) of the subsystem (or of every
// subsystem) for the department.
int CountValidNotices(const QString &sysCode, qint64 deptId, const QDate &today);

// What the notices window lists.
struct NoticeFilter
{
    QString sysCode;
    qint64 deptId = 0;
    QDate today;
    bool expired = false; // the expired notices instead of the valid ones
    qint64 publisher = 0; // publishing department; 0: every one
    bool byDate = false; // only those published from start to end
    QDate start;
    QDate end;
    bool descending = false; // newest first (XTXXSFJXPX "Y")
};

struct Notice
{
    qint64 no = 0;
    QString title;
    QString publisherName;
    QString text;
    QByteArray formatted; // an HTML document; empty when there is none
    QString footer;
};

QList<Notice> LoadNotices(const NoticeFilter &filter);

// The publishing departments of the notices of the subsystem for the department, by
// number and name.
struct NoticePublisher
{
    qint64 deptId = 0;
    QString name;
};
QList<NoticePublisher> NoticePublishers(const QString &sysCode, qint64 deptId);

// The font text of the notices window ("宋体,14pt,Bold"): name, size without its unit
// (the last two GBK bytes), style. Parts that are missing or unreadable keep the
// given defaults.
struct NoticeFontStyle
{
    QString family = QStringLiteral("宋体");
    int pointSize = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};
NoticeFontStyle parseNoticeFont(const QString &fontText);

// Unread user messages: valid today by the server's date, addressed to everybody or
// to the subsystem, for the department, and not yet read by the user in it.
struct UserMessage
{
    qint64 no = 0;
    QString sysCode;
    QString sender;
    QString date;
    QString text;
};
QList<UserMessage> UnreadMessages(const QString &sysCode, qint64 userId, qint64 deptId);

// Records that the user read the message in the department (server date and time)
// and commits, in one transaction of its own.
void MarkMessageRead(const UserMessage &message, qint64 userId, qint64 deptId);

// Whether the message polling is on (HT_SFQYXTXXTSGN exactly "Y") and its interval
// (HT_XTXXTSSJJG, 10000 ms without one). A database error gives off and 10000.
struct MessagePollSettings
{
    bool enabled = false;
    int intervalMs = 10000;
};
MessagePollSettings ReadMessagePollSettings();
