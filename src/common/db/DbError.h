#pragma once

#include <QString>
#include <stdexcept>

// An error of the database or of a rule that the user must be told about.
// message() is the text for the user; databaseText() is what the server said,
// which windows put into the details of the error dialog.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, const QString &databaseText = {},
                     const QString &sqlState = {});

    const QString &message() const { return m_message; }
    const QString &databaseText() const { return m_databaseText; }
    // The server's five-character error code (SQLSTATE), empty when it sent none.
    const QString &sqlState() const { return m_sqlState; }
    // The server gave up waiting for a lock another session holds (lock_timeout).
    bool isLockTimeout() const { return m_sqlState == QStringLiteral("55P03"); }
    // The message followed by the server's text, as one line of error detail.
    QString fullText() const;
    // What the server said, or the message when it said nothing.
    const QString &serverTextOrMessage() const
    {
        return m_databaseText.isEmpty() ? m_message : m_databaseText;
    }

private:
    QString m_message;
    QString m_databaseText;
    QString m_sqlState;
};

// "其他工作站正在处理该单据，请稍后重试！": what a user is told when a save, confirmation
// or audit gave up waiting for a document or its number (DbError::isLockTimeout).
QString DocumentBusyMessage();
// e itself, or for a lock wait that timed out the same error with DocumentBusyMessage.
DbError withBusyMessage(const DbError &e);
