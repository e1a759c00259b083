/*
 * Holds the program's database sessions and the calls made on them for document numbers, stock
 * posting, initials and the report accounts. The main session is built with the module, the report
 * session at first use, with an account read through the main one. Calls that write or must keep a
 * lock use exec and so join the main session's transaction, which the caller ends; plain reads use
 * select. Other code reaches the main session through hisDb and the global frmDB.
 */
#include "common/db/UnitDB.h"

#include "common/session/Credentials.h"
#include "common/session/DeploymentSettings.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// The constructor does not set this; whoever creates the module does.
TfrmDB *frmDB = nullptr;

// "ERROR:  库存不足 (P0001)" followed by context lines becomes "库存不足". When nothing is left of the
// first line, the whole text is returned, so the user never gets an empty message in place of a
// real one.
QString RaisedMessage(const QString &databaseText)
{
    QString first = databaseText.section(u'\n', 0, 0).trimmed();
    static const QRegularExpression severity(
        u"^(ERROR|FATAL|PANIC|错误|致命错误)\\s*[:：]\\s*"_s);
    first.remove(severity);
    static const QRegularExpression code(u"\\s*\\([0-9A-Z]{5}\\)$"_s);
    first.remove(code);
    return first.isEmpty() ? databaseText : first;
}

// Neither session is opened here. Only the main one gets lock limits and reconnects by itself.
TfrmDB::TfrmDB(const QString &suffix, QObject *parent)
    : QObject(parent)
    , m_dbHis(std::make_unique<SqlSession>(u"HIS_DB"_s + suffix, SqlSession::Mode::NoAutoCommit))
    , m_database1(std::make_unique<SqlSession>(u"LOGIN"_s + suffix, SqlSession::Mode::AutoCommit))
{
    setObjectName(u"frmDB"_s);
    m_dbHis->setLimits(mainSessionLimits());
    m_dbHis->setReconnect(true);
}

// The session is reused while it is open and host, port and database still match those of the main
// one; the account is not compared. The object is made once and reopened later, so a reference
// handed out earlier still refers to it.
SqlSession &TfrmDB::reportDb()
{
    const ConnectionParams &main = m_dbHis->params();
    if (m_report && m_report->isOpen() && !m_report->lost()) {
        const ConnectionParams &p = m_report->params();
        if (p.host == main.host && p.port == main.port && p.database == main.database)
            return *m_report;
    }
    if (!m_report) {
        m_report = std::make_unique<SqlSession>(m_dbHis->connectionName() + u"_REPORT"_s,
                                                SqlSession::Mode::AutoCommit);
        // Everything on it is text kept in the database: each statement alone, read only,
        // rolled back and cut off after its time; locks waited for as on the main session.
        m_report->setLimits(mainSessionLimits());
        m_report->setStoredTextOnly();
    }
    QString error;
    if (!m_report->open(ReportConnectionParams(*m_dbHis), &error))
        throw DbError(u"报表数据库账户无法连接数据库"_s, error);
    return *m_report;
}

namespace {

// Host, port and database come from the main session, so the account works on the same data; only
// user and password are replaced.
ConnectionParams storedAccountParams(SqlSession &main, const QString &user)
{
    // Run under a savepoint when a transaction is open, so a failure here throws but leaves the
    // caller's transaction usable.
    QSqlQuery q = main.selectRecoverable(
        u"select trim(SJKKL0) from XT_DBMS00 where SYZT00 = '1' and upper(SJKYH0) = upper(?)"_s,
        {user});
    const QString stored = q.next() ? q.value(0).toString() : QString();
    ConnectionParams p = main.params();
    // PostgreSQL stores role names created without quotes in lower case and compares the login
    // name exactly.
    p.user = user.toLower();
    // Without this the main role's password would be sent for the other role.
    p.password.clear();
    if (!stored.isEmpty()) {
        try {
            p.password = DecodeCredential(stored).value;
        } catch (const CredentialError &) {
            // Unreadable: no password, which the server refuses.
        }
    }
    // One error covers a missing row, an empty column and a password that cannot be decoded.
    if (p.password.isEmpty())
        throw DbError(u"没有报表数据库账户%1的口令（XT_DBMS00）"_s.arg(user));
    return p;
}

} // namespace

ConnectionParams ReportConnectionParams(SqlSession &main)
{
    return storedAccountParams(main, deployment().ReportUser.trimmed());
}

ConnectionParams ReportWorkConnectionParams(SqlSession &main)
{
    return storedAccountParams(main, deployment().ReportWorkUser.trimmed());
}

TfrmDB::~TfrmDB()
{
    // Members are destroyed in reverse order, sessions before these queries, so the queries let go
    // of their connection here first.
    qrycmd = QSqlQuery();
    qrygeneral = QSqlQuery();
    // Another module may have become the global one; its pointer must stay.
    if (frmDB == this)
        frmDB = nullptr;
}

bool TfrmDB::GetPyWb(const QString &hz, QString *py, QString *wb, int width)
{
    // Emptied before the call so that each way of failing leaves no old value. Either pointer may
    // be null.
    if (py)
        py->clear();
    if (wb)
        wb->clear();
    try {
        QSqlQuery q = m_dbHis->select(u"select py, wb from SP_WZ_GETPYWB(?, ?)"_s,
                                      {hz, width > 0 ? width : 0});
        if (!q.next())
            return false;
        if (py)
            *py = q.value(0).toString();
        if (wb)
            *wb = q.value(1).toString();
        return true;
    } catch (const DbError &) {
        // The error stops here, but a transaction that was open still counts as failed and must be
        // rolled back.
        return false;
    }
}

QString TfrmDB::getDocumentNumber(const QString &tableName, const QString &ioFlag)
{
    // exec, not select: the counter row must stay locked in the caller's transaction.
    QSqlQuery q = m_dbHis->exec(u"select SF_WZ_GETDJH(?, ?)"_s, {tableName, ioFlag});
    if (!q.next())
        throw DbError(u"取单据号失败"_s);
    return q.value(0).toString();
}

// For storeroom 12, "Y" gives "WZ_RCK000_12"; anything else, a small "y" or an empty text
// included, gives the shared "WZ_RCK000".
QString TfrmDB::stockDocumentSeries(const QString &perStoreroomFlag, qint64 storeroom)
{
    return perStoreroomFlag.trimmed() == u"Y"_s ? u"WZ_RCK000_"_s + QString::number(storeroom)
                                                : u"WZ_RCK000"_s;
}

QString TfrmDB::numbersPerStoreroom(SqlSession &db)
{
    return db.scalar(u"select SF_WZ_DJHSFACKFL()"_s).toString();
}

// Only leaves a request row in the caller's transaction, so a rollback removes the request too.
void TfrmDB::numberAtCommit(qint64 docId, const QString &tableName, const QString &ioFlag)
{
    m_dbHis->exec(u"insert into WZ_DJHDQ0 (RCKID0, DJHLX0, CRKBZ0) values (?, ?, ?)"_s,
                  {docId, tableName, ioFlag});
}

// To be called after the commit, since the number is given there. No row, a NULL number and a
// failed read all give an empty text.
QString TfrmDB::committedNumber(qint64 docId)
{
    try {
        QSqlQuery q = m_dbHis->select(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s,
                                      {docId});
        return q.next() ? q.value(0).toString() : QString();
    } catch (const DbError &) {
        return {};
    }
}

int TfrmDB::postStockIn(qint64 docId, qint64 lineId, qint64 userId, qint64 storeId,
                        const QString &flag)
{
    try {
        QSqlQuery q = m_dbHis->exec(u"select * from SP_WZ_RKDTJ0(?, ?, ?, ?, ?)"_s,
                                    {docId, lineId, userId, storeId, flag});
        return q.next() ? q.value(0).toInt() : 0;
    } catch (const DbError &e) {
        // The session's own word (connection lost, transaction already failed) stays.
        if (e.message() != e.databaseText())
            throw;
        // Here the message is still the raw server report, so the raised line replaces it. The
        // SQLSTATE is passed on so that callers can still tell a lock timeout from a refusal.
        throw DbError(RaisedMessage(e.databaseText()), e.databaseText(), e.sqlState());
    }
}

SqlSession &hisDb()
{
    if (!frmDB)
        throw DbError(u"数据模块未创建"_s);
    return frmDB->dbHis();
}
