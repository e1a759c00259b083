#include "common/db/SqlSession.h"

#include "common/messages/Messages.h"
#include "common/db/SqlText.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>

#include <libpq-fe.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kRecoverable = u"wz_recoverable"_s;
// The server's code for a cached plan whose result columns changed under it (a view
// replaced while the statement stayed prepared).
const QString kCachedPlanChanged = u"0A000"_s;

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

DbError errorOf(const QSqlError &error)
{
    const QString text = errorText(error);
    return DbError(text, text, error.nativeErrorCode());
}

bool isSpace(QChar c)
{
    return c.isSpace();
}

// The result of a statement as its caller wrote it: the rows, count and columns of what
// the server ran (a prepared statement's EXECUTE, or the text with its values), while
// lastQuery() and boundValues() give the statement and the values the caller passed,
// so that a query model re-sorting the statement runs it again as it was.
class StatementResult : public QSqlResult
{
public:
    StatementResult(QSqlQuery ran, const QString &sql, const QVariantList &params)
        : QSqlResult(ran.driver()), m_ran(std::move(ran))
    {
        setQuery(sql);
        for (const QVariant &v : params)
            addBindValue(v, QSql::In);
        adopt();
    }

protected:
    QVariant data(int i) override { return m_ran.value(i); }
    bool isNull(int i) override { return m_ran.isNull(i); }
    bool fetch(int i) override { return moved(m_ran.seek(i), i); }
    bool fetchFirst() override { return moved(m_ran.first(), 0); }
    bool fetchLast() override
    {
        const bool ok = m_ran.last();
        return moved(ok, m_ran.at());
    }
    int size() override { return m_ran.size(); }
    int numRowsAffected() override { return m_ran.numRowsAffected(); }
    QSqlRecord record() const override { return m_ran.record(); }
    QVariant handle() const override { return m_ran.result() ? m_ran.result()->handle() : QVariant(); }
    bool reset(const QString &sql) override
    {
        m_ran = QSqlQuery(m_ran.driver()->createResult());
        const bool ok = m_ran.exec(sql);
        adopt();
        return ok;
    }
    bool prepare(const QString &sql) override
    {
        setQuery(sql);
        return true;
    }
    bool exec() override
    {
        QSqlQuery q(m_ran.driver()->createResult());
        if (!q.prepare(lastQuery()))
            return false;
        for (const QVariant &v : boundValues())
            q.addBindValue(v);
        const bool ok = q.exec();
        m_ran = std::move(q);
        adopt();
        return ok;
    }

private:
    void adopt()
    {
        setActive(m_ran.isActive());
        setSelect(m_ran.isSelect());
        setAt(QSql::BeforeFirstRow);
        if (m_ran.lastError().isValid())
            setLastError(m_ran.lastError());
    }
    bool moved(bool ok, int row)
    {
        if (ok)
            setAt(row);
        return ok;
    }

    QSqlQuery m_ran;
};

QSqlQuery asCalled(QSqlQuery ran, const QString &sql, const QVariantList &params)
{
    return QSqlQuery(new StatementResult(std::move(ran), sql, params));
}

const QString kCustomPlansMark = u"/* custom plans */ "_s;

// Whether a statement can be prepared: a query or a change of rows, not a command.
bool preparable(const QString &sql)
{
    qsizetype i = 0;
    for (;;) {
        while (i < sql.size() && (isSpace(sql.at(i)) || sql.at(i) == u'('))
            ++i;
        if (!QStringView(sql).sliced(i).startsWith(u"/*"))
            break;
        const qsizetype end = sql.indexOf(u"*/"_s, i + 2);
        if (end < 0)
            return false;
        i = end + 2;
    }
    qsizetype j = i;
    while (j < sql.size() && sql.at(j).isLetter())
        ++j;
    const QString word = sql.mid(i, j - i).toLower();
    return word == u"select"_s || word == u"insert"_s || word == u"update"_s
        || word == u"delete"_s || word == u"with"_s || word == u"values"_s;
}

} // namespace

SessionLimits mainSessionLimits()
{
    SessionLimits limits;
    limits.lockTimeoutMs = 5000;
    limits.idleInTransactionMs = 4000;
    limits.keepalives = true;
    return limits;
}

QString ConnectionLostOnCommitMessage()
{
    return u"与数据库的连接中断，无法确定是否已保存，请刷新后查看！"_s;
}

QString ConnectionReopenedMessage()
{
    return u"与数据库的连接已中断，本次操作没有保存。已重新连接数据库，请重新操作！"_s;
}

QString ConnectionLostMessage()
{
    return u"与数据库的连接已中断，本次操作没有保存，重新连接数据库失败！"_s;
}

bool ConnectionParams::parseServerName(const QString &serverName, ConnectionParams *out)
{
    const QString text = serverName.trimmed();
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash < 0 || slash == text.size() - 1)
        return false;
    ConnectionParams p = out ? *out : ConnectionParams{};
    p.database = text.mid(slash + 1);
    QString hostPart = text.left(slash);
    p.port = 5432;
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
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase SqlSession::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void SqlSession::setLimits(const SessionLimits &limits)
{
    m_limits = limits;
    if (!isOpen())
        return;
    runRaw(u"set lock_timeout = "_s + QString::number(std::max(0, limits.lockTimeoutMs)));
    runRaw(u"set idle_in_transaction_session_timeout = "_s
           + QString::number(std::max(0, limits.idleInTransactionMs)));
}

bool SqlSession::open(const ConnectionParams &params, QString *error)
{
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
    program.remove(QRegularExpression(u"[^A-Za-z0-9_.-]"_s));
    if (program.isEmpty())
        program = u"wz-storeroom"_s;
    // Literals of values are written with quotes doubled only: backslashes must stay
    // ordinary characters whatever the server's default. Statements are not compiled
    // (jit): someone waits for every one, and compiling a query window's year took
    // longer than reading it.
    QString options
        = u"-c client_min_messages=warning -c standard_conforming_strings=on -c jit=off"_s;
    if (m_limits.lockTimeoutMs > 0)
        options += u" -c lock_timeout="_s + QString::number(m_limits.lockTimeoutMs);
    if (m_limits.idleInTransactionMs > 0)
        options += u" -c idle_in_transaction_session_timeout="_s
                   + QString::number(m_limits.idleInTransactionMs);
    QString connect = u"connect_timeout=10;application_name="_s + program + u";options='"_s
                      + options + u"'"_s;
    if (m_limits.keepalives)
        connect += u";keepalives=1;keepalives_idle=30;keepalives_interval=10;keepalives_count=3"_s;
    db.setConnectOptions(connect);
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        if (error)
            *error = errorText(db.lastError());
        return false;
    }
    forgetServerState();
    ++m_opened;
    m_lost = false;
    return true;
}

void SqlSession::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen()) {
        if (m_inTransaction && !m_serverEnded) {
            QSqlQuery q(db);
            q.exec(u"ROLLBACK"_s);
        }
        db.close();
    }
    forgetServerState();
}

void SqlSession::forgetServerState()
{
    m_inTransaction = false;
    m_failed = false;
    m_serverEnded = false;
    m_prepared.clear();
    m_use.clear();
    m_toDeallocate.clear();
}

bool SqlSession::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && database().isOpen();
}

bool SqlSession::connectionBad() const
{
    if (!isOpen())
        return true;
    const QVariant handle = database().driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "PGconn*") == 0) {
        PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
        return !conn || PQstatus(conn) == CONNECTION_BAD;
    }
    return false;
}

void SqlSession::connectionLost(const DbError &error, bool duringCommit)
{
    forgetServerState();
    m_lost = true;
    QString message = duringCommit ? ConnectionLostOnCommitMessage() : ConnectionLostMessage();
    if (m_reconnect) {
        const ConnectionParams params = m_params;
        if (open(params)) {
            if (!duringCommit)
                message = ConnectionReopenedMessage();
        }
        ShowWarning(message);
    }
    throw DbError(message, error.databaseText(), error.sqlState());
}

void SqlSession::failedTransaction() const
{
    throw DbError(u"本事务中已有语句出错，只能回滚："_s + m_failure, m_failureText, m_failureState);
}

void SqlSession::begin()
{
    if (m_inTransaction || m_mode == Mode::AutoCommit)
        return;
    runRaw(u"BEGIN"_s);
    m_inTransaction = true;
    m_failed = false;
    m_serverEnded = false;
}

void SqlSession::commit()
{
    if (!m_inTransaction)
        return;
    if (m_failed) {
        // The server would answer the COMMIT of a failed transaction with a rollback
        // and no error; say it, and stay failed until the caller rolls back.
        if (!m_serverEnded) {
            m_serverEnded = true;
            try {
                runRaw(u"ROLLBACK"_s);
            } catch (const DbError &) {
                // A lost connection has ended the transaction as well.
            }
        }
        failedTransaction();
    }
    m_inTransaction = false; // a failed COMMIT ends the transaction too
    // Refused by a server that is still there: nothing was saved.
    if (const std::optional<DbError> refused = runCommitStep(u"COMMIT"_s))
        throw *refused;
}

std::optional<DbError> SqlSession::runCommitStep(const QString &sql)
{
    QSqlQuery q(database());
    if (q.exec(sql))
        return std::nullopt;
    const DbError e = errorOf(q.lastError());
    q = QSqlQuery();
    // With the connection gone nobody here can tell whether the commit holds.
    if (connectionBad())
        connectionLost(e, true);
    return e;
}

void SqlSession::commitReleasingLocks()
{
    if (!m_inTransaction)
        return;
    if (!m_failed)
        exec(u"set local synchronous_commit = off"_s);
    commit();
    // The server's own transaction, synchronous: a record written and committed after
    // the commit above reaches the disk only together with it. Any refusal but a lost
    // connection leaves the commit standing; the server writes it to disk by itself
    // within a moment.
    runCommitStep(u"select pg_logical_emit_message(true, 'wz', 'commit')"_s);
}

void SqlSession::rollback()
{
    if (!m_inTransaction)
        return;
    const bool ended = m_serverEnded;
    m_inTransaction = false;
    m_failed = false;
    m_serverEnded = false;
    if (!ended)
        runRaw(u"ROLLBACK"_s);
}

QSqlQuery SqlSession::exec(const QString &sql, const QVariantList &params, Plan plan)
{
    return run(sql, params, m_mode == Mode::NoAutoCommit, plan);
}

QSqlQuery SqlSession::select(const QString &sql, const QVariantList &params, Plan plan)
{
    return run(sql, params, false, plan);
}

QVariant SqlSession::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = select(sql, params);
    if (!q.next())
        return {};
    return q.value(0);
}

QSqlQuery SqlSession::selectRecoverable(const QString &sql, const QVariantList &params, Plan plan)
{
    if (!m_inTransaction)
        return select(sql, params, plan);
    QSqlQuery result;
    recoverable([&] { result = select(sql, params, plan); });
    return result;
}

void SqlSession::recoverable(const std::function<void()> &work)
{
    if (!isOpen())
        throw DbError(u"数据库连接未打开"_s);
    if (m_failed)
        failedTransaction();
    if (m_mode == Mode::NoAutoCommit)
        begin();
    if (!m_inTransaction) {
        work();
        return;
    }
    runRaw(u"SAVEPOINT "_s + kRecoverable);
    try {
        work();
    } catch (const DbError &) {
        if (m_inTransaction && !m_serverEnded) {
            runRaw(u"ROLLBACK TO SAVEPOINT "_s + kRecoverable);
            runRaw(u"RELEASE SAVEPOINT "_s + kRecoverable);
            m_failed = false;
        }
        throw;
    }
    runRaw(u"RELEASE SAVEPOINT "_s + kRecoverable);
}

QString SqlSession::transactionControlWord(const QString &sql)
{
    QString word = sql.trimmed();
    if (word.endsWith(u';'))
        word.chop(1);
    word = word.trimmed().toLower();
    if (word == u"commit"_s || word == u"rollback"_s)
        return word;
    return {};
}

QVariant SqlSession::bindable(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return v;
}

bool SqlSession::isPlainName(const QString &name)
{
    static const QRegularExpression re(u"^[A-Za-z_][A-Za-z0-9_]{0,62}$"_s);
    return re.match(name).hasMatch();
}

QString SqlSession::literal(const QVariant &value)
{
    const QVariant v = bindable(value);
    if (!v.isValid() || v.isNull())
        return u"NULL"_s;
    QString text;
    switch (v.typeId()) {
    case QMetaType::Bool:
        text = v.toBool() ? u"true"_s : u"false"_s;
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d))
            text = u"NaN"_s;
        else if (std::isinf(d))
            text = d > 0 ? u"Infinity"_s : u"-Infinity"_s;
        else
            text = QString::number(d, 'g', 17);
        break;
    }
    case QMetaType::QDate:
        text = v.toDate().toString(Qt::ISODate);
        break;
    case QMetaType::QTime:
        text = v.toTime().toString(Qt::ISODateWithMs);
        break;
    case QMetaType::QDateTime:
        text = v.toDateTime().toString(Qt::ISODateWithMs);
        break;
    case QMetaType::QByteArray: {
        // bytea in its hex form.
        text = u"\\x"_s + QString::fromLatin1(v.toByteArray().toHex());
        break;
    }
    default:
        text = v.toString();
        break;
    }
    text.replace(u'\'', u"''"_s);
    return u'\'' + text + u'\'';
}

QString SqlSession::replacePlaceholders(const QString &sql,
                                        const std::function<QString(int)> &replacement,
                                        int *count, bool *several)
{
    if (several)
        *several = false;
    bool ended = false;
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    auto later = [&] {
        if (ended && several)
            *several = true;
    };
    for (const SqlSegment &segment : SplitSqlSegments(sql)) {
        if (segment.kind != SqlSegment::Kind::Code) {
            if (segment.kind != SqlSegment::Kind::Comment)
                later();
            out += QStringView(sql).mid(segment.begin, segment.end - segment.begin);
            continue;
        }
        for (qsizetype i = segment.begin; i < segment.end; ++i) {
            const QChar c = sql.at(i);
            if (c == u'?') {
                later();
                out += replacement(n++);
                continue;
            }
            if (c == u';')
                ended = true;
            else if (!c.isSpace())
                later();
            out += c;
        }
    }
    if (count)
        *count = n;
    return out;
}

QString SqlSession::withValues(const QString &sql, const QVariantList &params)
{
    if (params.isEmpty())
        return sql;
    int count = 0;
    const QString text = replacePlaceholders(sql, [&](int n) -> QString {
        return n < params.size() ? literal(params.at(n)) : u"NULL"_s;
    }, &count);
    if (count != params.size())
        throw DbError(u"语句的参数个数不符"_s, sql);
    return text;
}

QString StoredStatementRefusedMessage()
{
    return u"只能执行一条查询语句"_s;
}

void SqlSession::setStoredTextOnly(int timeoutMs)
{
    m_storedTextTimeoutMs = std::max(1, timeoutMs);
}

QSqlQuery SqlSession::selectStored(const QString &sql, const QVariantList &params, int timeoutMs)
{
    if (!isOpen())
        throw DbError(u"数据库连接未打开"_s);
    const QString text = withValues(sql, params);
    // Checked on the very text the server gets: one query, nothing after it. The server
    // parses it as one statement in any case; this refuses the rest before it is sent.
    const std::optional<QString> statement = SingleSqlStatement(text);
    if (!statement || !IsSqlQuery(*statement))
        throw DbError(StoredStatementRefusedMessage(), sql);
    if (m_failed)
        failedTransaction();
    if (m_inTransaction) {
        try {
            return asCalled(runParsedOnce(*statement), sql, params);
        } catch (const DbError &e) {
            if (m_inTransaction) {
                m_failed = true;
                m_failure = e.message();
                m_failureText = e.databaseText();
                m_failureState = e.sqlState();
            }
            throw;
        }
    }
    const int limit = timeoutMs > 0 ? timeoutMs
        : m_storedTextTimeoutMs > 0  ? m_storedTextTimeoutMs
                                     : kStoredTextTimeoutMs;
    runRaw(u"BEGIN READ ONLY"_s);
    try {
        runRaw(u"SET LOCAL statement_timeout = "_s + QString::number(limit));
        QSqlQuery q = runParsedOnce(*statement);
        runRaw(u"ROLLBACK"_s);
        return asCalled(std::move(q), sql, params);
    } catch (const DbError &) {
        if (!connectionBad()) {
            QSqlQuery undo(database());
            undo.exec(u"ROLLBACK"_s);
            undo = QSqlQuery();
            try {
                deallocatePending();
            } catch (const DbError &) {
                // Tried again before the next statement.
            }
        }
        throw;
    }
}

QSqlQuery SqlSession::runParsedOnce(const QString &statement)
{
    deallocatePending();
    // The driver's handle: the connection, whose type Qt names by its struct.
    const QVariant handle = database().driver()->handle();
    PGconn *conn = nullptr;
    if (handle.isValid()
        && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        conn = *static_cast<PGconn *const *>(handle.constData());
    if (!conn)
        throw DbError(u"数据库连接未打开"_s);
    // Parsed through the extended protocol (a Parse message holds one statement, the
    // server refuses a second one), then executed by the driver, so that its rows and
    // their types come back as those of every other statement.
    const QString name = u"wz_t"_s + QString::number(++m_nextStatement);
    const QByteArray text = statement.toUtf8();
    PGresult *parsed = PQprepare(conn, name.toLatin1().constData(), text.constData(), 0, nullptr);
    if (!parsed || PQresultStatus(parsed) != PGRES_COMMAND_OK) {
        const QString error = QString::fromUtf8(parsed ? PQresultErrorMessage(parsed)
                                                       : PQerrorMessage(conn))
                                  .trimmed();
        const QString state = parsed ? QString::fromLatin1(PQresultErrorField(parsed, PG_DIAG_SQLSTATE))
                                     : QString();
        PQclear(parsed);
        const DbError e(error, error, state);
        if (connectionBad())
            connectionLost(e, false);
        throw e;
    }
    PQclear(parsed);
    m_toDeallocate << name;
    QSqlQuery q = runRaw(u"EXECUTE "_s + name);
    deallocatePending();
    return q;
}

QSqlQuery SqlSession::run(const QString &sql, const QVariantList &params, bool startTransaction,
                          Plan plan)
{
    // A connection that could not be opened again when it was lost is tried once more.
    if (!isOpen() && m_lost && m_reconnect)
        open(m_params);
    if (!isOpen())
        throw DbError(u"数据库连接未打开"_s);
    if (m_storedTextTimeoutMs > 0)
        return selectStored(sql, params);
    const QString word = transactionControlWord(sql);
    if (!word.isEmpty()) {
        runControl(word);
        return QSqlQuery(database());
    }
    if (m_failed)
        failedTransaction();
    bool opened = false;
    if (startTransaction && !m_inTransaction) {
        begin();
        opened = true;
    }
    try {
        return execute(sql, params, plan);
    } catch (const DbError &e) {
        if (!m_inTransaction)
            throw;
        if (opened) {
            // Nothing else is in the transaction this statement opened: it just ends.
            try {
                rollback();
            } catch (const DbError &) {
                // A lost connection has ended it as well.
            }
            throw;
        }
        m_failed = true;
        m_failure = e.message();
        m_failureText = e.databaseText();
        m_failureState = e.sqlState();
        throw;
    }
}

QString SqlSession::customPlans(const QString &sql)
{
    return hasCustomPlans(sql) ? sql : kCustomPlansMark + sql;
}

bool SqlSession::hasCustomPlans(const QString &sql)
{
    return sql.contains(kCustomPlansMark);
}

QSqlQuery SqlSession::execute(const QString &sql, const QVariantList &params, Plan plan)
{
    if (plan == Plan::Once || !preparable(sql)) {
        const QString text = withValues(sql, params);
        return asCalled(runRaw(text), sql, params);
    }
    // Without values every plan is the same: there is nothing to plan for.
    if (params.isEmpty() || !hasCustomPlans(sql))
        return executePrepared(sql, params);
    const quint64 connection = m_opened;
    runRaw(u"set plan_cache_mode = force_custom_plan"_s);
    try {
        QSqlQuery q = executePrepared(sql, params);
        runRaw(u"reset plan_cache_mode"_s);
        return q;
    } catch (const DbError &) {
        // Inside a transaction the failed statement failed it, and its rollback (or that
        // of the savepoint of a recoverable step) takes the setting back as well. A
        // connection opened anew has its default.
        if (!m_inTransaction && connection == m_opened && !connectionBad()) {
            try {
                runRaw(u"reset plan_cache_mode"_s);
            } catch (const DbError &) {
                // The failure of the statement is the one to report.
            }
        }
        throw;
    }
}

QSqlQuery SqlSession::executePrepared(const QString &sql, const QVariantList &params)
{
    for (int attempt = 0;; ++attempt) {
        const QString name = preparedName(sql, int(params.size()));
        if (name.isEmpty())
            break;
        QString text = u"EXECUTE "_s + name;
        if (!params.isEmpty()) {
            QStringList values;
            values.reserve(params.size());
            for (const QVariant &v : params)
                values << literal(v);
            text += u'(' + values.join(u',') + u')';
        }
        try {
            return asCalled(runRaw(text), sql, params);
        } catch (const DbError &e) {
            if (e.sqlState() != kCachedPlanChanged)
                throw;
            // A view or table changed its columns while the statement stayed
            // prepared: prepare it afresh; run it again when nothing else is lost.
            forgetPrepared(sql);
            if (attempt > 0 || m_inTransaction)
                throw;
        }
    }
    // A script of several statements runs as it is.
    return asCalled(runRaw(withValues(sql, params)), sql, params);
}

QString SqlSession::preparedName(const QString &sql, int paramCount)
{
    const auto found = m_prepared.find(sql);
    if (found != m_prepared.end()) {
        m_use.splice(m_use.begin(), m_use, found->second.use);
        return found->second.name;
    }
    deallocatePending();
    int count = 0;
    bool several = false;
    const QString numbered = replacePlaceholders(
        sql, [](int n) -> QString { return u"$"_s + QString::number(n + 1); }, &count, &several);
    if (count != paramCount)
        throw DbError(u"语句的参数个数不符"_s, sql);
    if (several)
        return {}; // a script of several statements runs as it is
    const QString name = u"wz_s"_s + QString::number(++m_nextStatement);
    runRaw(u"PREPARE "_s + name + u" AS "_s + numbered);
    if (int(m_prepared.size()) >= kStatementCacheSize) {
        const QString oldest = m_use.back();
        forgetPrepared(oldest);
    }
    m_use.push_front(sql);
    m_prepared.emplace(sql, Prepared{name, m_use.begin()});
    return name;
}

void SqlSession::forgetPrepared(const QString &sql)
{
    const auto found = m_prepared.find(sql);
    if (found == m_prepared.end())
        return;
    m_toDeallocate << found->second.name;
    m_use.erase(found->second.use);
    m_prepared.erase(found);
}

void SqlSession::deallocatePending()
{
    // Not inside a failed transaction, where the server takes nothing but a rollback.
    while (!m_toDeallocate.isEmpty() && !m_failed) {
        const QString name = m_toDeallocate.takeFirst();
        runRaw(u"DEALLOCATE "_s + name);
    }
}

QSqlQuery SqlSession::runRaw(const QString &sql)
{
    QSqlQuery q(database());
    if (q.exec(sql))
        return q;
    const DbError e = errorOf(q.lastError());
    q = QSqlQuery();
    if (connectionBad())
        connectionLost(e, false);
    throw e;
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
    // A commit that throws because a statement failed leaves the transaction to be
    // rolled back here when the object ends; one the server refused has ended it.
    m_session.commit();
    m_done = true;
}

void Transaction::commitReleasingLocks()
{
    m_session.commitReleasingLocks();
    m_done = true;
}

void Transaction::rollback()
{
    m_done = true;
    m_session.rollback();
}
