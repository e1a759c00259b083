/*
 * Carries a user message and the server's text.
 */
#include "common/DbError.h"

DbError::DbError(const QString &message, const QString &databaseText)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_databaseText(databaseText)
{
}

QString DbError::fullText() const
{
    // Equal texts appear once: "x" with "x" gives "x", not "x: x".
    if (m_databaseText.isEmpty() || m_databaseText == m_message)
        return m_message;
    if (m_message.isEmpty())
        return m_databaseText;
    return m_message + QStringLiteral(": ") + m_databaseText;
}
