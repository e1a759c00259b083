/*
 * Opens and closes the database record of a login. RegisterSessionLog draws a number from a
 * sequence, inserts the row under it and leaves it in session().SessionLogId, by which
 * EndSessionLog later finds the row to stamp, so registration has to come first. LogoutSession
 * does that stamping, then releases the workstation and the counter, committing each step
 * separately so that a failure in one leaves the others standing.
 */
#include "common/session/SessionLog.h"

#include "common/platform/AppExit.h"
#include "common/db/DbError.h"
#include "common/session/LoginIni.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "common/platform/Workstation.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The note of the session list row that the connection wrote for this very backend.
// It keyed the row by the backend's process id and its start in whole seconds; the
// range below holds that second however the fraction was dropped.
QString sessionNote()
{
    // For a start at 100.7 seconds the range is 100 to 101, so a serial cut to 100 and one rounded
    // to 101 both match. The newest row comes first, with undated ones last.
    QSqlQuery q = hisDb().select(
        u"select left(concat(trim(l.IP0000), '#', l.SID000, ':', l.serial, '@',"
        " trim(l.PROGRAM)), 100)"
        " from XT_XTLJ00 l"
        " join pg_stat_activity a on a.pid = pg_backend_pid()"
        " where l.SID000 = a.pid"
        " and l.serial between floor(extract(epoch from a.backend_start))"
        " and ceil(extract(epoch from a.backend_start))"
        " order by l.LJRQ00 desc nulls last, l.LJSJ00 desc nulls last"
        " limit 1"_s);
    // Without a matching row the note is empty, and the login record is still written.
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

} // namespace

bool RegisterSessionLog()
{
    SessionValues &s = session();
    try {
        const QString sessionId =
            hisDb().scalar(u"select pg_backend_pid()::text"_s).toString().trimmed();
        // Drawn before the insert because the row needs it as its key. A sequence does not roll
        // back, so a failed insert leaves a gap in the numbers.
        s.SessionLogId = hisDb().scalar(u"select nextval('SQ_XT_XTRZ00_LSH000')"_s).toLongLong();
        const QString note = sessionNote();
        ExecSQLText(u"insert into XT_XTRZ00 (LSH000, YGBH00, DLJSJ0, XTDM00, JCID00, BZ0000, DLKS00)"
                    " values (?, ?, ?, ?, coalesce(?, ' '), ?, ?)"_s,
                    {s.SessionLogId, s.UserId, s.MachineName, s.SysCode, sessionId, note,
                     s.DeptId});
        ExecSQLText(u"Commit"_s);
    } catch (const DbError &e) {
        RollBackQuietly();
        // The database text is passed as detail only when it adds something to the message already
        // shown.
        const QString detail = e.databaseText() == e.message() ? QString() : e.databaseText();
        ShowErrorDialog(AppTitle(), u"系统登陆失败！"_s + e.message(), detail);
        requestApplicationExit();
        return false;
    }

    // The login record is committed by now, so a failed lookup only empties the hospital id and
    // the login still succeeds.
    try {
        const QVariant hospital =
            hisDb().scalar(u"select YYID00 from BM_BMBM00 where BMBH00 = ?"_s, {s.DeptId});
        s.DeptHospitalId = hospital.toString().trimmed();
    } catch (const DbError &) {
        s.DeptHospitalId.clear();
    }
    return true;
}

void EndSessionLog()
{
    try {
        // One clock reading for both columns, so that date and time agree at midnight.
        ExecSQLText(u"update XT_XTRZ00 set TCRQ00 = to_char(c.t, 'YYYYMMDD'),"
                    " TCSJ00 = to_char(c.t, 'HH24:MI:SS')"
                    " from (select sysdate() as t) c"
                    " where LSH000 = ?"_s,
                    {session().SessionLogId});
        ExecSQLText(u"Commit"_s);
    } catch (const DbError &) {
        RollBackQuietly();
    }
}

void LogoutSession()
{
    SessionValues &s = session();
    EndSessionLog();

    try {
        ExecSQLText(u"update XT_SQIPDZ set ZT0000 = '0' where JQBH00 = ?"_s, {s.MachineNo.trimmed()});
        ExecSQLText(u"Commit"_s);
    } catch (const DbError &) {
        RollBackQuietly();
    }

    s.CounterState = u"3"_s;
    if (loginIni().CKTCXG == u"Y"_s && !s.CounterNo.isEmpty()) {
        // Set before the update, so the session holds 2 even when the database write fails;
        // without the setting or a counter number it stays at 3.
        s.CounterState = u"2"_s;
        try {
            ExecSQLText(u"update BM_CKBM00 set ZT0000 = '2' where CKBH00 = ?"_s,
                        {s.CounterNo.trimmed()});
            ExecSQLText(u"Commit"_s);
            // Runs after the commit, so a DbError raised here cannot undo the counter's stored
            // state.
            LogCounterState(s.CounterNo, QString(), u"2"_s);
        } catch (const DbError &) {
            RollBackQuietly();
        }
    }
}
