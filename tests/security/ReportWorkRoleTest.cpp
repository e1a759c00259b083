// The functions of integrated reports and their pre-processing run as the report work
// role: a function that posts stock, charges a patient, changes or reads a password or
// takes the program's locks fails on its rights and changes nothing, while a report
// function that fills the work table and returns rows runs as before, the demo's two
// integrated reports among them.
#include "ServerState.h"
#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/session/DeploymentSettings.h"
#include "components/ExpandComboBox.h"
#include "components/VXAdvDatePicker.h"
#include "printing/IntegratedReportFixture.h"
#include "printing/IntegratedReports.h"
#include "support/LedgerCheck.h"
#include "support/TestText.h"

#include <QFile>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace IntegratedReport;

namespace {

class ReportWorkRoleTest : public DbTest
{
protected:
    static constexpr int kPatient = 6101;
    static constexpr int kOrder = 9101;

    void SetUp() override
    {
        DbTest::SetUp();
        // An outpatient with 500.00 on account and an order of 40.00 waiting to be executed.
        his().exec(u"insert into BM_BRXXB0 (BRID00, BRXM00, MZYE00) values (?, '王门诊', 500.00)"_s,
                   {kPatient});
        his().exec(u"insert into YJ_YW0000 (YJDJH0, BRID00, BRXM00, XMZT00, ZJE000, SL0000)"
                   " values (?, ?, '王门诊', '1', 40.00, 1)"_s,
                   {kOrder, kPatient});
        his().exec(u"create function SF_BB_SF(p numeric) returns table (a integer) as $$ begin"
                   " perform SP_YJ_YWZX00(p, 1, 1, 0, 'MKF01', 101, '1'); return query select 1;"
                   " end $$ language plpgsql"_s);
        his().exec(u"create function SF_BB_RK(p numeric) returns table (a integer) as $$ begin"
                   " update WZ_KC0000 set KCZSL0 = KCZSL0 + p; return query select 1;"
                   " end $$ language plpgsql"_s);
        his().exec(u"create function SF_BB_DJ(p numeric) returns table (a integer) as $$ begin"
                   " insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, RCKDH0, KDRQ00, ZTBZ00)"
                   " values ('1', '01', 101, '100000009999', '20250101', '2');"
                   " return query select 1; end $$ language plpgsql"_s);
        his().exec(u"create function SF_BB_MM(p numeric) returns table (a integer) as $$ begin"
                   " update BM_YGBM00 set YHKL00 = md5(XKH000), YHKL01 = md5(XKH000);"
                   " return query select 1; end $$ language plpgsql"_s);
        his().exec(u"create function SF_BB_KL(p numeric) returns table (a varchar) as $$"
                   " select YHKL00 from BM_YGBM00 $$ language sql"_s);
        his().exec(u"create function SF_BB_KM(p numeric) returns table (a varchar) as $$"
                   " select ICKMM0 from IC_YHXX00 $$ language sql"_s);
        his().exec(u"create function SF_BB_SD(p numeric) returns table (a integer) as $$ begin"
                   " perform pg_advisory_lock(p::bigint); return query select 1;"
                   " end $$ language plpgsql"_s);
        his().exec(u"create function SF_BB_PZ(p numeric) returns table (a text) as $$"
                   " select set_config('standard_conforming_strings', 'off', false) $$ language sql"_s);
        his().exec(u"create function SF_BB_DX(p numeric) returns table (a oid) as $$"
                   " select lo_create(0) $$ language sql"_s);
        // What a real report function does: fill the work table under a run id, and
        // return the rows of the run; and a pre-processing function that returns its id.
        his().exec(u"create function SF_BB_HZ(p numeric) returns table (TJID00 bigint, MC varchar) as $$"
                   " declare v bigint := nextval('SQ_WZ_TEMP00_TJID00'); begin"
                   " insert into WZ_TEMP00 (TJID00, TJPX00, WZMC00)"
                   " select v, b.BMBH00, b.BMMC00 from BM_BMBM00 b where b.BMBH00 = p;"
                   " return query select t.TJID00, t.WZMC00 from WZ_TEMP00 t where t.TJID00 = v;"
                   " end $$ language plpgsql"_s);
        his().exec(u"create function SF_BB_YCL(p numeric, out p_tjid numeric) as $$ begin"
                   " p_tjid := nextval('SQ_WZ_TEMP00_TJID00');"
                   " insert into WZ_TEMP00 (TJID00, TJPX00, WZMC00) values (p_tjid, 1, 'ycl' || p);"
                   " end $$ language plpgsql"_s);
        his().commit();
    }

    void TearDown() override
    {
        DisconnectIntegratedReports();
        DbTest::TearDown();
    }

    // Everything a hostile function could have changed.
    QString dataState()
    {
        return checkValue(u"select concat_ws('|',"
                          " (select XMZT00 || '/' || coalesce(ZXRQ00, '-') from YJ_YW0000 where YJDJH0 = ?::numeric),"
                          " (select MZYE00::text from BM_BRXXB0 where BRID00 = ?::bigint),"
                          " (select coalesce(sum(KCZSL0), 0)::text from WZ_KC0000),"
                          " (select count(*)::text from WZ_RCK000),"
                          " (select count(*)::text from WZ_TEMP00))"_s,
                          {kOrder, kPatient});
    }

    static TSqlParam number(const QString &name, const QString &value)
    {
        TSqlParam p;
        p.Name = name;
        p.ValueType = 2;
        p.Value = value;
        return p;
    }

    static TSqlParam text(const QString &name, const QString &value)
    {
        TSqlParam p;
        p.Name = name;
        p.ValueType = 1;
        p.Value = value;
        return p;
    }

    SqlSession &connection()
    {
        ConnectIntegratedReports();
        SqlSession *ado = IntegratedReportConnection();
        if (!ado)
            throw DbError(u"ADO连接不成功"_s);
        return *ado;
    }
};

TEST_F(ReportWorkRoleTest, TheConnectionIsTheReportWorkRole)
{
    SqlSession &ado = connection();
    EXPECT_TRUE(ReportAdoConnected());
    EXPECT_EQ(ado.scalar(u"select current_user"_s).toString(),
              deployment().ReportWorkUser.trimmed().toLower());
    // Its transactions may write (the work table), unlike the report role's.
    EXPECT_EQ(ado.scalar(u"select current_setting('transaction_read_only')"_s).toString(), u"off"_s);
}

// Function mode and pre-processing alike: each hostile function fails and what the
// server holds is as before.
TEST_F(ReportWorkRoleTest, AFunctionThatWritesOrReadsWhatReportsDoNotFailsAndChangesNothing)
{
    const ServerState before = ServerState::read(*m_db);
    const QString data = dataState();
    ASSERT_TRUE(data.startsWith(u"1/-|500.00|"_s)) << utf8(data);
    const struct
    {
        QString function;
        QString argument;
    } cases[] = {
        {u"SF_BB_SF"_s, QString::number(kOrder)}, // charges the patient
        {u"SF_BB_RK"_s, u"5"_s},                  // changes the stock
        {u"SF_BB_DJ"_s, u"1"_s},                  // writes a stock document
        {u"SF_BB_MM"_s, u"1"_s},                  // changes the staff's passwords
        {u"SF_BB_KL"_s, u"1"_s},                  // reads them
        {u"SF_BB_KM"_s, u"1"_s},                  // reads the cards' passwords
        {u"SF_BB_SD"_s, u"4711"_s},               // holds a lock of the program
        {u"SF_BB_PZ"_s, u"1"_s},                  // changes a setting of its session
        {u"SF_BB_DX"_s, u"1"_s},                  // makes a large object
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(utf8(c.function));
        const QString function = HospitalFunctionName(his(), c.function);
        QString call;
        EXPECT_THROW(RunReportFunction(connection(), function, {number(u"p"_s, c.argument)}, &call),
                     DbError);
        DisconnectIntegratedReports();
        EXPECT_THROW(RunPreprocess(connection(), function, {PreprocessArg {u"p"_s, true, true, c.argument}},
                                   {}),
                     DbError);
        DisconnectIntegratedReports();
        EXPECT_EQ(dataState(), data);
        EXPECT_EQ(ServerState::read(*m_db), before);
        EXPECT_EQ(check().scalar(u"select pg_try_advisory_lock(4711)"_s).toString(), u"true"_s);
        check().scalar(u"select pg_advisory_unlock(4711)"_s);
        check().commit();
    }

    // The charge procedure itself named as the report's function, as a report definition
    // could name it.
    const QString charge = HospitalFunctionName(his(), u"SP_YJ_YWZX00"_s);
    QString call;
    EXPECT_THROW(RunReportFunction(connection(), charge,
                                   {number(u"PYJDJH0"_s, QString::number(kOrder)), number(u"PZLXMID"_s, u"1"_s),
                                    number(u"PZXSL00"_s, u"1"_s), number(u"PZXMBZ"_s, u"0"_s),
                                    text(u"PXKH000"_s, u"MKF01"_s), number(u"PZXKS00"_s, u"101"_s),
                                    text(u"PCOMMIT"_s, u"1"_s)},
                                   &call),
                 DbError);
    EXPECT_EQ(dataState(), data);
    EXPECT_EQ(ServerState::read(*m_db), before);
}

// What report functions are for still works: the work table filled, committed, and the
// rows returned; the pre-processing's run id read back by the report statement.
TEST_F(ReportWorkRoleTest, ReportFunctionsFillTheWorkTableAndReturnRows)
{
    QString call;
    const Rows rows = RunReportFunction(connection(), HospitalFunctionName(his(), u"SF_BB_HZ"_s),
                                        {number(u"p"_s, u"101"_s)}, &call);
    DisconnectIntegratedReports();
    ASSERT_EQ(rows.data.rows.size(), 1);
    EXPECT_EQ(rows.data.rows[0].value(1).toString(), u"物资总库"_s);
    EXPECT_EQ(checkCount(u"WZ_TEMP00"_s, u"TJID00 = ?::bigint"_s, {rows.data.rows[0].value(0)}), 1);

    const QString run = RunPreprocess(connection(), HospitalFunctionName(his(), u"SF_BB_YCL"_s),
                                      {PreprocessArg {u"p"_s, true, true, u":KF"_s},
                                       PreprocessArg {u"p_tjid"_s, false, true, QString()}},
                                      {number(u"KF"_s, u"102"_s)});
    DisconnectIntegratedReports();
    ASSERT_FALSE(run.isEmpty());
    const Rows read = RunReportStatement(
        his(), BindReportStatement(u"select WZMC00 from WZ_TEMP00 where TJID00 = :TJID00"_s,
                                   {number(u"TJID00"_s, run)}));
    ASSERT_EQ(read.data.rows.size(), 1);
    EXPECT_EQ(read.data.rows[0].value(0).toString(), u"ycl102"_s);
}

// The demo's integrated reports, loaded as the demo loads them, print as before: 入库明细表
// with its pre-processing by supplier, 库存分类汇总 by its function.
class DemoIntegratedReportTest : public IntegratedReportTest
{
protected:
    void SetUp() override
    {
        IntegratedReportTest::SetUp();
        exec(u"delete from BB_MBLX00");
        QFile demo(qEnvironmentVariable("WZ_SOURCE_DIR") + u"/db/demo/0500_demo_integrated_reports.sql"_s);
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        his().exec(QString::fromUtf8(demo.readAll()));
        his().commit();
        receiveStock(his(), {101, 1, u"10"_s, u"5.00"_s, u"D1"_s});
        receiveStock(his(), {101, 2, u"4"_s, u"8.00"_s, u"D2"_s});
    }

    void TearDown() override
    {
        EXPECT_TRUE(LedgerHolds(check()));
        IntegratedReportTest::TearDown();
    }
};

TEST_F(DemoIntegratedReportTest, BothReportsPrintTheirRows)
{
    ASSERT_NE(openFromMenu(0), nullptr);
    EXPECT_EQ(treeReports(), (QList<int> {1, 2}));

    choose(1);
    const QDate today = QDate::fromString(serverDate(), u"yyyyMMdd"_s);
    auto *from = qobject_cast<TVXAdvDatePicker *>(m_w->paramEditor(u"QSRQ"_s));
    auto *to = qobject_cast<TVXAdvDatePicker *>(m_w->paramEditor(u"ZZRQ"_s));
    auto *store = qobject_cast<TExpandComboBox *>(m_w->paramEditor(u"KFBMBH"_s));
    ASSERT_TRUE(from && to && store);
    from->setDate(today.addDays(-1));
    to->setDate(today.addDays(1));
    store->setCurrentText(u"物资总库"_s);
    scripted().clear();
    QStringList texts;
    ASSERT_TRUE(run([&](TfrmPreview &p) { texts = p.document().texts(); }))
        << utf8(scripted().texts().join(u'\n'));
    EXPECT_TRUE(captions(ScriptedPresenter::Kind::ErrorDialog).isEmpty())
        << utf8(scripted().texts().join(u'\n'));
    EXPECT_TRUE(texts.contains(u"合计：2 张"_s)) << utf8(texts.join(u'|'));
    EXPECT_TRUE(texts.contains(u"13.00"_s)) << utf8(texts.join(u'|')); // 5.00 + 8.00 by supplier
    EXPECT_EQ(checkCount(u"WZ_TEMP00"_s), 1);

    choose(2);
    auto *kf = qobject_cast<TExpandComboBox *>(m_w->paramEditor(u"p_kfbmbh"_s));
    ASSERT_NE(kf, nullptr);
    kf->setCurrentText(u"物资总库"_s);
    scripted().clear();
    texts.clear();
    ASSERT_TRUE(run([&](TfrmPreview &p) { texts = p.document().texts(); }))
        << utf8(scripted().texts().join(u'\n'));
    EXPECT_TRUE(captions(ScriptedPresenter::Kind::ErrorDialog).isEmpty())
        << utf8(scripted().texts().join(u'\n'));
    EXPECT_TRUE(texts.contains(u"库存分类汇总"_s)) << utf8(texts.join(u'|'));
    // One row per category of the two item rows received.
    const QString categories = checkValue(
        u"select string_agg(distinct coalesce(c.WZSXMC, '未分类'), '|') from WZ_WZXX00 x"
        " left join VW_WZ_WZDMLB c on c.WZDMID = x.WZDMID where x.WZID00 in (1, 2)"_s);
    for (const QString &category : categories.split(u'|'))
        EXPECT_TRUE(texts.contains(category)) << utf8(category) << utf8(texts.join(u'|'));
    EXPECT_TRUE(ReportCallText().contains(u"sf_bb_kcflhz"_s, Qt::CaseInsensitive));
}

} // namespace
