#pragma once

#include "common/DbError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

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

// One database session with the habits of the hospital system's original server:
// nothing is committed until "Commit", a transaction begins by itself at the first
// statement after a commit or rollback, and a failing statement undoes only itself
// (it runs under a savepoint), so the work before it stays and can still be committed.
//
// Every value goes in as a bound parameter ("?" placeholders); an empty text is bound
// as NULL, as the hospital system's server stores it. Numeric columns come back as
// text (high precision), never rounded through a double.
class SqlSession
{
public:
    enum class Mode { NoAutoCommit, AutoCommit };

    explicit SqlSession(QString connectionName, Mode mode = Mode::NoAutoCommit);
    ~SqlSession();
    SqlSession(const SqlSession &) = delete;
    SqlSession &operator=(const SqlSession &) = delete;

    const QString &connectionName() const { return m_connectionName; }
    QSqlDatabase database() const;
    Mode mode() const { return m_mode; }

    // Opens the session; on failure returns false with the server's text in *error.
    bool open(const ConnectionParams &params, QString *error = nullptr);
    void close();
    bool isOpen() const;
    const ConnectionParams &params() const { return m_params; }

    bool inTransaction() const { return m_inTransaction; }
    void begin();
    // A COMMIT that loses the connection leaves it open whether the server committed:
    // it throws DbError with ConnectionLostOnCommitMessage and the driver's text.
    void commit();
    void rollback();

    // Runs one statement. In NoAutoCommit mode it opens the transaction when none is
    // open. "Commit" and "RollBack" (any letter case) end the transaction instead.
    // Throws DbError when the statement fails; the transaction stays usable.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    // Runs a read. Outside a transaction it runs on its own and opens none; inside
    // one it sees the transaction's work and, when it fails, leaves it intact.
    QSqlQuery select(const QString &sql, const QVariantList &params = {});
    // The first column of the first row of a read, or an invalid QVariant for no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    // Runs work (statements of this session) under a savepoint of its own inside the
    // transaction, which it opens when none is open: when work throws DbError, what it
    // did is undone, the error is thrown on and the transaction goes on as before. For
    // the few steps a caller lets fail without giving up the whole transaction; every
    // other statement of a transaction counts for all of it.
    void recoverable(const std::function<void()> &work);

    // Returns "commit", "rollback" or an empty text for a statement text.
    static QString transactionControlWord(const QString &sql);
    // The value to bind for v: an empty text becomes a NULL text.
    static QVariant bindable(const QVariant &v);
    // Whether name is a plain unquoted identifier (a letter or "_", then letters, digits
    // and "_", at most 63 characters, any letter case): the only kind of name, such as
    // a schema, that may go into a statement's text.
    static bool isPlainName(const QString &name);

private:
    QSqlQuery run(const QString &sql, const QVariantList &params, bool startTransaction);
    QSqlQuery runRaw(const QString &sql, const QVariantList &params);
    bool execInto(QSqlQuery &q, const QString &sql, const QVariantList &params, QString *error);
    void runControl(const QString &sql);

    QString m_connectionName;
    Mode m_mode;
    ConnectionParams m_params;
    bool m_inTransaction = false;
};

// "与数据库的连接中断，无法确定是否已保存，请刷新后查看！"
QString ConnectionLostOnCommitMessage();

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
    void rollback();

private:
    SqlSession &m_session;
    bool m_done = false;
};
