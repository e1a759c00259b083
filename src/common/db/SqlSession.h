#pragma once

#include "common/db/DbError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <list>
#include <optional>
#include <unordered_map>

// Where a connection goes: PostgreSQL reached by host (or socket folder), port and
// database name, with a role and its password.
struct ConnectionParams
{
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;

    // "host[:port]/database", the form of SERVERNAME in Login.INI. The host may be a
    // socket folder. Returns false when the text has no database part.
    static bool parseServerName(const QString &serverName, ConnectionParams *out);
    QString serverName() const;
};

// How long a session waits, and how it notices a server that went away.
struct SessionLimits
{
    // A lock another session holds is waited for at most this long (0: for ever);
    // the statement then fails with SQLSTATE 55P03 (DbError::isLockTimeout).
    int lockTimeoutMs = 0;
    // The server ends a session that sits inside a transaction without sending a
    // statement for this long (0: never), so a workstation stopped in the middle of a
    // save cannot hold its locks for longer. Kept below lockTimeoutMs, so that others
    // waiting for those locks get them before they give up.
    int idleInTransactionMs = 0;
    // TCP keepalives, so that a dead peer is noticed on an idle connection.
    bool keepalives = false;
};

// The limits of the program's main connection: a few seconds of waiting for a lock,
// a stopped workstation's transaction ended before that.
SessionLimits mainSessionLimits();

// One database session as the hospital system's programs expect it: nothing is
// committed until "Commit", and a transaction begins by itself at the first statement
// after a commit or rollback.
//
// A transaction is all or nothing: once a statement in it failed, every later
// statement and the commit throw until the transaction is rolled back (a Transaction
// object going out of scope, rollback(), or the text "RollBack"), so a caller that
// swallowed an error can never commit half of its work. A step that a caller lets fail
// and goes on from runs through recoverable(). The one exception: when the failing
// statement is the one that opened the transaction by itself, there is nothing to
// keep, and the transaction simply ends.
//
// Every value goes in as a parameter ("?" placeholders); an empty text is bound as
// NULL, since the hospital's programs store no empty text, only none. Statements are prepared once per
// connection and reused (a bounded cache keyed by the statement's text), so a statement
// that runs again costs one round trip. Numeric columns come back as text (high
// precision), never rounded through a double.
//
// When the server ends the connection (restart, network, a stopped workstation's
// transaction ended by the server), a session that may reconnect opens it again at
// once, tells the user that the operation was not saved, and the statement throws.
class SqlSession
{
public:
    enum class Mode { NoAutoCommit, AutoCommit };
    // Prepared: reused from the statement cache. Once: planned for these values only,
    // never prepared (the lookup's statements, whose best plan depends on the typed
    // text: a prepared statement's generic plan would not use the prefix index).
    // A Prepared statement marked with customPlans() stays in the cache, but each run of
    // it is planned for its own values.
    enum class Plan { Prepared, Once };

    explicit SqlSession(QString connectionName, Mode mode = Mode::NoAutoCommit);
    ~SqlSession();
    SqlSession(const SqlSession &) = delete;
    SqlSession &operator=(const SqlSession &) = delete;

    const QString &connectionName() const { return m_connectionName; }
    QSqlDatabase database() const;
    Mode mode() const { return m_mode; }

    // Limits of the session; they apply from the next open, and at once to an open
    // session.
    void setLimits(const SessionLimits &limits);
    const SessionLimits &limits() const { return m_limits; }
    // Whether a lost connection is opened again by itself (and the user told).
    void setReconnect(bool on) { m_reconnect = on; }

    // Opens the session; on failure returns false with the server's text in *error.
    bool open(const ConnectionParams &params, QString *error = nullptr);
    void close();
    bool isOpen() const;
    // Whether the server ended the connection and it was not opened again.
    bool lost() const { return m_lost; }
    const ConnectionParams &params() const { return m_params; }

    bool inTransaction() const { return m_inTransaction; }
    // Whether a statement of the open transaction failed: it can only be rolled back.
    bool transactionFailed() const { return m_failed; }
    void begin();
    // A COMMIT that loses the connection leaves it open whether the server committed:
    // it throws DbError with ConnectionLostOnCommitMessage and the driver's text. A
    // transaction in which a statement failed is rolled back and the commit throws.
    void commit();
    // Commits a transaction that holds a lock others queue on to its end, such as the
    // lock of a document number series: the commit lets the locks go as soon as it is
    // written, without waiting for the disk, and the call returns only once the commit
    // is on disk (a commit of its own that must reach the disk after it). Saves queued
    // on the lock need not wait for this one's disk write in turn; they share writes.
    // A server that stops in between loses this commit together with every later one
    // that saw it (numbers drawn after it among them), so no number is left out. Throws
    // as commit() does; a connection lost before the commit was on disk throws
    // ConnectionLostOnCommitMessage.
    void commitReleasingLocks();
    void rollback();

    // Runs one statement. In NoAutoCommit mode it opens the transaction when none is
    // open. "Commit" and "RollBack" (any letter case) end the transaction instead.
    // Throws DbError when the statement fails.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {}, Plan plan = Plan::Prepared);
    // Runs a read. Outside a transaction it runs on its own and opens none; inside
    // one it sees the transaction's work and belongs to it (a failing read fails the
    // transaction too).
    QSqlQuery select(const QString &sql, const QVariantList &params = {},
                     Plan plan = Plan::Prepared);
    // The first column of the first row of a read, or an invalid QVariant for no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // A read whose failure the caller swallows: inside a transaction it runs under a
    // savepoint of its own, so that failing leaves the transaction as it was.
    QSqlQuery selectRecoverable(const QString &sql, const QVariantList &params = {},
                                Plan plan = Plan::Prepared);

    // Runs a query that came from the database itself (a statement of a print template
    // or of a report), not from the program: refused (DbError) unless the text with its
    // values in place is exactly one query. The server gets it as one statement of the
    // extended protocol, which can never hold a second one whatever its text makes of
    // quotes and comments; it plans it for these values once. Inside a transaction the
    // caller began (on a session that does not commit by itself) it runs there; else in
    // a read-only transaction of its own, cut off after timeoutMs (0: the session's
    // stored-text limit, else kStoredTextTimeoutMs) and rolled back once its rows were
    // read, so that nothing it did (settings, locks of the transaction) outlives it.
    QSqlQuery selectStored(const QString &sql, const QVariantList &params = {}, int timeoutMs = 0);
    static constexpr int kStoredTextTimeoutMs = 60000;

    // Makes the session one that runs text kept in the database only (the report role's
    // session, on which lookups of stored statements run too): every statement of it,
    // select and exec alike, runs as selectStored runs one, outside a transaction of the
    // caller cut off after timeoutMs.
    void setStoredTextOnly(int timeoutMs = kStoredTextTimeoutMs);
    bool storedTextOnly() const { return m_storedTextTimeoutMs > 0; }

    // Runs work (statements of this session) under a savepoint of its own inside the
    // transaction, which it opens when none is open: when work throws DbError, what it
    // did is undone, the error is thrown on and the transaction goes on as before. For
    // the few steps a caller lets fail without giving up the whole transaction; every
    // other statement of a transaction counts for all of it.
    void recoverable(const std::function<void()> &work);

    // The statement marked as one whose best plan depends on its values: a "like ?"
    // whose pattern may be "%" (everything) or a long prefix, an optional filter
    // ("? = '%' or ..."), a range of dates that may be a day or five years. The server
    // settles a prepared statement on one generic plan after its fifth run, planned for
    // no values in particular: in it "like ?" looks selective and a range of dates
    // short, and a report over five years that took seconds took minutes from its sixth
    // run on. A marked statement is prepared and kept like any other, but every run is
    // planned for its values (the server's plan_cache_mode is force_custom_plan for
    // that run). The mark is a comment at the start of the text, so that it stays with
    // the statement wherever it goes (a grid's re-sorting, a cursor, a statement built
    // around it). See docs/transactions.md for the statements that carry it.
    static QString customPlans(const QString &sql);
    // Whether the text carries the mark of customPlans().
    static bool hasCustomPlans(const QString &sql);

    // Statements prepared on the server for this connection, at most kStatementCacheSize.
    int preparedCount() const { return int(m_prepared.size()); }
    static constexpr int kStatementCacheSize = 256;

    // Returns "commit", "rollback" or an empty text for a statement text.
    static QString transactionControlWord(const QString &sql);
    // The value to bind for v: an empty text becomes a NULL text.
    static QVariant bindable(const QVariant &v);
    // Whether name is a plain unquoted identifier (a letter or "_", then letters, digits
    // and "_", at most 63 characters, any letter case): the only kind of name, such as
    // a schema, that may go into a statement's text.
    static bool isPlainName(const QString &name);
    // A value as a quoted literal of unknown type, which the server reads as the type
    // the statement needs there, as it would a parameter: NULL, or the text between
    // single quotes with every quote doubled (the session runs with
    // standard_conforming_strings, so a backslash is an ordinary character).
    static QString literal(const QVariant &value);
    // The statement with each "?" outside quotes, quoted names and comments replaced
    // by replacement(n), n counting from 0; *count receives the number replaced, and
    // *several whether the text holds more than one statement (a ";" before its end).
    static QString replacePlaceholders(const QString &sql,
                                       const std::function<QString(int)> &replacement,
                                       int *count, bool *several = nullptr);

private:
    struct Prepared
    {
        QString name;
        std::list<QString>::iterator use;
    };

    QSqlQuery run(const QString &sql, const QVariantList &params, bool startTransaction,
                  Plan plan);
    QSqlQuery execute(const QString &sql, const QVariantList &params, Plan plan);
    QSqlQuery executePrepared(const QString &sql, const QVariantList &params);
    QString preparedName(const QString &sql, int paramCount);
    void forgetPrepared(const QString &sql);
    void deallocatePending();
    QSqlQuery runRaw(const QString &sql);
    // Runs one statement of stored text through the extended protocol: parsed by the
    // server as one prepared statement and executed, the statement deallocated after.
    QSqlQuery runParsedOnce(const QString &statement);
    // The statement with its values written in as literals; throws DbError when the
    // number of placeholders differs from that of the values.
    static QString withValues(const QString &sql, const QVariantList &params);
    // Runs a statement that ends a transaction or follows its commit: a connection lost
    // meanwhile throws ConnectionLostOnCommitMessage; any other refusal is returned.
    std::optional<DbError> runCommitStep(const QString &sql);
    void runControl(const QString &sql);
    [[noreturn]] void failedTransaction() const;
    [[noreturn]] void connectionLost(const DbError &error, bool duringCommit);
    bool connectionBad() const;
    void forgetServerState();

    QString m_connectionName;
    Mode m_mode;
    SessionLimits m_limits;
    bool m_reconnect = false;
    ConnectionParams m_params;
    bool m_lost = false; // the connection was lost and could not be opened again
    bool m_inTransaction = false;
    bool m_failed = false;
    bool m_serverEnded = false; // failed and already rolled back on the server
    QString m_failure;
    QString m_failureText;
    QString m_failureState;
    std::unordered_map<QString, Prepared> m_prepared;
    std::list<QString> m_use; // most recently used first
    QStringList m_toDeallocate;
    quint64 m_nextStatement = 0;
    int m_storedTextTimeoutMs = 0;
    quint64 m_opened = 0; // connections opened so far
};

// Why selectStored refused a statement.
QString StoredStatementRefusedMessage();
// "与数据库的连接中断，无法确定是否已保存，请刷新后查看！"
QString ConnectionLostOnCommitMessage();
// What the user is told when the connection was lost before the work was committed.
QString ConnectionReopenedMessage();
QString ConnectionLostMessage();

// Rolls the session's transaction back unless commit() was called: the one way a
// save, confirm or audit runs, all or nothing.
class Transaction
{
public:
    explicit Transaction(SqlSession &session);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    // SqlSession::commitReleasingLocks: for a save that holds a number series.
    void commitReleasingLocks();
    void rollback();

private:
    SqlSession &m_session;
    bool m_done = false;
};
