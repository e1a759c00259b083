/*
 * Settles at login which machine number and counter a workstation uses, and separately tells
 * whether a given program is running. CheckWorkstation goes from address to registration to
 * counter and keeps the results in the shared session, where its later steps and LogCounterState
 * read them. State changes go through setCounterState, which commits the new state before the log
 * row is written. Database errors are caught step by step, and once registration is settled they
 * no longer refuse the login. IsProcessRunning stands apart and works from /proc alone.
 */
#include "common/platform/Workstation.h"

#include "common/db/DbError.h"
#include "common/session/LoginIni.h"
#include "common/messages/Messages.h"
#include "common/platform/NetworkInfo.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <unistd.h>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

LocalIpSource &localIpSource()
{
    // Starts out empty, which selects GetLocalIP. It is handed out by reference so that
    // setLocalIpSource can exchange it in place.
    static LocalIpSource source;
    return source;
}

QString localIp()
{
    if (localIpSource())
        return localIpSource()();
    return GetLocalIP();
}

// A system parameter read straight from XT_XTCS00 by name, whatever subsystem it is
// for: the first row, trimmed.
struct ParameterRead
{
    bool ok = false;    // false: the read failed
    bool found = false; // false: no row
    QString value;
};

ParameterRead readParameter(const QString &name)
{
    ParameterRead result;
    try {
        QSqlQuery q = hisDb().select(u"select VALUE0 from XT_XTCS00 where upper(NAME00) = upper(?)"
                                     " order by CSID00 limit 1"_s,
                                     {name});
        // Set as soon as the query has run, so a missing row shows as ok without found and with an
        // empty value, distinct from a failed read.
        result.ok = true;
        if (q.next()) {
            result.found = true;
            result.value = q.value(0).toString().trimmed();
        }
    } catch (const DbError &) {
        result.ok = false;
    }
    return result;
}

struct Counter
{
    QString no;
    QString name;
    QString state;
};

// Every counter with a kind qualifies: this program serves all kinds.
const QString kCounterKindFilter = u"%"_s;

bool setCounterState(const QString &counterNo, const QString &oldState, const QString &newState)
{
    try {
        ExecSQLText(u"update BM_CKBM00 set ZT0000 = ? where CKBH00 = ?"_s,
                    {newState, counterNo.trimmed()});
        ExecSQLText(u"Commit"_s);
    } catch (const DbError &) {
        RollBackQuietly();
        return false;
    }
    // Logged only after the commit above: LogCounterState rolls back on its own error, and that
    // must not undo the new state.
    LogCounterState(counterNo, oldState, newState);
    return true;
}

} // namespace

LocalIpSource setLocalIpSource(LocalIpSource source)
{
    return std::exchange(localIpSource(), std::move(source));
}

void LogCounterState(const QString &counterNo, const QString &oldState, const QString &newState)
{
    // The address comes from the session, so CheckWorkstation has to store LocalIP before it
    // changes a counter.
    const SessionValues &s = session();
    const QString text = u"XTDM:"_s + s.SysCode + u" 操作员:"_s + s.UserName + u" 操作员机器ip:"_s
                         + s.LocalIP + u" 操作内容：窗口"_s + counterNo + u"状态"_s + oldState
                         + u"->"_s + newState;
    try {
        ExecSQLText(u"insert into XT_XTCZRZ (CZID00, CZTable, CZLX00, CZRYBM, CZNR00, DATAID)"
                    " values (nextval('SQ_XT_XTCZRZ_ID0000'), 'BM_CKBM00', 1, ?, ?, ?)"_s,
                    {s.UserId, text, counterNo});
        ExecSQLText(u"Commit"_s);
    } catch (const DbError &) {
        // A missing log line must not stop a login or logout.
        RollBackQuietly();
    }
}

bool CheckWorkstation()
{
    SessionValues &s = session();
    const LoginIniValues &ini = loginIni();

    s.LocalIP = localIp();
    bool registered = false;
    bool lookupFailed = false;
    QString lookupError;
    try {
        QSqlQuery q = hisDb().select(u"select JQBH00 from XT_SQIPDZ where trim(IP0000) = ?"
                                     " order by JQBH00 limit 1"_s,
                                     {s.LocalIP.trimmed()});
        if (q.next()) {
            s.MachineNo = q.value(0).toString().trimmed();
            registered = true;
        } else {
            // "0" stands for an unregistered machine. After a failed lookup MachineNo keeps its
            // former value instead.
            s.MachineNo = u"0"_s;
        }
    } catch (const DbError &e) {
        lookupFailed = true;
        lookupError = e.databaseText();
    }

    // Registration is required unless the parameter says otherwise; when it cannot be
    // read, an unregistered workstation is refused rather than let through.
    const ParameterRead required = readParameter(u"XT_SQIPDZ"_s);
    // Only a failed read or the exact value "Y" demands registration. A read that finds no row
    // leaves the value empty and so does not.
    const bool registrationRequired = !required.ok || required.value == u"Y"_s;
    const QString refusal = u"本机"_s + s.LocalIP + u"无权在该部门操作该系统！"_s;

    if (lookupFailed) {
        // Where registration is required, a workstation whose registration cannot be
        // checked is not let in.
        if (registrationRequired) {
            ShowErrorDialog(AppTitle(), refusal, lookupError);
            return false;
        }
        // The login goes on, but without choosing a counter: the session keeps the one it had.
        return true;
    }
    if (!registered && registrationRequired) {
        ShowError(refusal);
        return false;
    }

    const ParameterRead opening = readParameter(u"YF_CKJRZTXG"_s);
    // A missing or unreadable parameter counts as "Y". A row with an empty value gives an empty
    // mode, which opens no counter.
    const QString openMode = opening.ok && opening.found ? opening.value : u"Y"_s;

    if (registered) {
        // Marking the machine as in use is best effort; on an error the login continues.
        try {
            ExecSQLText(u"update XT_SQIPDZ set ZT0000 = '1' where JQBH00 = ?"_s, {s.MachineNo});
            ExecSQLText(u"Commit"_s);
        } catch (const DbError &) {
            RollBackQuietly();
        }
    }

    // Taken before the session is overwritten, because the ordering, the test for a change and the
    // way back after a No all need the old counter.
    const Counter previous{s.CounterNo, s.CounterName, s.CounterState};
    try {
        // The preferred counter first, then the one this workstation had, then those
        // that belong to this machine, busiest state first.
        QSqlQuery q = hisDb().select(
            u"select CKBH00, CKMC00, ZT0000 from BM_CKBM00"
            " where BMBH00 = ? and FLAG00 like ?"
            " order by case when CKBH00::text = ? then 0 else 1 end,"
            " case when CKBH00::text = ? then 0 else 1 end,"
            " case when JQBH00::text = ? then 0 else 1 end,"
            " ZT0000 desc, CKBH00"
            " limit 1"_s,
            {s.DeptId, kCounterKindFilter, ini.MRCKBH.trimmed(), previous.no.trimmed(),
             s.MachineNo.trimmed()});
        // The ordering makes the choice and the limit keeps one row. With MRCKBH "5" and a
        // previous counter "3", counter 5 wins if the department has it, otherwise 3, and only
        // then one of this machine.
        if (q.next()) {
            s.CounterNo = q.value(0).toString().trimmed();
            s.CounterName = q.value(1).toString().trimmed();
            s.CounterState = q.value(2).toString().trimmed();
        } else {
            s.CounterNo.clear();
            s.CounterName.clear();
            s.CounterState = u"3"_s;
        }
    } catch (const DbError &) {
        // The session's counter fields are assigned only after a successful query, so here they
        // still hold the previous counter.
        return true;
    }

    // Without a previous counter nothing counts as changed. Finding no counter now, after having
    // had one, does.
    const bool changed = !previous.no.isEmpty() && s.CounterNo != previous.no;
    // "0" is the state that opening sets below, so the question comes only for a counter that may
    // still be open. A No restores the session's counter, while the machine's mark committed above
    // stays.
    if (changed && previous.state == u"0"_s
        && !AskYesNo(u"请确认该窗口已退出工作！"_s, previous.name + u"可能还在工作中！"_s)) {
        s.CounterNo = previous.no;
        s.CounterName = previous.name;
        s.CounterState = previous.state;
        return false;
    }

    // Some subsystems only borrow a counter in the "M" mode: they neither open nor close one.
    const bool borrowing = openMode == u"M"_s && (s.SysCode == u"R"_s || s.SysCode == u"2"_s);
    // Mode "Y" opens for each subsystem, "M" for those other than "R" and "2", and any other value
    // for none.
    const bool opens = openMode == u"Y"_s || (openMode == u"M"_s && !borrowing);
    // A counter already in state "0" is not written again, which also saves a log row. The session
    // takes the new state only once the database has it.
    if (opens && !s.CounterNo.isEmpty() && s.CounterState != u"0"_s) {
        if (setCounterState(s.CounterNo, s.CounterState, u"0"_s))
            s.CounterState = u"0"_s;
    }

    // Closing depends on CKTCXG and not on opens, so a mode that opens nothing can still close the
    // previous counter.
    if (ini.CKTCXG == u"Y"_s && changed && !borrowing)
        setCounterState(previous.no, previous.state, u"2"_s);

    return true;
}

namespace {

QString fileNameOf(const QString &path)
{
    // Without a separator both searches give -1, the cut starts at 0 and the whole text is the
    // name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString readProcText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll());
}

QString exeTarget(const QString &procDir)
{
    const QByteArray link = QFile::encodeName(procDir + u"/exe"_s);
    char buffer[4096];
    // readlink adds no terminating zero, so the returned length alone marks the end. A link that
    // may not be read gives -1 and thus an empty path.
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    QString target = QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(n)));
    // The kernel marks a program whose file was replaced while it ran.
    const QString deleted = u" (deleted)"_s;
    // "/opt/his/main (deleted)" is compared as "/opt/his/main".
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return target;
}

} // namespace

bool IsProcessRunning(const QString &program)
{
    const QString wanted = program.trimmed();
    if (wanted.isEmpty())
        return false;
    const bool byPath = wanted.contains(u'/');
    // The exe link shows the resolved path, so a wanted path that goes through a symbolic link
    // matches only in canonical form. For a file that does not exist this is empty.
    const QString canonical = byPath ? QFileInfo(wanted).canonicalFilePath() : QString();
    auto same = [](const QString &a, const QString &b) {
        // Without the test for empty, an unreadable exe link would equal an empty canonical path
        // and a program that is not there would count as running.
        return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
    };

    const QDir proc(u"/proc"_s);
    if (!proc.exists())
        return false;
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        // In /proc only the directories with numeric names are processes; others such as "sys" are
        // skipped.
        bool isPid = false;
        entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString dir = proc.absoluteFilePath(entry);
        // The executable's link is readable only for our own processes; the command
        // line and the short name are readable for all.
        const QString exe = exeTarget(dir);
        // The arguments are separated by zero bytes, so the first section is the program as it was
        // called. A process that has ended meanwhile reads as empty and matches nothing.
        const QString argv0 = readProcText(dir + u"/cmdline"_s).section(QChar(u'\0'), 0, 0);
        if (byPath) {
            if (same(exe, wanted) || same(argv0, wanted) || same(exe, canonical))
                return true;
            continue;
        }
        if (same(fileNameOf(exe), wanted) || same(fileNameOf(argv0), wanted))
            return true;
        // The short name is the last resort because the kernel cuts it to 15 characters: a longer
        // wanted name cannot match here.
        if (exe.isEmpty() && argv0.isEmpty()
            && same(readProcText(dir + u"/comm"_s).trimmed(), wanted))
            return true;
    }
    return false;
}
