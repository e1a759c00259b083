#include "common/platform/VersionCheck.h"

#include "common/platform/AppExit.h"
#include "common/text/Gbk.h"
#include "common/platform/HisPrivate.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

bool refuse(const QString &text)
{
    presenter().messageBox(u"警告"_s, text, Presenter::Icon::Error);
    requestApplicationExit();
    return false;
}

QString versionMismatchText(const QString &problem, const QString &dbVersion)
{
    return problem + u"，软件无法运行，请联系管理员！\r\n本软件运行要求的数据库版本为："_s
           + RequiredDbVersion + u"，实际的数据库版本为："_s + dbVersion + u"。"_s;
}

// The minimum build: what follows ")." (at most 20 characters), or the third field
// when the text names no list of major versions.
QString requiredBuild()
{
    const qsizetype at = RequiredDbVersion.indexOf(u")."_s);
    if (at < 0)
        return SplitPart(RequiredDbVersion, u'.', 3);
    return RequiredDbVersion.mid(at + 2, 20);
}

bool isOlderReleaseName(const QString &version)
{
    static const QString names[] = {u"3.0版"_s, u"3.1版"_s, u"5.0版"_s, u"7.0版"_s};
    for (const QString &name : names) {
        if (version == name)
            return true;
    }
    return false;
}

} // namespace

bool CheckDbVersion()
{
    const QString dbVersion = QueryScalar(u"SELECT DBBB00 FROM XT_DBMS00 LIMIT 1"_s);
    if (dbVersion == u"-1"_s)
        return refuse(u"本软件已升级为对数据库版本的控制\r\n请联系管理员！\r\n"_s);

    // A plain substring test, as the releases have always been checked: "05.00" is
    // found in the list, and so is any text that happens to occur in it.
    const QString major = SplitPart(dbVersion, u'.', 1) + u'.' + SplitPart(dbVersion, u'.', 2);
    if (!RequiredDbVersion.contains(major))
        return refuse(versionMismatchText(u"数据库版本错误"_s, dbVersion));

    // Builds are compared as texts, not as numbers.
    if (requiredBuild().compare(SplitPart(dbVersion, u'.', 3)) > 0)
        return refuse(versionMismatchText(u"数据库版本低"_s, dbVersion));
    return true;
}

QString NormalizeAppVersion(const QString &version)
{
    QString v = version;
    const qsizetype dash = v.indexOf(u'-');
    if (dash >= 0)
        v.truncate(dash);
    return SplitPart(v, u'.', 1) + u'.' + SplitPart(v, u'.', 2) + u'.' + SplitPart(v, u'.', 3);
}

QString versionErrorLogName(const QDateTime &localTime)
{
    return u"error"_s + localTime.toString(u"yyyyMMddHHmmss"_s) + u".log"_s;
}

bool CheckAppVersion()
{
    if (!CheckDbVersion())
        return false;

    SessionValues &s = session();
    QSqlQuery q = hisDb().select(u" Select XTBB00,BBXH00,BMXZ00 from XT_YYXT00 where XTDM00=?"_s,
                                 {s.SysCode});
    // Without the subsystem's row both stay empty, which fails below unless the build
    // is a test build.
    const bool found = q.next();
    s.DeptNatures = found ? q.value(u"BMXZ00"_s).toString() : QString();
    s.RequiredAppVersion = found ? q.value(u"XTBB00"_s).toString() : QString();

    if (NormalizeAppVersion(AppVersion).trimmed()
        == NormalizeAppVersion(s.RequiredAppVersion).trimmed()) {
        if (s.TestBuildFlag == u"Y"_s)
            s.TestBuildFlag = u"N"_s;
        return true;
    }
    if (s.TestBuildFlag == u"Y"_s)
        return true;

    const QString required = s.RequiredAppVersion.trimmed();
    if (isOlderReleaseName(required)) {
        s.TestBuildFlag = u"Z"_s;
        return true;
    }

    const QString text = u"软件版本错误，软件无法运行，请联系管理员！\n要求的版本为:"_s + required
                         + u"\n本软件版本为:"_s + AppVersion + u"\n测试信息："_s + TesterNumber;
    QFile log(QDir::current().filePath(versionErrorLogName(QDateTime::currentDateTime())));
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        log.write(toGbk(text));
    return refuse(text);
}
