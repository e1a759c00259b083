/*
 * Builds database errors and the texts shown for them, including the fixed wording for lock
 * timeouts.
 */
#include "common/db/DbError.h"

DbError::DbError(const QString &message, const QString &databaseText, const QString &sqlState)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_databaseText(databaseText)
    , m_sqlState(sqlState)
{
}

QString DocumentBusyMessage()
{
    return QStringLiteral("其他工作站正在处理该单据，请稍后重试！");
}

QString DbError::fullText() const
{
    // Identical texts are given once; "A" and "B" give "A: B".
    if (m_databaseText.isEmpty() || m_databaseText == m_message)
        return m_message;
    if (m_message.isEmpty())
        return m_databaseText;
    return m_message + QStringLiteral(": ") + m_databaseText;
}

DbError withBusyMessage(const DbError &e)
{
    if (!e.isLockTimeout())
        return e;
    // Keeping the SQLSTATE leaves isLockTimeout() true for the new error.
    return DbError(DocumentBusyMessage(), e.databaseText(), e.sqlState());
}
