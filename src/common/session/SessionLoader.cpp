#include "common/session/SessionLoader.h"

#include "common/platform/AppExit.h"
#include "common/session/DeploymentSettings.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "common/session/UserOptions.h"
#include "common/session/WzParams.h"

using namespace Qt::StringLiterals;

namespace {

bool departmentMayLogIn(SqlSession &db, const SessionValues &s)
{
    QSqlQuery q = db.select(u"SELECT BMXZ00 FROM BM_BMBM00 WHERE BMBH00=?"_s, {s.StoreDeptId});
    const QString nature = q.next() ? q.value(0).toString().trimmed() : QString();
    // concat() keeps an empty nature as "%%" (any nature) where || would give NULL.
    q = db.select(u"SELECT 1 AS EXIST FROM XT_YYXT00 WHERE XTDM00=?"
                  " AND BMXZ00 LIKE concat('%', ?::text, '%')"_s,
                  {s.SysCode, nature});
    return q.next() && q.value(u"EXIST"_s).toInt() == 1;
}

} // namespace

QStringList InvalidStockTriggers()
{
    // Only triggers of tables this session sees (the main schema) count.
    QSqlQuery q = hisDb().select(
        u"select upper(e.CFQMC0) from WZ_CFQ000 e"
        " where not exists (select 1 from pg_trigger t join pg_class c on c.oid = t.tgrelid"
        "  where upper(t.tgname) = upper(e.CFQMC0) and pg_table_is_visible(c.oid))"
        " union"
        " select upper(t.tgname::text) from pg_trigger t join pg_class c on c.oid = t.tgrelid"
        "  where upper(t.tgname) like 'TR\\_WZ\\_%' and t.tgenabled = 'D'"
        "  and not t.tgisinternal and pg_table_is_visible(c.oid)"
        " order by 1"_s);
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QString ReportTableName()
{
    const QString schema = deployment().ReportSchema.trimmed();
    if (schema.isEmpty())
        return u"WZ_TEMP00"_s;
    // The schema goes into the statement text, so only plain unquoted identifiers
    // (which PostgreSQL folds to lower case like the schema names we create) pass.
    if (!SqlSession::isPlainName(schema))
        throw DbError(u"报表结果表的模式名无效:"_s + schema);
    return schema + u".WZ_TEMP00"_s;
}

void PurgeReportTable()
{
    ExecSQLTemp(u"delete from "_s + ReportTableName()
                + u" where CJSJ00 < clock_timestamp() - interval '1 day'"_s);
    // The decrease by second-level category keeps its runs in a table of its own.
    ExecSQLTemp(u"delete from WZ_EJJSXB where CJSJ00 < clock_timestamp() - interval '1 day'"_s);
    ExecSQLTemp(u"Commit"_s);
}

bool LoadSessionAndParams(const std::function<void()> &setupWindow)
{
    SessionValues &s = session();
    SqlSession &db = hisDb();
    bool ok = true;

    s.StoreDeptId = s.DeptId;

    if (!departmentMayLogIn(db, s)) {
        ShowWarning(u"您选择的部门无登录该系统的权限!"_s);
        requestApplicationExit();
        ok = false;
    }

    const QStringList triggers = InvalidStockTriggers();
    if (!triggers.isEmpty()) {
        QString names;
        for (const QString &name : triggers)
            names += u"  "_s + name;
        ShowErrorDialog(u"错误"_s, u"系统错误,请与系统管理员联系."_s,
                        u"系统如下触发器失效:"_s + names + u"."_s);
        requestApplicationExit();
        ok = false;
    }

    PurgeReportTable();

    // Rows in the order they were entered: of two rows with one name the later wins.
    WzParameters &p = wzParams();
    QSqlQuery q = db.select(
        u"select * from XT_XTCS00 where name00 like 'WZ_%' order by CSID00"_s);
    while (q.next())
        p.applyRow(q.value(u"NAME00"_s).toString(), q.value(u"VALUE0"_s).toString());
    // Numbers per storeroom are read the way the database reads them for the documents
    // it numbers itself, so both number a storeroom's documents in one series.
    p.WZ_DJHSFACKFL = TfrmDB::numbersPerStoreroom(db);
    p.SplitListParameters();

    UserOptions &o = userOptions();
    q = db.select(u"select * from XT_YHCS00 where YGBH00=? order by NAME00"_s, {s.UserId});
    while (q.next())
        o.applyRow(q.value(u"NAME00"_s).toString(), q.value(u"VALUE0"_s).toString());

    if (setupWindow)
        setupWindow();
    return ok;
}
