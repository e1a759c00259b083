#pragma once

#include "common/db/SqlSession.h"

#include <QObject>
#include <QSqlQuery>
#include <memory>

// The data module: the program's two database connections and its two shared
// queries. "HIS_DB" is the main session (nothing is committed until "Commit");
// "LOGIN" the first-stage session, open only while a login connects, committing
// every statement by itself.
class TfrmDB : public QObject
{
    Q_OBJECT
public:
    // suffix tells the connections of several data modules in one process apart.
    explicit TfrmDB(const QString &suffix = {}, QObject *parent = nullptr);
    ~TfrmDB() override;

    SqlSession &dbHis() { return *m_dbHis; }
    SqlSession &Database1() { return *m_database1; }
    // The session that statements kept in the database (print templates, reports) run
    // on, apart from dbHis: the report role on dbHis's server and database (see
    // ReportConnectionParams), with the main session's limits, every statement of it run
    // as stored text (SqlSession::setStoredTextOnly): lookups over stored choice
    // statements too. Opened at first use and again after dbHis moved to another
    // database. Throws DbError when it cannot be opened.
    SqlSession &reportDb();

    // Pinyin and wubi initials of hz, lower case (SP_WZ_GETPYWB on dbHis). width > 0
    // cuts both to that many characters, the width of the column they are stored in.
    // A text without any known character gives two empty texts. Returns false, with
    // both emptied, when the database refused the call.
    bool GetPyWb(const QString &hz, QString *py, QString *wb, int width = 0);

    // The next 12-character document number of the series tableName ("WZ_RCK000", or
    // "WZ_RCK000_" + storeroom), ioFlag "1" in or "2" out (SF_WZ_GETDJH). It is drawn
    // inside the current transaction of dbHis, which it opens when none is open, and
    // given back when that transaction rolls back; until then other sessions drawing
    // from the same series wait. Throws DbError.
    QString getDocumentNumber(const QString &tableName, const QString &ioFlag);
    // The series the stock documents of storeroom are numbered in: one per storeroom
    // when perStoreroomFlag (WZ_DJHSFACKFL) is "Y", else one for all storerooms.
    static QString stockDocumentSeries(const QString &perStoreroomFlag, qint64 storeroom);
    // WZ_DJHSFACKFL as the database reads it (SF_WZ_DJHSFACKFL), "Y" or "N": the one
    // reading of the switch, shared with the documents the database numbers itself
    // (receipts, reversals, plan transfers), so that all documents of a storeroom are
    // numbered in one series. Throws DbError.
    static QString numbersPerStoreroom(SqlSession &db);
    // Has the header docId (WZ_RCK000, written without a number in the current
    // transaction of dbHis) numbered by the commit of that transaction, from the series
    // tableName with ioFlag: the series is held only from the commit on, never while this
    // workstation still sends statements, and a transaction that rolls back draws none.
    // Commit it with commitReleasingLocks. Throws DbError.
    void numberAtCommit(qint64 docId, const QString &tableName, const QString &ioFlag);
    // The number the commit gave docId; an empty text when it cannot be read (the
    // document is saved all the same).
    QString committedNumber(qint64 docId);

    // Posts the confirmed stock-in docId to the stock batches of storeId (SP_WZ_RKDTJ0):
    // every line when lineId is 0, else that line; userId is the confirming staff id,
    // flag "0". It runs in the current transaction of dbHis, which it opens when none is
    // open; the caller commits, or rolls back on an error. Throws DbError whose message
    // is the procedure's own text ("物资【...】库存不足，不能退货！") and whose database
    // text is the server's full report. Returns the number of lines posted.
    int postStockIn(qint64 docId, qint64 lineId, qint64 userId, qint64 storeId,
                    const QString &flag = QStringLiteral("0"));

    // The shared scratch queries: the helpers leave their last result here.
    QSqlQuery qrycmd;
    QSqlQuery qrygeneral;

private:
    std::unique_ptr<SqlSession> m_dbHis;
    std::unique_ptr<SqlSession> m_database1;
    std::unique_ptr<SqlSession> m_report;
};

// Where the report role connects: the server and database of main, the role named by
// Deployment.INI [DATABASE] REPORTUSER, and its password as XT_DBMS00 keeps it (read
// through main, in the stored-credential format). Throws DbError when there is none.
ConnectionParams ReportConnectionParams(SqlSession &main);
// The same for the report work role ([DATABASE] REPORTWORKUSER), which the functions of
// integrated reports and their pre-processing run as.
ConnectionParams ReportWorkConnectionParams(SqlSession &main);

// The message a procedure or trigger raised, without the server's severity label,
// context lines and error code: what the user is shown, while the whole report goes to
// the details.
QString RaisedMessage(const QString &databaseText);

// The one data module of the program, created by the start-up before any database work.
extern TfrmDB *frmDB;
// The main session of frmDB; throws DbError when there is no data module.
SqlSession &hisDb();
