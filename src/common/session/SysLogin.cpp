#include "common/session/SysLogin.h"

#include "common/platform/AppExit.h"
#include "common/session/Credentials.h"
#include "common/session/DeploymentSettings.h"
#include "common/text/IniFile.h"
#include "common/session/LoginIni.h"
#include "common/platform/NetworkInfo.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"

using namespace Qt::StringLiterals;

namespace {

// The database session as the session list records it.
struct BackendSession
{
    qint64 sid = 0;
    qint64 serial = 0;
    QString program;
};

// The backend's pid stands for the session id and its start time for the serial
// number: together they tell one session from a later one that got the same pid.
BackendSession readBackendSession(SqlSession &db)
{
    QSqlQuery q = db.select(u"select pg_backend_pid() as SID,"
                            " extract(epoch from backend_start)::bigint as serial,"
                            " application_name as PROGRAM"
                            " from pg_stat_activity where pid = pg_backend_pid()"_s);
    if (!q.next())
        throw DbError(u"no row for the own session in pg_stat_activity"_s);
    BackendSession s;
    s.sid = q.value(0).toLongLong();
    s.serial = q.value(1).toLongLong();
    s.program = q.value(2).toString().trimmed();
    return s;
}

// One row of the session list, stamped once from the server clock so that date and
// time never straddle midnight. Returns the statement for RETURNING readers.
QSqlQuery insertSessionRow(SqlSession &db, const QString &table, const QString &sysCode,
                           const BackendSession &backend, const QString &caption,
                           const QString &note, const QString &returning = {})
{
    QString sql = u" Insert into "_s + table
        + u"(IP0000,XTDM00,PROGRAM,SID000,serial,LJRQ00,LJSJ00,BZ0000) "
          "select ?, ?, ?, ?, ?, to_char(c.t, 'YYYYMMDD'), to_char(c.t, 'HH24:MI:SS'), ?"
          " from (select clock_timestamp() as t) c"_s;
    if (!returning.isEmpty())
        sql += u" returning "_s + returning;
    return db.exec(sql,
                   {GetLocalIP(), sysCode, QString(backend.program + u'+' + caption.trimmed()),
                    backend.sid, backend.serial, note});
}

// A user name comes in any letter case ("vj_Hospital" in Login.INI); roles are named
// unquoted, so the server keeps them in lower case: the role of a user name is its
// lower-case form.
QString roleName(const QString &userName)
{
    return userName.trimmed().toLower();
}

void failBox(const QString &caption, const QString &text)
{
    presenter().messageBox(caption, text, Presenter::Icon::Error);
}

struct FirstStageAccount
{
    QString user;
    QString password;
};

// FirstLogin.INI keeps both values in the stored-credential format; a key that is not
// there means the deployment's default account.
FirstStageAccount readFirstStageAccount()
{
    const IniFile ini(session().ProgramDir + u"FirstLogin.INI"_s);
    FirstStageAccount a {deployment().DefaultFirstUser, deployment().DefaultFirstPassword};
    if (ini.hasKey(u"MAIN"_s, u"FirstName"_s))
        a.user = DecodeCredential(ini.readString(u"MAIN"_s, u"FirstName"_s)).value;
    if (ini.hasKey(u"MAIN"_s, u"FirstPass"_s))
        a.password = DecodeCredential(ini.readString(u"MAIN"_s, u"FirstPass"_s)).value;
    return a;
}

// The main schema's password as XT_DBMS00 holds it. Older databases have only the
// old-format column SJKMM0; there the same read names it SJKKL0.
bool readMainPassword(SqlSession &database1, const QString &mainUser, QString *password,
                      QString *error)
{
    const QVariantList key {mainUser.trimmed().toUpper()};
    bool oldFormat = false;
    QSqlQuery q;
    try {
        q = database1.select(u"Select SJKMM0,SJKKL0 from XT_DBMS00"
                             " where SYZT00='1' and Upper(SJKYH0)=?"_s,
                             key);
    } catch (const DbError &) {
        try {
            q = database1.select(u"Select SJKMM0 SJKKL0 from XT_DBMS00"
                                 " where SYZT00='1' and Upper(SJKYH0)=?"_s,
                                 key);
            oldFormat = true;
        } catch (const DbError &e) {
            *error = e.serverTextOrMessage();
            return false;
        }
    }
    password->clear();
    if (!q.next())
        return true; // no row: the main stage reports the empty password
    QString stored = q.value(u"SJKKL0"_s).toString().trimmed();
    if (!oldFormat && stored.isEmpty()) {
        oldFormat = true;
        stored = q.value(u"SJKMM0"_s).toString().trimmed();
    }
    *password = oldFormat ? DecodeOldCredential(stored) : DecodeCredential(stored).value;
    return true;
}

// Rolls back what the session holds; a failure means the session is gone, with
// nothing left to undo.
void rollBackQuietly(SqlSession &db)
{
    try {
        db.exec(u"RollBack"_s);
    } catch (const DbError &) {
    }
}

// Clearing the session list is a side job of logging in: a failure must not stop
// the login.
void purgeSessionListQuietly(SqlSession &dbHis, const QString &timeText)
{
    if (!SessionListPurgeDue(timeText))
        return;
    try {
        PurgeSessionList(dbHis);
    } catch (const DbError &) {
        rollBackQuietly(dbHis);
    }
}

} // namespace

bool ConnectDatabases(SqlSession &database1, SqlSession &dbHis, const QString &password,
                      const QString &userCode, const QString &caption, const QString &sysCode)
{
    // The password is checked by VerifyUser; nothing of it goes into the session list.
    Q_UNUSED(password);
    // Step 1: the file is read afresh, a database switch may have changed it.
    const LoginIniValues ini = readLoginIni(loginIniPath(), deployment().DefaultServerName);
    const QString mainUser = ini.USERNAME.trimmed();
    ConnectionParams server;
    const bool serverOk = ConnectionParams::parseServerName(ini.SERVERNAME, &server);

    // Steps 2 and 3: the first stage.
    const FirstStageAccount first = readFirstStageAccount();
    database1.close();
    dbHis.close();
    {
        ConnectionParams p = server;
        p.user = roleName(first.user);
        p.password = first.password;
        // An empty password would let libpq look for one elsewhere (PGPASSWORD, .pgpass).
        if (!serverOk || p.user.isEmpty() || p.password.isEmpty() || !database1.open(p)) {
            failBox(caption, u"第一次连接数据库失败！"_s);
            requestApplicationExit();
            return false;
        }
    }

    // Step 4. The note names the account and the user; it never carries anything
    // derived from the password.
    QString note = first.user + u'@' + userCode + u':';

    // Step 5.
    BackendSession firstSession;
    try {
        firstSession = readBackendSession(database1);
    } catch (const DbError &) {
        database1.close();
        failBox(caption, u"意外错误，请查询网络是否正常！"_s);
        requestApplicationExit();
        return false;
    }

    // Step 6: the first-stage account may insert into the main schema's list, nothing more.
    try {
        // Schema users are plain identifiers; anything else never reaches a statement.
        if (!SqlSession::isPlainName(mainUser))
            throw DbError(u"invalid schema user"_s);
        insertSessionRow(database1, mainUser + u".XT_XTLJ00"_s, sysCode, firstSession, caption,
                         note);
        database1.exec(u"Commit"_s);
    } catch (const DbError &) {
        rollBackQuietly(database1);
        database1.close();
        failBox(caption,
                u"用户"_s + first.user + u" 对"_s + mainUser
                    + u".XT_XTLJ00 没有Insert权限，请系统管理员赋权！"_s);
        requestApplicationExit();
        return false;
    }

    // Steps 7 and 8.
    QString mainPassword;
    QString readError;
    if (!readMainPassword(database1, mainUser, &mainPassword, &readError)) {
        database1.close();
        failBox(caption, u"无法打开表XT_DBMS00!"_s + readError);
        requestApplicationExit();
        return false;
    }

    // Step 9: the main stage; the first stage has done its work either way.
    {
        ConnectionParams p = server;
        p.user = roleName(mainUser);
        p.password = mainPassword;
        QString error;
        const bool opened = !p.password.isEmpty() && dbHis.open(p, &error);
        database1.close();
        if (!opened) {
            if (error.isEmpty())
                error = u"no password supplied for "_s + mainUser;
            failBox(caption, u"数据库连接失败！"_s + error);
            requestApplicationExit();
            return false;
        }
    }

    // Step 10: the staff member, unless this is the probe.
    if (userCode == u"0"_s) {
        note = mainUser + u"@0:0"_s;
    } else {
        try {
            const QVariant staff
                = dbHis.scalar(u"select YGBH00 from BM_YGBM00"
                               " where upper(XKH000) = upper(?) and CZBZ00 = '1'"_s,
                               {userCode});
            if (!staff.isValid()) {
                dbHis.close();
                return false;
            }
        } catch (const DbError &) {
            dbHis.close();
            failBox(caption, u"无法连接数据库！"_s);
            requestApplicationExit();
            return false;
        }
        note = mainUser + u'@' + userCode + u':';
    }

    // Step 11.
    BackendSession mainSession;
    try {
        mainSession = readBackendSession(dbHis);
    } catch (const DbError &) {
        dbHis.close();
        failBox(caption, u"意外错误，请查询网络是否正常！"_s);
        requestApplicationExit();
        return false;
    }

    // Step 12: without a message, as the session list is the program's own business.
    QString writtenAt;
    try {
        QSqlQuery q = insertSessionRow(dbHis, u"XT_XTLJ00"_s, sysCode, mainSession, caption, note,
                                       u"LJSJ00"_s);
        if (q.next())
            writtenAt = q.value(0).toString();
        dbHis.exec(u"Commit"_s);
    } catch (const DbError &) {
        rollBackQuietly(dbHis);
        requestApplicationExit();
        return false;
    }

    purgeSessionListQuietly(dbHis, writtenAt);
    return true;
}

qint64 LoginAndVerify(SqlSession &database1, SqlSession &dbHis, const QString &password,
                      const QString &loginCode, const QString &caption, const QString &sysCode)
{
    if (!ConnectDatabases(database1, dbHis, password, loginCode, caption, sysCode))
        return -2;
    const qint64 result = VerifyUser(dbHis, sysCode, loginCode, caption, password);
    if (result < 1 && loginCode != u"0"_s)
        dbHis.close();
    return result;
}

qint64 LoginAndVerify(TfrmDB &dm, const QString &password, const QString &loginCode,
                      const QString &caption, const QString &sysCode)
{
    return LoginAndVerify(dm.Database1(), dm.dbHis(), password, loginCode, caption, sysCode);
}

bool SessionListPurgeDue(const QString &timeText)
{
    if (timeText.size() < 8)
        return false;
    const QStringView hour = QStringView(timeText).left(2);
    if (hour == u"07" || hour == u"08" || hour == u"13" || hour == u"14")
        return false;
    const QChar last = timeText.at(7);
    return last == u'0' || last == u'3' || last == u'6';
}

int PurgeSessionList(SqlSession &dbHis)
{
    QSqlQuery q = dbHis.exec(u"delete from XT_XTLJ00 where ctid in (select ctid from XT_XTLJ00"
                             " where LJRQ00 <= to_char(clock_timestamp() - interval '3 days',"
                             " 'YYYYMMDD') limit 500)"_s);
    const int deleted = q.numRowsAffected();
    dbHis.exec(u"Commit"_s);
    return deleted;
}
