#pragma once

#include <QString>
#include <stdexcept>

// An error of the database or of a rule that the user must be told about.
// message() is the text for the user; databaseText() is what the server said,
// which windows put into the details of the error dialog.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, const QString &databaseText = {});

    const QString &message() const { return m_message; }
    const QString &databaseText() const { return m_databaseText; }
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
};
