/*
 * Runs SQL on one named PostgreSQL connection through Qt and tracks in m_inTransaction whether a
 * transaction is open. Statements from exec(), select() and scalar() pass through run(), which
 * diverts a bare commit or rollback to the matching method and, inside a transaction, guards the
 * statement with a savepoint. A failed statement leaves as DbError, whereas open() reports failure
 * by its result. Transaction ties begin() and the rollback of unfinished work to a scope.
 */
#include "common/SqlSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

const QString kSavepoint = u"wz_stmt"_s;
const QString kRecoverable = u"wz_recoverable"_s;

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

} // namespace

bool ConnectionParams::parseServerName(const QString &serverName, ConnectionParams *out)
{
    const QString text = serverName.trimmed();
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash < 0 || slash == text.size() - 1)
        return false;
    // Starts from the caller's values, so a user and password already set there survive; on a
    // false return *out is untouched.
    ConnectionParams p = out ? *out : ConnectionParams{};
    p.database = text.mid(slash + 1);
    QString hostPart = text.left(slash);
    p.port = 5432;
    // "db1:5433/wz" gives database "wz", port 5433 and, once ":5433" is chopped, host "db1".
    // Without a numeric suffix the port stays 5432.
    static const QRegularExpression portSuffix(u":(\\d+)$"_s);
    const QRegularExpressionMatch m = portSuffix.match(hostPart);
    if (m.hasMatch()) {
        p.port = m.captured(1).toInt();
        hostPart.chop(m.capturedLength(0));
    }
    p.host = hostPart;
    if (out)
        *out = p;
    return true;
}

QString ConnectionParams::serverName() const
{
    return host + u':' + QString::number(port) + u'/' + database;
}

SqlSession::SqlSession(QString connectionName, Mode mode)
    : m_connectionName(std::move(connectionName))
    , m_mode(mode)
{
}

SqlSession::~SqlSession()
{
    close();
    // Queries handed out earlier must be gone by now, since Qt cannot keep them working once their
    // connection is removed.
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase SqlSession::database() const
{
    // The false keeps Qt from opening a closed connection merely because its handle was asked for.
    return QSqlDatabase::database(m_connectionName, false);
}

bool SqlSession::open(const ConnectionParams &params, QString *error)
{
    // Ends whatever the old connection had pending; new settings take effect only at the next
    // open.
    close();
    m_params = params;
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(u"QPSQL"_s, m_connectionName);
    db.setHostName(params.host);
    db.setPort(params.port);
    db.setDatabaseName(params.database);
    db.setUserName(params.user);
    db.setPassword(params.password);
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The name goes into an option string split at semicolons, so other characters are dropped:
    // "my app;1.exe" becomes "myapp1.exe".
    program.remove(QRegularExpression(u"[^A-Za-z0-9_.-]"_s));
    if (program.isEmpty())
        program = u"wz-storeroom"_s;
    db.setConnectOptions(u"connect_timeout=10;application_name="_s + program
                         + u";options='-c client_min_messages=warning'"_s);
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        if (error)
            *error = errorText(db.lastError());
        return false;
    }
    m_inTransaction = false;
    return true;
}

void SqlSession::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen()) {
        // Unfinished work is discarded, not saved. A failing ROLLBACK is ignored because the
        // connection closes anyway.
        if (m_inTransaction) {
            QSqlQuery q(db);
            q.exec(u"ROLLBACK"_s);
        }
        db.close();
    }
    m_inTransaction = false;
}

bool SqlSession::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && database().isOpen();
}

void SqlSession::begin()
{
    // A second begin() joins the open transaction, so the first commit or rollback ends it for
    // both callers. In AutoCommit mode the call does nothing.
    if (m_inTransaction || m_mode == Mode::AutoCommit)
        return;
    runRaw(u"BEGIN"_s, {});
    m_inTransaction = true;
}

void SqlSession::commit()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false; // a failed COMMIT ends the transaction too
    try {
        runRaw(u"COMMIT"_s, {});
    } catch (const DbError &e) {
        // Refused by a server that is still there: nothing was saved. With the
        // connection gone nobody here can tell.
        if (isOpen())
            throw;
        throw DbError(ConnectionLostOnCommitMessage(), e.databaseText());
    }
}

QString ConnectionLostOnCommitMessage()
{
    return u"与数据库的连接中断，无法确定是否已保存，请刷新后查看！"_s;
}

void SqlSession::rollback()
{
    if (!m_inTransaction)
        return;
    // Cleared first, so that a ROLLBACK that throws does not leave the session marked as being in
    // a transaction.
    m_inTransaction = false;
    runRaw(u"ROLLBACK"_s, {});
}

QSqlQuery SqlSession::exec(const QString &sql, const QVariantList &params)
{
    // In NoAutoCommit mode the first exec() opens the transaction, which then stays open until a
    // commit or rollback; select() never opens one.
    return run(sql, params, m_mode == Mode::NoAutoCommit);
}

QSqlQuery SqlSession::select(const QString &sql, const QVariantList &params)
{
    return run(sql, params, false);
}

QVariant SqlSession::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = select(sql, params);
    // No row gives an invalid QVariant, which differs from a row whose value is NULL.
    if (!q.next())
        return {};
    return q.value(0);
}

// Undoes all of work's statements together if it throws DbError, keeps what the transaction did
// before, and passes the error on. The work must not commit or roll back itself: that would remove
// the savepoint and make the closing RELEASE fail.
void SqlSession::recoverable(const std::function<void()> &work)
{
    if (!isOpen())
        throw DbError(u"数据库连接未打开"_s);
    if (m_mode == Mode::NoAutoCommit)
        begin();
    // Without a transaction there is no savepoint to return to, so statements that succeeded
    // before an error remain.
    if (!m_inTransaction) {
        work();
        return;
    }
    runRaw(u"SAVEPOINT "_s + kRecoverable, {});
    try {
        work();
    } catch (const DbError &) {
        try {
            runRaw(u"ROLLBACK TO SAVEPOINT "_s + kRecoverable, {});
            runRaw(u"RELEASE SAVEPOINT "_s + kRecoverable, {});
        } catch (const DbError &) {
            // The session itself is gone; nothing of the transaction is left.
            m_inTransaction = false;
        }
        throw;
    }
    runRaw(u"RELEASE SAVEPOINT "_s + kRecoverable, {});
}

QString SqlSession::transactionControlWord(const QString &sql)
{
    QString word = sql.trimmed();
    // " COMMIT; " is reduced to "commit"; text with anything more than the bare word gives an
    // empty result.
    if (word.endsWith(u';'))
        word.chop(1);
    word = word.trimmed().toLower();
    if (word == u"commit"_s || word == u"rollback"_s)
        return word;
    return {};
}

QVariant SqlSession::bindable(const QVariant &v)
{
    // An empty string is bound as a NULL of string type. This touches bound parameters only, not
    // literals written in the SQL.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return v;
}

bool SqlSession::isPlainName(const QString &name)
{
    static const QRegularExpression re(u"^[A-Za-z_][A-Za-z0-9_]{0,62}$"_s);
    return re.match(name).hasMatch();
}

QSqlQuery SqlSession::run(const QString &sql, const QVariantList &params, bool startTransaction)
{
    if (!isOpen())
        throw DbError(u"数据库连接未打开"_s);
    // Checked before begin(), so that a commit with nothing open does not start a transaction
    // first. Going through commit() and rollback() also keeps m_inTransaction in step with the
    // server.
    const QString word = transactionControlWord(sql);
    if (!word.isEmpty()) {
        runControl(word);
        return QSqlQuery(database());
    }
    if (startTransaction)
        begin();
    if (!m_inTransaction)
        return runRaw(sql, params);

    // PostgreSQL refuses further statements in a transaction after an error; returning to this
    // savepoint makes it usable again with the earlier work kept.
    runRaw(u"SAVEPOINT "_s + kSavepoint, {});
    QSqlQuery q(database());
    QString error;
    if (execInto(q, sql, params, &error)) {
        runRaw(u"RELEASE SAVEPOINT "_s + kSavepoint, {});
        return q;
    }
    try {
        runRaw(u"ROLLBACK TO SAVEPOINT "_s + kSavepoint, {});
        // ROLLBACK TO leaves the savepoint itself in place, so it is released as well.
        runRaw(u"RELEASE SAVEPOINT "_s + kSavepoint, {});
    } catch (const DbError &) {
        // The session itself is gone; nothing of the transaction is left.
        m_inTransaction = false;
    }
    // Freed only now: a prepared statement can be deallocated once the transaction
    // is usable again.
    q = QSqlQuery();
    throw DbError(error, error);
}

bool SqlSession::execInto(QSqlQuery &q, const QString &sql, const QVariantList &params,
                          QString *error)
{
    bool ok;
    // Text without parameters skips prepare(), so a question mark in it is not taken for a
    // placeholder.
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : params)
                q.addBindValue(bindable(v));
            ok = q.exec();
        }
    }
    if (!ok) {
        *error = errorText(q.lastError());
        // A lost connection takes its transaction with it, so the flag must not outlive it.
        if (!database().isOpen())
            m_inTransaction = false;
    }
    return ok;
}

QSqlQuery SqlSession::runRaw(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(database());
    QString error;
    if (!execInto(q, sql, params, &error))
        throw DbError(error, error);
    return q;
}

void SqlSession::runControl(const QString &word)
{
    if (word == u"commit"_s)
        commit();
    else
        rollback();
}

Transaction::Transaction(SqlSession &session)
    : m_session(session)
{
    m_session.begin();
}

Transaction::~Transaction()
{
    // Reached without commit() or rollback(), for instance when an exception leaves the scope. The
    // error is swallowed because throwing from a destructor would end the program.
    if (!m_done) {
        try {
            m_session.rollback();
        } catch (const DbError &) {
            // Nothing more can be undone on a session that failed to roll back.
        }
    }
}

void Transaction::commit()
{
    // Set before the call, so that a commit that throws is not followed by a rollback in the
    // destructor.
    m_done = true;
    m_session.commit();
}

void Transaction::rollback()
{
    m_done = true;
    m_session.rollback();
}
