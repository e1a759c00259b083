// The ledgers and the journal over postings made through the posting path: the detail
// ledger's routine and its page print with carried-forward lines, the quantity ledger,
// the general ledger, the journal and their windows.
#include "ReportData.h"
#include "printing/PdfText.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "documents/ReportRunner.h"
#include "printing/BandedLayout.h"
#include "printing/BandedReport.h"
#include "components/GridRoutines.h"
#include "reports/Ledgers.h"
#include "reports/TfrmWZ_SLMXZ.h"
#include "reports/TfrmWZ_SLMXZ_JV.h"
#include "reports/TfrmWZ_WZLSZ.h"
#include "components/PagedQueryModel.h"
#include "components/WzGridModel.h"
#include "reports/TfrmWZ_WZMXZ.h"
#include "reports/TfrmWZ_WZZZ00.h"
#include "reports/TfrmWZ_ZYLSDY.h"
#include "printing/PageReplay.h"
#include "printing/TfrmPreview.h"

#include <QDateEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class LedgerTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        installLayouts({u"TfrmWZ_MXZDYN"_s, u"TfrmWZ_MXZDYN_JV"_s, u"TFrmWZ_SLZDY"_s,
                        u"TFrmWZ_SLZDY_JV"_s, u"TfrmWZ_WZZZDY"_s});
    }

    // The history of syringes (item row 1) in storeroom 101 over two years, and a
    // receipt of them in 102:
    //   2024-11-05 receipt of 10 for 5.00 (before the ledger's start)
    //   2024-12-02 issue of 4 to 内科
    //   2025-03-01 receipt of 20 for 12.00
    //   2025-06-10 issue of 5 to 内科
    //   2025-01-10 receipt of 7 for 7.00 in 102
    void makeTwoYears()
    {
        m_first = batch(1, u"10"_s, u"5.00"_s, u"L1"_s);
        dateReceipt(m_first, u"20241105"_s, u"08:00:00"_s);
        const qlonglong issue1 = outDoc(u"21"_s, kWard, {{m_first, u"4"_s}});
        ASSERT_EQ(confirm(issue1), QString());
        dateAll(issue1, u"20241202"_s, u"09:00:00"_s);
        m_second = batch(1, u"20"_s, u"12.00"_s, u"L2"_s);
        dateReceipt(m_second, u"20250301"_s, u"08:00:00"_s);
        const qlonglong issue2 = outDoc(u"21"_s, kWard, {{m_second, u"5"_s}});
        ASSERT_EQ(confirm(issue2), QString());
        dateAll(issue2, u"20250610"_s, u"10:00:00"_s);
        const qlonglong other = batch(1, u"7"_s, u"7.00"_s, u"B1"_s, kOtherStore);
        dateReceipt(other, u"20250110"_s, u"08:00:00"_s);
    }

    // Confirmation and audit at one instant.
    void dateAll(qlonglong doc, const QString &date, const QString &time)
    {
        his().exec(u"update WZ_RCK000 set QRRQ00 = ?, QRSJ00 = ?, SHRQ00 = ?, SHSJ00 = ?,"
                   " ZTBZ00 = case when ZTBZ00 = '2' then '3' else ZTBZ00 end where RCKID0 = ?"_s,
                   {date, time, date, time, doc});
        his().commit();
    }
    void dateReceipt(qlonglong kcid, const QString &date, const QString &time)
    {
        const qlonglong doc = checkValue(u"select min(m.RCKID0) from WZ_RCKMX0 m join WZ_RCK000 h"
                                         " on h.RCKID0 = m.RCKID0 where m.KCID00 = ? and h.RCKLB0 = '1'"_s,
                                         {kcid})
                                  .toLongLong();
        dateAll(doc, date, time);
    }

    // Closes the storeroom's months, one after the other, up to the month last ('YYYYMM').
    void closeMonthsThrough(const QString &last)
    {
        for (int guard = 0; guard < 24; ++guard) {
            const QString month = checkValue(u"select wz_month_to_close(?)"_s, {kStore});
            if (month > last)
                break;
            QSqlQuery q = his().exec(u"select AS_MONTH, AS_YHMSG0 from SP_WZ_YJYJ00(?)"_s, {kStore});
            ASSERT_TRUE(q.next());
            ASSERT_EQ(q.value(1).toString(), QString()) << month.toStdString();
            his().commit();
            ASSERT_EQ(his().scalar(u"select AS_YHMSG0 from SP_WZ_YJZSJZ(?, ?)"_s, {kStore, month}).toString(),
                      QString());
            his().commit();
        }
    }

    ReportRun ledger(qlonglong store, const QString &start, const QString &end)
    {
        const ReportRun r = RunReportRoutine(his(), u"SP_WZ_WZMXZ0"_s, {store, 1, start, end});
        EXPECT_TRUE(r.succeeded()) << r.userMessage.toStdString() << r.systemMessage.toStdString();
        return r;
    }

    // The quantity ledger's rows: summary|receipt|issue|balance|amount.
    QStringList quantityRows(qlonglong store, const QString &start, const QString &end)
    {
        const DocumentListQuery q = QuantityLedgerRows(store, 1, {start, end});
        return checkRows(u"select RCKBMC, RKSL00, CKSL00, JCS000, JCJE00 from ("_s + q.sql + u") q"_s,
                         q.params);
    }

    qlonglong m_first = 0;
    qlonglong m_second = 0;
};

TEST_F(LedgerTest, DetailLedgerAddsUpToTheStockAndTheQuantityLedgerAgrees)
{
    makeTwoYears();
    const ReportRun run = ledger(kStore, u"20241201"_s, u"20251231"_s);
    EXPECT_EQ(runRows(run.runId, u"WZMC00, QRN000, left(RCKDH1, 2), RKSL00, RKJE00, CKSL00, CKJE00, JCS000,"
                                 " JCJE00, NLRKSL, NLCKSL"_s,
                      u"VW_WZ_WZMXZ0_WZZY"_s),
              (QStringList {u"期初结存|||||||10|5.00|10|0"_s,
                            u"领用 内科|2024|出-|||4|2.00|6|3.00|10|4"_s,
                            u"本月合计|||0|0|4|2.00|6|3.00|10|4"_s,
                            u"本年累计|||10|5.00|4|2.00|6|3.00|10|4"_s,
                            u"采购入库 测试医药有限公司|2025|入-|20|12.00|||26|15.00|20|0"_s,
                            u"本月合计|||20|12.00|0|0|26|15.00|20|0"_s,
                            u"本年累计|||20|12.00|0|0|26|15.00|20|0"_s,
                            u"领用 内科|2025|出-|||5|2.50|21|12.50|20|5"_s,
                            u"本月合计|||0|0|5|2.50|21|12.50|20|5"_s,
                            u"本年累计|||20|12.00|5|2.50|21|12.50|20|5"_s}))
        << runRows(run.runId, u"WZMC00, RCKDH1"_s, u"VW_WZ_WZMXZ0_WZZY"_s).join(u'\n').toStdString();
    // A movement shows its document's status as the run read it; the opening and the
    // total rows show none.
    EXPECT_EQ(runRows(run.runId, u"coalesce(ZTBZMC, '-')"_s, u"VW_WZ_WZMXZ0_WZZY"_s).join(u','),
              u"-,已审核,-,-,已审核,-,-,已审核,-,-"_s);
    // Opening + receipts - issues = last balance = stock on hand of 101, 102 left out.
    EXPECT_EQ(checkValue(u"select sum(KCZSL0) || '|' || sum(KCZJE0) from WZ_KC0000"
                         " where KCBMBH = 101 and WZID00 = 1"_s),
              u"21|12.50"_s);
    // The quantity ledger lists the same movements with the same balances.
    EXPECT_EQ(quantityRows(kStore, u"20241201"_s, u"20251231"_s),
              (QStringList {u"期初数|||10|5.00"_s, u"内科||4|6|3.00"_s, u"测试医药有限公司|20||26|15.00"_s,
                            u"内科||5|21|12.50"_s, u"合计|20|9|21|12.50"_s}));
    // From the first receipt on: each year's running figures start again in January, each
    // month closes with its two rows, and the rows stand in their places one after another.
    const ReportRun both = ledger(kStore, u"20241101"_s, u"20251231"_s);
    EXPECT_EQ(runRows(both.runId, u"TJPX00, WZMC00, RKSL00, CKSL00, JCS000, NLRKSL, NLCKSL"_s,
                      u"VW_WZ_WZMXZ0_WZZY"_s),
              (QStringList {u"1|期初结存|||0|0|0"_s, u"2|采购入库 测试医药有限公司|10||10|10|0"_s,
                            u"3|本月合计|10|0|10|10|0"_s, u"4|本年累计|10|0|10|10|0"_s,
                            u"5|领用 内科||4|6|10|4"_s, u"6|本月合计|0|4|6|10|4"_s,
                            u"7|本年累计|10|4|6|10|4"_s,
                            u"8|采购入库 测试医药有限公司|20||26|20|0"_s, u"9|本月合计|20|0|26|20|0"_s,
                            u"10|本年累计|20|0|26|20|0"_s, u"11|领用 内科||5|21|20|5"_s,
                            u"12|本月合计|0|5|21|20|5"_s, u"13|本年累计|20|5|21|20|5"_s}));
    // Storeroom 102's ledger holds only its own receipt.
    const ReportRun other = ledger(kOtherStore, u"20250101"_s, u"20251231"_s);
    EXPECT_EQ(checkValue(u"select count(*) filter (where DJ0000 = 1) || '|' || max(SZJJE0)"
                         " from WZ_TEMP00 where TJID00 = ?"_s,
                         {other.runId}),
              u"1|7"_s);
}

// The ledgers find an item row's documents through WZ_YDSY00: it gains a row whenever a
// document gets its day or another storeroom, a line is added to a dated document or a
// line is moved to another item row. (Every test's ledger check also asks for the rows of
// all posted lines.)
TEST_F(LedgerTest, MovementIndexFollowsDaysStoreroomsAndLines)
{
    makeTwoYears();
    const qlonglong doc = checkValue(u"select min(RCKID0) from WZ_RCK000 where RCKLB0 = '2'"
                                     "   and QRRQ00 = '20241202'"_s)
                              .toLongLong();
    const auto rows = [&](qlonglong wzid) {
        // The day of the confirmation itself (today, before the fixture dated it) aside.
        return checkRows(u"select KCBMBH, QRRQ00 from WZ_YDSY00 where WZID00 = ? and RCKID0 = ?"
                         "   and QRRQ00 < '2025' order by 1, 2"_s,
                         {wzid, doc});
    };
    EXPECT_EQ(rows(1), (QStringList {u"101|20241202"_s}));
    his().exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, CRKSL0)"
               " select RCKID0, 2, 1 from WZ_RCKMX0 where RCKID0 = ?"_s,
               {doc});
    his().commit();
    EXPECT_EQ(rows(2), (QStringList {u"101|20241202"_s}));
    his().exec(u"update WZ_RCKMX0 set WZID00 = 3 where RCKID0 = ? and WZID00 = 2"_s, {doc});
    his().commit();
    EXPECT_EQ(rows(3), (QStringList {u"101|20241202"_s}));
    his().exec(u"update WZ_RCK000 set QRRQ00 = '20241203', FHBMBH = ? where RCKID0 = ?"_s,
               {kOtherStore, doc});
    his().commit();
    EXPECT_EQ(rows(3), (QStringList {u"101|20241202"_s, u"101|20241203"_s, u"102|20241203"_s}));
    // Status changes alone add nothing.
    const QString before = checkValue(u"select count(*) from WZ_YDSY00"_s);
    his().exec(u"update WZ_RCK000 set ZTBZ00 = ZTBZ00 where RCKID0 = ?"_s, {doc});
    his().commit();
    EXPECT_EQ(checkValue(u"select count(*) from WZ_YDSY00"_s), before);
    // The line was never posted; gone again, the document is as its posting left it.
    his().exec(u"delete from WZ_RCKMX0 where RCKID0 = ? and WZID00 = 3"_s, {doc});
    his().commit();
    EXPECT_TRUE(LedgerHolds(check()));
}

TEST_F(LedgerTest, JournalAndGeneralLedgerOfTheSameMovements)
{
    makeTwoYears();
    // June's journal: the issue to 内科 named in brackets, its quantity as in the ledger.
    const DocumentListQuery june = JournalRows(kStore, {u"20250601"_s, u"20250630"_s}, {});
    EXPECT_EQ(checkRows(u"select RCKLB0, RKSL00, CKSL00, CKJE00 from ("_s + june.sql + u") j"_s,
                        june.params),
              QStringList {u"领用(内科)||5|2.50"_s});
    const DocumentListQuery year = JournalRows(kStore, {u"20250101"_s, u"20251231"_s}, u"1"_s);
    EXPECT_EQ(checkRows(u"select sum(RKSL00), sum(CKSL00) from ("_s + year.sql + u") j"_s, year.params),
              QStringList {u"20|5"_s});
    const DocumentListQuery none = JournalRows(kStore, {u"20250101"_s, u"20251231"_s}, u"9"_s);
    EXPECT_EQ(checkRows(u"select count(*) from ("_s + none.sql + u") j"_s, none.params),
              QStringList {u"0"_s});

    // The general ledger of 2025: opening 3.00, the two days, month and year totals.
    const ReportRun gl = RunGeneralLedger(his(), kStore, u"2025"_s, u"06"_s, u"%"_s);
    ASSERT_TRUE(gl.succeeded()) << gl.systemMessage.toStdString();
    EXPECT_EQ(runRows(gl.runId, u"QRRQ00, WZMC00, SZJJE0, SJSJE0, SJCJE0"_s),
              (QStringList {u"|期初结存|||3.00"_s, u"20250301|本日合计|12.00|0|15.00"_s,
                            u"|本月合计|12.00|0|15.00"_s, u"|本年累计|12.00|0|15.00"_s,
                            u"20250610|本日合计|0|2.50|12.50"_s, u"|本月合计|0|2.50|12.50"_s,
                            u"|本年累计|12.00|2.50|12.50"_s}));
    // One month where the site keeps monthly ledgers; "13" is refused.
    setParam(u"WZ_WZZZSFYFCX"_s, u"Y"_s);
    const ReportRun month = RunGeneralLedger(his(), kStore, u"2025"_s, u"06"_s, u"%"_s);
    EXPECT_EQ(runRows(month.runId, u"WZMC00, SZJJE0, SJSJE0, SJCJE0"_s),
              (QStringList {u"期初结存|||15.00"_s, u"本日合计|0|2.50|12.50"_s, u"本月合计|0|2.50|12.50"_s,
                            u"本年累计|12.00|2.50|12.50"_s}));
    EXPECT_FALSE(RunGeneralLedger(his(), kStore, u"2025"_s, u"13"_s, u"%"_s).succeeded());
}

TEST_F(LedgerTest, IssueSavedFirstButConfirmedLaterComesFirstOnItsDay)
{
    m_first = batch(1, u"10"_s, u"5.00"_s, u"L1"_s);
    dateReceipt(m_first, u"20250301"_s, u"08:00:00"_s);
    // The issue is saved before the receipt, but confirmed after it.
    const qlonglong issue = outDoc(u"21"_s, kWard, {{m_first, u"6"_s}});
    m_second = batch(1, u"4"_s, u"2.00"_s, u"L2"_s);
    dateReceipt(m_second, u"20250305"_s, u"08:00:00"_s);
    ASSERT_EQ(confirm(issue), QString());
    dateAll(issue, u"20250305"_s, u"09:00:00"_s);

    const ReportRun run = ledger(kStore, u"20250305"_s, u"20250305"_s);
    const QStringList rows
        = runRows(run.runId, u"left(RCKDH1, 2), RKSL00, CKSL00, JCS000, JCJE00"_s, u"VW_WZ_WZMXZ0_WZZY"_s);
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[1], u"出-||6|4|2.00"_s);
    EXPECT_EQ(rows[2], u"入-|4||8|4.00"_s);
    EXPECT_EQ(quantityRows(kStore, u"20250305"_s, u"20250305"_s),
              (QStringList {u"期初数|||10|5.00"_s, u"内科||6|4|2.00"_s, u"测试医药有限公司|4||8|4.00"_s,
                            u"合计|4|6|8|4.00"_s}));
}

TEST_F(LedgerTest, ReversedDatesAreSwappedAndBadInputRefused)
{
    makeTwoYears();
    const ReportRun forward = ledger(kStore, u"20250101"_s, u"20251231"_s);
    const ReportRun backward = ledger(kStore, u"20251231"_s, u"20250101"_s);
    EXPECT_EQ(runRows(forward.runId, u"WZMC00, SZJJE0"_s), runRows(backward.runId, u"WZMC00, SZJJE0"_s));
    EXPECT_EQ(OrderedLedgerDates(QDate(2025, 12, 31), QDate(2025, 1, 1)).start, u"20250101"_s);
    EXPECT_FALSE(RunReportRoutine(his(), u"SP_WZ_WZMXZ0"_s, {kStore, 999999, u"20250101"_s, u"20251231"_s})
                     .succeeded());
    EXPECT_FALSE(RunReportRoutine(his(), u"SP_WZ_WZMXZ0"_s, {kStore, 1, u"2025013"_s, u"20251231"_s})
                     .succeeded());
    // The variant's routine writes the same rows.
    const ReportRun variant = RunReportRoutine(his(), u"SP_WZ_WZMXZ0_JV"_s,
                                               {kStore, 1, u"20250101"_s, u"20251231"_s});
    EXPECT_EQ(runRows(variant.runId, u"WZMC00, SZJJE0"_s), runRows(forward.runId, u"WZMC00, SZJJE0"_s));
}

TEST_F(LedgerTest, TwoConnectionsRunLedgersWhileAThirdPosts)
{
    makeTwoYears();
    TfrmDB second(u"_ledger2_"_s + m_db->name());
    ASSERT_TRUE(second.dbHis().open(m_db->mainParams()));
    const ConnectionParams where = m_db->mainParams();
    const QString name = m_db->name();
    std::atomic<bool> stop = false;
    // A third connection posts receipts of item row 1 meanwhile.
    std::thread poster([&] {
        TfrmDB third(u"_ledger3_"_s + name);
        if (!third.dbHis().open(where))
            return;
        for (int i = 0; i < 5 && !stop; ++i)
            receiveStock(third.dbHis(), {kStore, 1, u"1"_s, u"0.50"_s, u"T%1"_s.arg(i)});
    });
    for (int round = 0; round < 5; ++round) {
        for (SqlSession *s : {&his(), &second.dbHis()}) {
            const ReportRun r = RunReportRoutine(*s, u"SP_WZ_WZMXZ0"_s,
                                                 {kStore, 1, u"20240101"_s, u"20991231"_s});
            ASSERT_TRUE(r.succeeded());
            // Opening + receipts - issues = the last balance, within each run.
            EXPECT_EQ(checkValue(u"select (select SZJJE0 from WZ_TEMP00 where TJID00 = ? and TJPX00 = 1)"
                                 " + sum(coalesce(WZSXMC::numeric, 0)) filter (where DJ0000 = 1)"
                                 " - sum(coalesce(SJSSL0, 0)) filter (where DJ0000 = 1)"
                                 " = (select SZJJE0 from WZ_TEMP00 where TJID00 = ? order by TJPX00 desc limit 1)"
                                 " from WZ_TEMP00 where TJID00 = ?"_s,
                                 {r.runId, r.runId, r.runId}),
                      u"true"_s);
        }
    }
    stop = true;
    poster.join();
}

// --- Ledger pages ---------------------------------------------------------------------------

class LedgerPageTest : public LedgerTest
{
protected:
    // A run of the opening row and n movement rows "行1".."行n" of 1 each, the first in
    // December 2024, the others in January 2025.
    qlonglong fakeRun(int n)
    {
        const qlonglong run = checkValue(u"select nextval('SQ_WZ_TEMP00_TJID00')"_s).toLongLong();
        his().exec(u"insert into WZ_TEMP00 (TJID00, TJPX00, WZID00, DJ0000, WZMC00, SZJJE0, SJCJE0,"
                   " ZJSL00, ZJJE00, JSSL00, JSJE00)"
                   " values (?, 0, 1, 0, '期初结存', 100, 50, 30, 15, 5, 2.5)"_s,
                   {run});
        his().exec(u"insert into WZ_TEMP00 (TJID00, TJPX00, WZID00, DJ0000, QRRQ00, SHBMMC, WZSXMC, SDJ000,"
                   " SZJJE0, SJCJE0, ZJSL00, ZJJE00, JSSL00, JSJE00)"
                   " select ?, g, 1, 1, case when g = 1 then '20241231' else '20250102' end, '行' || g,"
                   " '1', 0.5, 100 + g, 50 + g * 0.5, case when g = 1 then 31 else g - 1 end,"
                   " case when g = 1 then 15.5 else (g - 1) * 0.5 end, 0, 0"
                   " from generate_series(1, ?) g"_s,
                   {run, n});
        his().commit();
        return run;
    }

    struct Page
    {
        int slots = 0;
        QStringList summaries; // the summary cells that hold text
        QString year;
        QStringList carried; // the carried-forward line's cells
    };

    QList<Page> pages(qlonglong run)
    {
        BandedReport report;
        QString error;
        EXPECT_TRUE(report.load(qEnvironmentVariable("WZ_SOURCE_DIR") + u"/layouts/TfrmWZ_MXZDYN.wzlayout"_s,
                                &error));
        FillDetailLedgerReport(report, his(), run, 1, u"人民医院"_s, u"物资总库"_s);
        QList<Page> out;
        for (const RecordedPage &page : report.render().pages) {
            Page p;
            qreal carriedTop = -1;
            for (const PageItem &item : page.items) {
                if (item.kind == PageItem::Kind::Line && qAbs(item.line.x1() - 40) < 0.5
                    && qAbs(item.line.x2() - 40) < 0.5 && item.line.y1() >= 489)
                    ++p.slots;
                if (item.kind != PageItem::Kind::Text)
                    continue;
                if (item.rect.left() < 150 && item.rect.top() > 170 && item.rect.top() < 235)
                    p.year = item.text;
                if (item.rect.top() >= 489 && item.rect.left() > 400 && item.rect.left() < 460) {
                    p.summaries << item.text;
                    if (item.text == u"承前页"_s)
                        carriedTop = item.rect.top();
                }
            }
            for (const PageItem &item : page.items) {
                if (item.kind == PageItem::Kind::Text && carriedTop >= 0
                    && qAbs(item.rect.top() - carriedTop) < 0.5 && item.text != u"承前页"_s)
                    p.carried << item.text;
            }
            out << p;
        }
        return out;
    }
};

TEST_F(LedgerPageTest, TwentySixLinesAPageWithCarriedForwardLines)
{
    struct Case
    {
        int movements; // rows besides the opening
        QList<int> dataPerPage;
        int lastBlanks;
    };
    for (const Case &c : {Case {25, {26}, 0}, Case {26, {26, 1}, 24}, Case {29, {26, 4}, 21},
                          Case {0, {1}, 25}}) {
        SCOPED_TRACE(c.movements);
        const QList<Page> shown = pages(fakeRun(c.movements));
        ASSERT_EQ(shown.size(), c.dataPerPage.size());
        for (int i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].slots, 26);
            const int carried = i > 0 ? 1 : 0;
            EXPECT_EQ(shown[i].summaries.size(), c.dataPerPage[i] + carried);
            if (i > 0) {
                EXPECT_EQ(shown[i].summaries.first(), u"承前页"_s);
            }
        }
        EXPECT_EQ(shown.last().slots - shown.last().summaries.size(), c.lastBlanks);
        // December to January: page 1 shows December's year, page 2 January's.
        if (c.movements > 0) {
            EXPECT_EQ(shown[0].year, u"2024"_s);
        }
        if (shown.size() > 1) {
            EXPECT_EQ(shown[1].year, u"2025"_s);
            // The year's rows up to the last printed one (row 25: 24 of 1 each) and its
            // balance.
            EXPECT_EQ(shown[1].carried, (QStringList {u"24"_s, u"12.0"_s, u"0"_s, u"0"_s, u"125"_s, u"62.5"_s}))
                << shown[1].carried.join(u' ').toStdString();
        }
    }
}

TEST_F(LedgerPageTest, OpeningValuesAndYearsOfTheDataset)
{
    makeTwoYears();
    const ReportRun run = ledger(kStore, u"20241201"_s, u"20251231"_s);
    const ReportDataset rows = DetailLedgerDataset(his(), run.runId);
    ASSERT_EQ(rows.rowCount(), 10);
    // The opening row's year is that of the first movement; a total row's that of the
    // next movement, the last ones' that of the last.
    EXPECT_EQ(rows.value(0, u"NF0000"_s).toString(), u"2024"_s);
    EXPECT_EQ(rows.value(2, u"NF0000"_s).toString(), u"2025"_s);
    EXPECT_EQ(rows.value(9, u"NF0000"_s).toString(), u"2025"_s);
    // The issue's opening: its balance + issue - receipt.
    EXPECT_EQ(rows.value(1, u"QCSL00"_s).toString(), u"10"_s);
    EXPECT_EQ(rows.value(1, u"QCJE00"_s).toString(), u"5.00"_s);
    const QVariantList carried = CarriedForwardLine(rows, 2);
    EXPECT_EQ(carried.value(rows.fieldIndex(u"WZMC00"_s)).toString(), u"承前页"_s);
    EXPECT_EQ(carried.value(rows.fieldIndex(u"RKSL00"_s)).toString(), u"10"_s);
    EXPECT_EQ(carried.value(rows.fieldIndex(u"CKSL00"_s)).toString(), u"4"_s);
    EXPECT_EQ(carried.value(rows.fieldIndex(u"JCS000"_s)).toString(), u"6"_s);
    EXPECT_EQ(SplitItemIds(u"12*7*"_s), (QStringList {u"12"_s, u"7"_s}));
    EXPECT_TRUE(SplitItemIds(QString()).isEmpty());
}

// The batches of storeroom 101 with their ledgers: each its opening and movement rows
// (document|receipt|issue|balance).
QMap<QString, QStringList> batchLedgers(SqlSession &db, qlonglong store, const LedgerDates &dates)
{
    QMap<QString, QStringList> out;
    const DocumentListQuery list = QuantityLedgerBatches(store, u"%"_s);
    QSqlQuery batches = db.select(list.sql, list.params);
    while (batches.next()) {
        const LedgerBatch batch {batches.value(u"PH0000"_s).toString(),
                                 batches.value(u"CKPFJ0"_s).toString(),
                                 batches.value(u"GG0000"_s).toString()};
        const DocumentListQuery q = BatchLedgerRows(store, batches.value(u"WZID00"_s).toLongLong(),
                                                    batch, dates);
        QSqlQuery rows = db.select(u"select concat_ws('|', coalesce(RCKDH0, ''), coalesce(RKSL00::text, ''),"
                                   " coalesce(CKSL00::text, ''), JCS000) from ("_s
                                       + q.sql + u") q"_s,
                                   q.params);
        QStringList &ledger = out[batch.batchNo];
        while (rows.next())
            ledger << rows.value(0).toString();
    }
    return out;
}

TEST_F(LedgerTest, BatchLedgersAddUpToTheQuantityLedgerRowForRow)
{
    makeTwoYears();
    const LedgerDates dates {u"20241201"_s, u"20251231"_s};
    const QMap<QString, QStringList> batches = batchLedgers(his(), kStore, dates);
    ASSERT_EQ(batches.keys(), (QStringList {u"L1"_s, u"L2"_s}));
    EXPECT_EQ(batches[u"L1"_s].size(), 2); // opening 10, the issue of 4
    EXPECT_EQ(batches[u"L1"_s].first(), u"|||10"_s);
    EXPECT_EQ(batches[u"L2"_s].size(), 3); // opening 0, the receipt, the issue of 5
    EXPECT_EQ(batches[u"L2"_s].first(), u"|||0"_s);

    // Walk the quantity ledger: each movement is the next row of exactly one batch, and
    // the batches' balances after it add up to the quantity ledger's.
    const DocumentListQuery q = QuantityLedgerRows(kStore, 1, dates);
    const QStringList rows = checkRows(u"select coalesce(RCKDH0, ''), coalesce(RKSL00::text, ''),"
                                       " coalesce(CKSL00::text, ''), JCS000, RCKBMC from ("_s
                                           + q.sql + u") q"_s,
                                       q.params);
    QMap<QString, int> next;
    QMap<QString, double> balance;
    for (auto it = batches.begin(); it != batches.end(); ++it) {
        next[it.key()] = 1;
        balance[it.key()] = it.value().first().section(u'|', 3).toDouble();
    }
    const auto total = [&balance] {
        double sum = 0;
        for (double b : balance)
            sum += b;
        return sum;
    };
    ASSERT_EQ(rows.size(), 5) << rows.join(u'\n').toStdString();
    EXPECT_EQ(total(), rows.first().section(u'|', 3, 3).toDouble());
    for (int i = 1; i + 1 < rows.size(); ++i) {
        const QString movement = rows[i].section(u'|', 0, 2);
        QStringList holders;
        for (auto it = batches.begin(); it != batches.end(); ++it) {
            const QStringList &ledger = it.value();
            const int at = next[it.key()];
            if (at < ledger.size() && ledger[at].section(u'|', 0, 2) == movement) {
                holders << it.key();
                balance[it.key()] = ledger[at].section(u'|', 3).toDouble();
                ++next[it.key()];
            }
        }
        EXPECT_EQ(holders.size(), 1) << rows[i].toStdString();
        EXPECT_EQ(total(), rows[i].section(u'|', 3, 3).toDouble()) << rows[i].toStdString();
    }
    for (auto it = batches.begin(); it != batches.end(); ++it)
        EXPECT_EQ(next[it.key()], it.value().size()) << it.key().toStdString();
}

TEST_F(LedgerTest, BatchLedgerPagePrintsTwentyFiveLinesAPage)
{
    makeTwoYears();
    // 26 more issues of 1 from L2 in one document: the batch's ledger of 2025 has its
    // opening, the receipt and 27 issues, 29 rows: 25 on page 1, 4 and 21 blank on page 2.
    QList<QPair<qlonglong, QString>> lines;
    for (int i = 0; i < 26; ++i)
        lines << qMakePair(m_second, u"0.5"_s);
    const qlonglong doc = outDoc(u"21"_s, kWard, lines);
    ASSERT_EQ(confirm(doc), QString());
    dateAll(doc, u"20250720"_s, u"10:00:00"_s);

    BandedReport report;
    QString error;
    ASSERT_TRUE(report.load(qEnvironmentVariable("WZ_SOURCE_DIR") + u"/layouts/TFrmWZ_SLZDY_JV.wzlayout"_s,
                            &error))
        << error.toStdString();
    const LedgerBatch l2 {u"L2"_s,
                          checkValue(u"select trim_scale(CKPFJ0)::text from WZ_KC0000 where KCID00 = ?"_s, {m_second}),
                          checkValue(u"select GG0000 from WZ_KC0000 where KCID00 = ?"_s, {m_second})};
    FillBatchLedgerReport(report, his(), kStore, 1, l2, {u"20250101"_s, u"20251231"_s}, u"人民医院"_s,
                          u"物资总库"_s);
    ASSERT_EQ(report.dataset(u"QrySL"_s)->rowCount(), 29);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"batch.pdf"_s);
    ASSERT_TRUE(report.writePdf(pdf, &error)) << error.toStdString();
    ASSERT_EQ(pdftest::pdfPageCount(pdf), 2);
    const QString page1 = pdftest::withoutBlanks(pdftest::pdfText(pdf, 1, 1));
    const QString page2 = pdftest::withoutBlanks(pdftest::pdfText(pdf, 2, 2));
    EXPECT_TRUE(page1.contains(u"第1页"_s)) << page1.toStdString();
    EXPECT_TRUE(page2.contains(u"第2页"_s)) << page2.toStdString();
    EXPECT_TRUE(page1.contains(u"库存物资数量明细帐"_s));
    EXPECT_FALSE(page1.contains(u"总页"_s));
    EXPECT_TRUE(page1.contains(u"期初数"_s));
    EXPECT_EQ(page1.count(u"内科"_s), 23);
    EXPECT_EQ(page2.count(u"内科"_s), 4);
    // The last balance: 20 received, 5 and 13 issued.
    EXPECT_TRUE(page2.contains(u"2"_s));
}

TEST_F(LedgerPageTest, VariantPageShowsPricesAndDirectionsAndCarriesForward)
{
    makeTwoYears();
    const ReportRun run = ledger(kStore, u"20241201"_s, u"20251231"_s);
    QString error;
    QTemporaryDir dir;
    const auto pdfOf = [&](qlonglong runId) {
        BandedReport report;
        EXPECT_TRUE(report.load(qEnvironmentVariable("WZ_SOURCE_DIR")
                                    + u"/layouts/TfrmWZ_MXZDYN_JV.wzlayout"_s,
                                &error));
        FillDetailLedgerReport(report, his(), runId, 1, u"人民医院"_s, u"物资总库"_s);
        const QString path = dir.filePath(QString::number(runId) + u".pdf"_s);
        EXPECT_TRUE(report.writePdf(path, &error)) << error.toStdString();
        return path;
    };
    const QString one = pdfOf(run.runId);
    EXPECT_EQ(pdftest::pdfPageCount(one), 1);
    const QString text = pdftest::withoutBlanks(pdftest::pdfText(one));
    EXPECT_TRUE(text.contains(u"出-"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"入-"_s));
    EXPECT_TRUE(text.contains(u"领用内科"_s));
    EXPECT_TRUE(text.contains(u"单价"_s));
    EXPECT_FALSE(text.contains(u"期初数量"_s));
    // 30 rows: page 2 opens with the carried-forward line.
    const QString two = pdfOf(fakeRun(29));
    ASSERT_EQ(pdftest::pdfPageCount(two), 2);
    EXPECT_TRUE(pdftest::withoutBlanks(pdftest::pdfText(two, 2, 2)).contains(u"承前页"_s));
    EXPECT_FALSE(pdftest::withoutBlanks(pdftest::pdfText(two, 1, 1)).contains(u"承前页"_s));
}

// The general ledger against the month close: every closed month's "本月合计" holds the
// increase and decrease of the month's 合计 line (code 9) and ends at its closing.
TEST_F(LedgerTest, GeneralLedgerMonthsAgreeWithTheClosedMonths)
{
    makeTwoYears();
    // The detail ledger before the close, from a month end of the year and from the end
    // of the year before: once months are closed its openings come from their balances.
    const auto detail = [this](const QString &start) {
        return runRows(ledger(kStore, start, u"20251231"_s).runId,
                       u"WZMC00, WZSXMC, SJSSL0, SZJJE0, SJCJE0, ZJSL00, JSSL00"_s);
    };
    const QStringList fromApril = detail(u"20250401"_s);
    const QStringList fromJanuary = detail(u"20250101"_s);
    const QStringList fromJune = detail(u"20250615"_s);
    closeMonthsThrough(u"202506"_s);
    const QStringList closed = checkRows(u"select substr(JZRQ00, 1, 6), BQZJ00, BQJS00, BQJC00 from WZ_ZJYB00"
                                         " where YKBMBH = ? and WZDMID = 9 and ZTBZ00 = '1'"
                                         " order by JZRQ00"_s,
                                         {kStore});
    ASSERT_EQ(closed.size(), 8) << closed.join(u'\n').toStdString();
    QStringList fromLedger;
    for (const QString &year : {u"2024"_s, u"2025"_s}) {
        const ReportRun run = RunGeneralLedger(his(), kStore, year, u"12"_s, u"%"_s);
        ASSERT_TRUE(run.succeeded()) << run.userMessage.toStdString();
        // Each month's total with the month of the day above it.
        fromLedger << checkRows(u"select m, coalesce(SZJJE0, 0), coalesce(SJSJE0, 0), SJCJE0 from"
                                " (select WZMC00, SZJJE0, SJSJE0, SJCJE0, TJPX00,"
                                "         substr(max(QRRQ00) over (order by TJPX00), 1, 6) as m"
                                "    from WZ_TEMP00 where TJID00 = ?) t"
                                " where WZMC00 = '本月合计' and m <= '202506' order by TJPX00"_s,
                                {run.runId});
    }
    // The ledger has a total only for months with movements; the close has every month.
    ASSERT_EQ(fromLedger.size(), 4) << fromLedger.join(u'\n').toStdString();
    for (const QString &row : fromLedger) {
        const QString month = row.section(u'|', 0, 0);
        const auto match = std::find_if(closed.begin(), closed.end(), [&](const QString &c) {
            return c.section(u'|', 0, 0) == month;
        });
        ASSERT_NE(match, closed.end()) << row.toStdString();
        for (int field = 1; field <= 3; ++field)
            EXPECT_EQ(row.section(u'|', field, field).toDouble(), match->section(u'|', field, field).toDouble())
                << row.toStdString() << " / " << match->toStdString();
    }
    // Months without movements close at the balance of the last month that had them.
    EXPECT_EQ(closed.last().section(u'|', 3).toDouble(), fromLedger.last().section(u'|', 3).toDouble());
    EXPECT_EQ(detail(u"20250401"_s), fromApril);
    EXPECT_EQ(detail(u"20250101"_s), fromJanuary);
    EXPECT_EQ(detail(u"20250615"_s), fromJune);
    EXPECT_EQ(fromJune.first().section(u'|', 3, 4), u"21|12.50"_s) << fromJune.first().toStdString();
}

// The general ledger of all codes reads the day sums of closed months and the lines after
// the last month end; a code pattern matching every code ("%%") reads the lines alone. Both
// give the same rows before and after the close, after a posting that follows it and after
// month ends are taken back; so do the quantity ledger and its opening from a month end.
TEST_F(LedgerTest, GeneralLedgerFromClosedMonthsEqualsTheLines)
{
    makeTwoYears();
    const auto general = [this](const QString &year, const QString &pattern) {
        const ReportRun run = RunGeneralLedger(his(), kStore, year, u"12"_s, pattern);
        EXPECT_TRUE(run.succeeded()) << run.userMessage.toStdString() << run.systemMessage.toStdString();
        return runRows(run.runId, u"QRRQ00, WZMC00, SZJJE0, SJSJE0, SJCJE0"_s);
    };
    const auto agree = [&](const char *when) {
        for (const QString &year : {u"2024"_s, u"2025"_s}) {
            const QStringList fromSums = general(year, u"%"_s);
            EXPECT_EQ(fromSums, general(year, u"%%"_s)) << when << " " << year.toStdString();
            EXPECT_GT(fromSums.size(), 1) << when;
        }
    };
    const QStringList quantityFromApril = quantityRows(kStore, u"20250401"_s, u"20251231"_s);
    const QStringList quantityFromJuly = quantityRows(kStore, u"20250701"_s, u"20251231"_s);
    const QStringList before2025 = general(u"2025"_s, u"%"_s);
    agree("before the close");

    closeMonthsThrough(u"202506"_s);
    EXPECT_GT(checkValue(u"select count(*) from WZ_ZZRHZ0 where YKBMBH = ?"_s, {kStore}).toInt(), 0);
    agree("after the close");
    EXPECT_EQ(general(u"2025"_s, u"%"_s), before2025);
    EXPECT_EQ(quantityRows(kStore, u"20250401"_s, u"20251231"_s), quantityFromApril);
    EXPECT_EQ(quantityRows(kStore, u"20250701"_s, u"20251231"_s), quantityFromJuly);

    // A posting after the last month end.
    const qlonglong issue = outDoc(u"21"_s, kWard, {{m_second, u"3"_s}});
    ASSERT_EQ(confirm(issue), QString());
    dateAll(issue, u"20250715"_s, u"11:00:00"_s);
    agree("after a posting that follows the close");
    EXPECT_NE(general(u"2025"_s, u"%"_s), before2025);

    // Month ends taken back: the last, then one between two others.
    for (const QString &monthEnd : {u"20250630"_s, u"20250331"_s}) {
        his().exec(u"delete from WZ_YJKC00 where YKBMBH = ? and JZRQ00 = ?"_s, {kStore, monthEnd});
        his().exec(u"delete from WZ_YJKCRQ where YKBMBH = ? and JZRQ00 = ?"_s, {kStore, monthEnd});
        his().commit();
        agree(qPrintable(u"without the month end "_s + monthEnd));
    }
    // Every month end at once, as a rehearsal of the closes does.
    his().exec(u"truncate WZ_YJKC00, WZ_YJKCRQ"_s);
    his().commit();
    EXPECT_EQ(checkValue(u"select count(*) from WZ_ZZRHZ0"_s).toInt(), 0);
    agree("without month ends");
    EXPECT_TRUE(LedgerHolds(check()));
}

// --- Windows ----------------------------------------------------------------------------------

TEST_F(LedgerTest, DetailLedgerWindowAndContinuousPrinting)
{
    makeTwoYears();
    auto *w = open<TfrmWZ_WZMXZ>(u"frmWZ_WZMXZ"_s);
    ASSERT_NE(w, nullptr);
    // Opens on the list, empty, the range from 1 January.
    EXPECT_EQ(w->pages()->currentIndex(), 0);
    EXPECT_EQ(w->listGrid()->gridModel()->rowCount(), 0);
    EXPECT_EQ(w->startDate()->date(), QDate(QDate::currentDate().year(), 1, 1));
    click(w, u"TBtnRefresh"_s);
    ASSERT_EQ(w->listGrid()->gridModel()->rowCount(), 1);
    w->startDate()->setDate(QDate(2024, 12, 1));
    w->endDate()->setDate(QDate(2025, 12, 31));
    w->chooseListRow(0);
    EXPECT_EQ(w->pages()->currentIndex(), 1);
    ASSERT_EQ(w->ledgerGrid()->gridModel()->rowCount(), 10);
    EXPECT_EQ(shown(w->ledgerGrid(), 9, u"JCS000"_s), u"21"_s);

    // The page print shows the ledger page in the preview.
    int previews = 0;
    scripted().onModal([&previews](QDialog *) {
        ++previews;
        return int(QDialog::Rejected);
    });
    click(w, u"BtnPrint"_s);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(texts(Kind::Error).isEmpty()) << texts(Kind::Error).join(u'\n').toStdString();

    // Continuous printing: nothing chosen prints from the current row on; an item that is
    // gone is skipped and named at the end.
    QStringList printed;
    scripted().onModal([&printed, this](QDialog *dialog) {
        auto *d = qobject_cast<TfrmWZ_ZYLSDY *>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        d->setPrintSink([&printed](const BandedReport &r) {
            printed << QString::number(r.dataset(u"QryMX"_s)->rowCount());
        });
        EXPECT_EQ(d->grid()->gridModel()->rowCount(), 1);
        d->TBtnConfirmClick();
        return int(QDialog::Accepted);
    });
    click(w, u"BtnPrintAll"_s);
    EXPECT_EQ(printed, QStringList {u"10"_s});
}

TEST_F(LedgerTest, QuantityLedgerWindow)
{
    makeTwoYears();
    auto *w = open<TfrmWZ_SLMXZ>(u"frmWZ_SLMXZ"_s);
    ASSERT_NE(w, nullptr);
    // Without a list the ledger says what to do first.
    w->pages()->setCurrentIndex(1);
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(scripted().texts().last(), u"物品信息没有数据，请先刷新物品信息页面的数据!"_s);
    w->pages()->setCurrentIndex(0);
    click(w, u"TBtnRefresh"_s);
    // One row per item row and package purchase price: both batches carry the item row's
    // package price, so the two batches of storeroom 101 make one row.
    const int listed = w->listGrid()->gridModel()->rowCount();
    ASSERT_EQ(listed, 1) << checkRows(u"select KCBMBH, CGJBZ0, KCSL00, SFYX00, WZDMBM from VW_WZ_KC0000"
                                      " where WZID00 = 1"_s, {})
                                .join(u'\n')
                                .toStdString();
    // Reversed dates are swapped on screen.
    w->startDate()->setDate(QDate(2025, 12, 31));
    w->endDate()->setDate(QDate(2024, 12, 1));
    w->pages()->setCurrentIndex(1);
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(w->startDate()->date(), QDate(2024, 12, 1));
    ASSERT_EQ(w->ledgerGrid()->gridModel()->rowCount(), 5);
    EXPECT_EQ(shown(w->ledgerGrid(), 4, u"JCS000"_s), u"21"_s);

    QStringList printed;
    w->setPrintSink([&printed](const BandedReport &r) {
        printed << QString::number(r.dataset(u"QrySL"_s)->rowCount());
    });
    w->startDate()->setDate(QDate(2025, 12, 31));
    w->endDate()->setDate(QDate(2024, 12, 1));
    w->listGrid()->setCurrentIndex(w->listGrid()->gridModel()->index(0, 0));
    click(w, u"Allprint"_s);
    EXPECT_EQ(printed, QStringList(listed, u"3"_s));
    EXPECT_EQ(w->startDate()->date(), QDate(2024, 12, 1));
    // A range without movements prints nothing.
    printed.clear();
    w->startDate()->setDate(QDate(2023, 1, 1));
    w->endDate()->setDate(QDate(2023, 12, 31));
    w->listGrid()->setCurrentIndex(w->listGrid()->gridModel()->index(0, 0));
    click(w, u"Allprint"_s);
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(LedgerTest, BatchQuantityLedgerWindow)
{
    makeTwoYears();
    auto *w = open<TfrmWZ_SLMXZ_JV>(u"frmWZ_SLMXZ_JV"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QWidget *>(u"ECmb_YPZT"_s), nullptr);
    click(w, u"TBtnRefresh"_s);
    // One row per batch of storeroom 101.
    ASSERT_EQ(w->listGrid()->gridModel()->rowCount(), 2);
    w->listGrid()->setCurrentIndex(w->listGrid()->gridModel()->index(1, 0));
    EXPECT_EQ(w->currentBatch().batchNo, u"L2"_s);
    w->startDate()->setDate(QDate(2025, 12, 31));
    w->endDate()->setDate(QDate(2024, 12, 1));
    w->pages()->setCurrentIndex(1);
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(w->startDate()->date(), QDate(2024, 12, 1));
    // The batch's opening, its receipt and its issue; no amount column.
    ASSERT_EQ(w->ledgerGrid()->gridModel()->rowCount(), 3);
    EXPECT_EQ(shown(w->ledgerGrid(), 2, u"JCS000"_s), u"15"_s);
    EXPECT_LT(FindGridColumn(*w->ledgerGrid(), u"JCJE00"_s), 0);

    // Continuous printing walks the batches from the current row on.
    QStringList printed;
    w->setPrintSink([&printed](const BandedReport &r) {
        printed << QString::number(r.dataset(u"QrySL"_s)->rowCount());
    });
    w->listGrid()->setCurrentIndex(w->listGrid()->gridModel()->index(0, 0));
    click(w, u"Allprint"_s);
    EXPECT_EQ(printed, (QStringList {u"2"_s, u"3"_s}));
    int previews = 0;
    scripted().onModal([&previews](QDialog *) {
        ++previews;
        return int(QDialog::Rejected);
    });
    w->pages()->setCurrentIndex(1);
    click(w, u"BtnPrint"_s);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(texts(Kind::Error).isEmpty()) << texts(Kind::Error).join(u'\n').toStdString();
}

TEST_F(LedgerTest, GeneralLedgerAndJournalWindows)
{
    makeTwoYears();
    auto *g = open<TfrmWZ_WZZZ00>(u"frmWZ_WZZZ00"_s);
    ASSERT_NE(g, nullptr);
    // The month field shows two digits and stops at 12; hidden unless monthly.
    EXPECT_FALSE(g->monthEdit()->isVisible());
    g->monthEdit()->setValue(9);
    EXPECT_EQ(g->monthEdit()->text(), u"09"_s);
    g->monthEdit()->setValue(13);
    EXPECT_EQ(g->monthEdit()->text(), u"12"_s);
    g->yearEdit()->setValue(2025);
    EXPECT_EQ(g->grid()->gridModel()->rowCount(), 0);
    click(g, u"TBtnRefresh"_s);
    EXPECT_EQ(g->grid()->gridModel()->rowCount(), 7);

    auto *j = open<TfrmWZ_WZLSZ>(u"frmWZ_WZLSZ"_s);
    ASSERT_NE(j, nullptr);
    j->startDate()->setDate(QDate(2024, 1, 1));
    j->endDate()->setDate(QDate(2025, 12, 31));
    click(j, u"TBtnRefresh"_s);
    ASSERT_EQ(j->grid()->gridModel()->rowCount(), 4);
    EXPECT_EQ(shown(j->grid(), 1, u"RCKLB0"_s), u"领用(内科)"_s);

    // The journal is read by pages: the first one shows, the rest follows in order. (The
    // handler is called directly: between events the grid asks for more rows while it
    // has room.)
    auto *paged = j->findChild<PagedQueryModel *>();
    ASSERT_NE(paged, nullptr);
    paged->setPageRows(1, 2);
    paged->setReadAhead(false);
    his().commit(); // inside an open transaction the list is read whole on the main session
    j->TBtnRefreshClick();
    EXPECT_LT(j->grid()->gridModel()->rowCount(), 4);
    EXPECT_FALSE(j->grid()->gridModel()->allRowsRead());
    j->grid()->gridModel()->readAllRows();
    ASSERT_EQ(j->grid()->gridModel()->rowCount(), 4);
    EXPECT_EQ(shown(j->grid(), 1, u"RCKLB0"_s), u"领用(内科)"_s);
}

// Quantities stored with a long scale (10 as "10.0000000000000000") show without their
// trailing zeros in the ledgers, the journal and the stock query, and in the ledger's
// page print, whose 13 mm cells they would overflow.
TEST_F(LedgerTest, QuantitiesOfALongScaleShowWithoutTrailingZeros)
{
    makeTwoYears();
    his().exec(u"update WZ_RCKMX0 set CRKSL0 = round(CRKSL0, 16) where WZID00 = 1"_s);
    his().exec(u"update WZ_KC0000 set KCZSL0 = round(KCZSL0, 16) where WZID00 = 1"_s);
    his().commit();
    ASSERT_EQ(checkValue(u"select max(CRKSL0)::text from WZ_RCKMX0 where WZID00 = 1"_s),
              u"20.0000000000000000"_s);
    const auto column = [this](WzDataGrid *grid, const QString &field) {
        QStringList values;
        for (int r = 0; r < grid->gridModel()->rowCount(); ++r)
            values << shown(grid, r, field);
        return values.join(u'|');
    };
    const auto padded = [](const QString &values) { return values.contains(u".00"_s); };

    auto *w = open<TfrmWZ_WZMXZ>(u"frmWZ_WZMXZ"_s);
    ASSERT_NE(w, nullptr);
    click(w, u"TBtnRefresh"_s);
    ASSERT_GT(w->listGrid()->gridModel()->rowCount(), 0);
    EXPECT_FALSE(padded(column(w->listGrid(), u"JSSL00"_s))) << column(w->listGrid(), u"JSSL00"_s).toStdString();
    w->startDate()->setDate(QDate(2024, 12, 1));
    w->endDate()->setDate(QDate(2025, 12, 31));
    w->chooseListRow(0);
    for (const QString &field : {u"RKSL00"_s, u"CKSL00"_s, u"JCS000"_s})
        EXPECT_FALSE(padded(column(w->ledgerGrid(), field))) << column(w->ledgerGrid(), field).toStdString();
    EXPECT_EQ(shown(w->ledgerGrid(), 9, u"JCS000"_s), u"21"_s);
    RecordedDocument page;
    scripted().onModal([&page](QDialog *dialog) {
        if (auto *preview = qobject_cast<TfrmPreview *>(dialog))
            page = preview->document();
        return int(QDialog::Rejected);
    });
    click(w, u"BtnPrint"_s);
    ASSERT_FALSE(page.isEmpty());
    const QStringList printed = page.texts();
    EXPECT_TRUE(printed.contains(u"21"_s)) << printed.join(u'|').toStdString();
    for (const QString &t : printed)
        EXPECT_FALSE(t.contains(u".0000"_s)) << t.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(writePdf(dir.filePath(u"ledger.pdf"_s), page));
    EXPECT_EQ(pdftest::overlappingWords(pdftest::pdfWords(dir.filePath(u"ledger.pdf"_s))),
              QStringList());

    auto *q = open<TfrmWZ_SLMXZ>(u"frmWZ_SLMXZ"_s);
    ASSERT_NE(q, nullptr);
    click(q, u"TBtnRefresh"_s);
    EXPECT_FALSE(padded(column(q->listGrid(), u"KCSL00"_s))) << column(q->listGrid(), u"KCSL00"_s).toStdString();
    q->startDate()->setDate(QDate(2024, 12, 1));
    q->endDate()->setDate(QDate(2025, 12, 31));
    q->pages()->setCurrentIndex(1);
    click(q, u"TBtnRefresh"_s);
    for (const QString &field : {u"RKSL00"_s, u"CKSL00"_s, u"JCS000"_s})
        EXPECT_FALSE(padded(column(q->ledgerGrid(), field))) << column(q->ledgerGrid(), field).toStdString();

    auto *j = open<TfrmWZ_WZLSZ>(u"frmWZ_WZLSZ"_s);
    ASSERT_NE(j, nullptr);
    j->startDate()->setDate(QDate(2024, 1, 1));
    j->endDate()->setDate(QDate(2025, 12, 31));
    click(j, u"TBtnRefresh"_s);
    for (const QString &field : {u"RKSL00"_s, u"CKSL00"_s}) {
        EXPECT_FALSE(padded(column(j->grid(), field))) << column(j->grid(), field).toStdString();
        EXPECT_FALSE(padded(j->grid()->gridModel()->footerText(
            j->grid()->logicalColumn(FindGridColumn(*j->grid(), field)))));
    }
}

} // namespace
