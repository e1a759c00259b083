// The requisition reports and the low-value ledgers by department: the routines, the
// subtotalled statement, the page-filled prints and the card.
#include "ReportData.h"

#include "common/db/UnitDB.h"
#include "common/text/HisPublic.h"
#include "printing/DocumentPrintText.h"
#include "printing/FilledPages.h"
#include "printing/LayoutFilePrints.h"
#include "components/InputEditBDE.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "reports/RequisitionReports.h"
#include "reports/StockQueries.h"
#include "reports/TfrmWZ_DZYHKSFB.h"
#include "reports/TfrmWZ_KSLYMX.h"
#include "reports/TfrmWZ_KSLYMXBB.h"
#include "reports/TfrmWZ_KSMXZ.h"
#include "reports/TfrmWZ_LYFBB.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QRadioButton>
#include <QToolButton>
#include <QFile>
#include <QSqlQuery>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Syringes of 5 ml (item row 1) and 10 ml (item row 2) issued in March 2024: 10 of the
// 5 ml and 6 of the 10 ml to 内科 (201) on 5 March, 4 of the 5 ml to 外科 (202) on
// 2 March, 3 of the 5 ml returned by 内科 on 10 March; every document posted.
class RequisitionReportTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        installLayouts({QString::fromUtf16(kRequisitionDetailLayout),
                        QString::fromUtf16(kRequisitionSummaryLayout),
                        QString::fromUtf16(kRequisitionReportLayout),
                        QString::fromUtf16(kItemDistributionLayout),
                        QString::fromUtf16(kDepartmentItemLedgerLayout),
                        QString::fromUtf16(kDepartmentDistributionLayout),
                        QString::fromUtf16(kAssetCardLayout)});
        m_small = batch(1, u"100"_s, u"50.00"_s);
        m_large = batch(2, u"100"_s, u"80.00"_s);
        m_ward = post(u"21"_s, kWard, {{m_small, u"10"_s}, {m_large, u"6"_s}}, u"20240305"_s);
        m_surgery = post(u"21"_s, 202, {{m_small, u"4"_s}}, u"20240302"_s);
        m_back = post(u"32"_s, kWard, {{m_small, u"-3"_s}}, u"20240310"_s);
    }

    qlonglong post(const QString &type, qlonglong receiver,
                   const QList<QPair<qlonglong, QString>> &lines, const QString &date)
    {
        const qlonglong doc = outDoc(type, receiver, lines);
        EXPECT_EQ(confirm(doc), QString());
        dateDoc(doc, date, u"09:00:00"_s);
        return doc;
    }

    // RCKDH0|SHBMMC|WZMC00|JSSL00|ZJSL00 of a run of the detail.
    QStringList detail(const QString &department, const QDate &start, const QDate &end)
    {
        const ReportRun run = RunRequisitionDetail(his(), department, kStore, start, end);
        EXPECT_TRUE(run.succeeded()) << run.systemMessage.toStdString();
        return runRows(run.runId, u"case when RCKDH0 = '小计:' then RCKDH0 else 'D' end,"
                                   " SHBMMC, WZGG00, trim_scale(JSSL00), trim_scale(ZJSL00)"_s);
    }

    QStringList statementRows(const RequisitionReportFilter &f, bool totals)
    {
        const DocumentListQuery q = RequisitionReportStatement(f, totals);
        return checkRows(u"select QRN000, QRY000, QRR000, SHBMMC, GG0000, trim_scale(CRKSL0),"
                         " trim_scale(CKPFJ0), trim_scale(ZJE000)"
                         " from ("_s
                             + q.sql + u") s"_s,
                         q.params);
    }

    RequisitionReportFilter march() const
    {
        RequisitionReportFilter f;
        f.start = u"20240301"_s;
        f.end = u"20240331"_s;
        f.storeId = kStore;
        return f;
    }

    // A run of the layout's rows: n rows of numbers in the first field.
    static ReportDataset rows(const QStringList &fields, int n)
    {
        ReportDataset d;
        d.fields = fields;
        for (int i = 1; i <= n; ++i) {
            QVariantList row;
            for (int f = 0; f < fields.size(); ++f)
                row << (f == 0 ? u"R%1"_s.arg(i) : QString());
            d.rows << row;
        }
        return d;
    }

    qlonglong m_small = 0;
    qlonglong m_large = 0;
    qlonglong m_ward = 0;
    qlonglong m_surgery = 0;
    qlonglong m_back = 0;
};

// Each department's lines, then its "小计:" row with their sums; the return is no issue.
TEST_F(RequisitionReportTest, DetailWithSubtotals)
{
    const QDate start(2024, 3, 1);
    const QDate end(2024, 3, 31);
    const QStringList all {u"D|内科|5ml|10|5"_s, u"D|内科|10ml|6|3.9"_s, u"小计:|内科||16|8.9"_s,
                           u"D|外科|5ml|4|2"_s, u"小计:|外科||4|2"_s};
    EXPECT_EQ(detail(u"%"_s, start, end), all);
    // Reversed dates reach the routine ascending.
    EXPECT_EQ(detail(u"%"_s, end, start), all);
    EXPECT_EQ(detail(u"202"_s, start, end), (QStringList {u"D|外科|5ml|4|2"_s, u"小计:|外科||4|2"_s}));
    EXPECT_EQ(detail(u"201"_s, QDate(2024, 3, 6), end), QStringList());

    // The summary of site "10": the "小计:" rows alone.
    const ReportRun run = RunRequisitionDetail(his(), u"%"_s, kStore, start, end);
    const DocumentListQuery q = RequisitionDetailRows(run.runId, true);
    EXPECT_EQ(checkRows(u"select RCKDH0, SHBMMC, JSSL00 from ("_s + q.sql + u") s"_s, q.params),
              (QStringList {u"小计:|内科|16"_s, u"小计:|外科|4"_s}));
    // The card keys: item row and document of each line.
    EXPECT_EQ(runRows(run.runId, u"PZDE00, JCS000"_s).first(),
              u"1|%1"_s.arg(m_ward));

    const ReportRun refused = RunRequisitionDetail(his(), u"内科"_s, kStore, start, end);
    EXPECT_EQ(refused.userMessage, u"请选择领用科室！"_s);
}

// With totals: by department, its lines by date, its "合计：", then "总计：" last, also
// after a department id above 99999.
TEST_F(RequisitionReportTest, ReportWithTotals)
{
    his().exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000)"
               " values (100001, '眼科', '1', '1', '1', '0301')"_s);
    his().commit();
    post(u"21"_s, 100001, {{m_small, u"1"_s}}, u"20240303"_s);
    post(u"21"_s, kWard, {{m_small, u"2"_s}}, u"20240301"_s);
    // Department 11111 is never listed, whatever it received.
    his().exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000)"
               " values (11111, '不列科室', '1', '1', '1', '0302')"_s);
    his().commit();
    const qlonglong hidden = post(u"21"_s, kWard, {{m_small, u"3"_s}}, u"20240304"_s);
    his().exec(u"update WZ_RCK000 set SHBMBH = 11111 where RCKID0 = ?"_s, {hidden});
    his().commit();

    const QStringList expected {
        u"2024|03|01|内科|5ml|2|0.5|1"_s,    u"2024|03|05|内科|5ml|10|0.5|5"_s,
        u"2024|03|05|内科|10ml|6|0.65|3.9"_s, u"合计：|||内科||18|0|9.9"_s,
        u"2024|03|02|外科|5ml|4|0.5|2"_s,    u"合计：|||外科||4|0|2"_s,
        u"2024|03|03|眼科|5ml|1|0.5|0.5"_s,  u"合计：|||眼科||1|0|0.5"_s,
        u"总计：|||||23|0|12.4"_s};
    QStringList got = statementRows(march(), true);
    // Lines of one day keep the database's order; compare them as a set.
    ASSERT_EQ(got.size(), expected.size());
    std::sort(got.begin() + 1, got.begin() + 3);
    QStringList want = expected;
    std::sort(want.begin() + 1, want.begin() + 3);
    EXPECT_EQ(got, want);

    // Without totals: the lines by date.
    EXPECT_EQ(statementRows(march(), false).size(), 5);
    // One department.
    RequisitionReportFilter surgery = march();
    surgery.department = u"202"_s;
    EXPECT_EQ(statementRows(surgery, true),
              (QStringList {u"2024|03|02|外科|5ml|4|0.5|2"_s, u"合计：|||外科||4|0|2"_s,
                            u"总计：|||||4|0|2"_s}));
    // Nothing matches: the total row alone, with empty sums.
    RequisitionReportFilter none = march();
    none.prefix = u"9%"_s;
    EXPECT_EQ(statementRows(none, true), QStringList {u"总计：||||||0|"_s});
    // Reversed dates as the print takes them: no row but the total.
    RequisitionReportFilter reversed = march();
    std::swap(reversed.start, reversed.end);
    EXPECT_EQ(statementRows(reversed, true).size(), 1);

    // Sorted by a column, the statement keeps every row.
    const DocumentListQuery q = RequisitionReportStatement(march(), true);
    const QString sorted = sortedStatement(q.sql, {{u"ZJE000"_s, SortMarker::Up}});
    EXPECT_EQ(checkRows(sorted, q.params).size(), expected.size());
}

// Page-filled prints: 27 rows a page with and without a page footer; the last page
// ruled to its end, an empty run one page of blank rows.
TEST_F(RequisitionReportTest, FilledPages)
{
    struct Case
    {
        const char16_t *layout;
        int rows;
        int pages;
    };
    const Case cases[] = {
        {kRequisitionDetailLayout, 30, 2},   {kRequisitionDetailLayout, 0, 1},
        {kRequisitionSummaryLayout, 27, 1},  {kRequisitionReportLayout, 28, 2},
        {kItemDistributionLayout, 0, 1},     {kDepartmentItemLedgerLayout, 54, 2},
        {kDepartmentDistributionLayout, 55, 3},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.layout);
        SCOPED_TRACE(name.toStdString() + " " + std::to_string(c.rows));
        BandedReport report;
        QString error;
        ASSERT_TRUE(report.load(LayoutFilePath(name), &error)) << error.toStdString();
        EXPECT_EQ(report.layout().pageSize, QSizeF(2250, 2800));
        EXPECT_EQ(report.rowsPerPage(), 27);
        EXPECT_EQ(ReportRowsPerPage(report.layout()), 27);
        const LayoutBand *detailBand = report.layout().band(LayoutBand::Kind::Detail);
        ASSERT_NE(detailBand, nullptr);
        QStringList fields;
        for (const LayoutObject &o : detailBand->objects)
            fields << o.name.mid(8); // QRDBText + field
        report.setDataset(u"Query1"_s, rows(fields, c.rows));
        report.setDataset(u"Query2"_s, rows({u"WZMC00"_s}, 1));
        const RecordedDocument doc = report.render();
        ASSERT_EQ(doc.pageCount(), c.pages);
        if (c.rows > 0) {
            // The last row on the last page, with the blank rows after it.
            EXPECT_TRUE(doc.pages.last().texts().contains(u"R%1"_s.arg(c.rows)));
            EXPECT_FALSE(doc.pages.first().texts().contains(u"R%1"_s.arg(c.rows)) && c.pages > 1);
        }
    }
}

// The detail print of a run: the rows of the run, amounts as "%8.2f", the labels.
TEST_F(RequisitionReportTest, DetailPrint)
{
    const ReportRun run = RunRequisitionDetail(his(), u"%"_s, kStore, QDate(2024, 3, 31),
                                               QDate(2024, 3, 1));
    BandedReport report;
    QString error;
    ASSERT_TRUE(report.load(LayoutFilePath(QString::fromUtf16(kRequisitionDetailLayout)), &error));
    RequisitionPrintLabels labels {QDate(2024, 3, 31), QDate(2024, 3, 1), u"全院"_s,
                                   u"测试市第一人民医院"_s, u"库房甲"_s, QDate(2024, 4, 1)};
    FillRequisitionDetailPrint(report, his(), run.runId, false, labels, u"2"_s);
    EXPECT_EQ(report.dataset(u"Query1"_s)->rowCount(), 5);
    const QStringList texts = report.render().pages.first().texts();
    for (const QString &t : {u"测试市第一人民医院"_s, u"库 存 物 资 科 室 领 用 明 细 表"_s,
                             u"2024.03.31至2024.03.01"_s, u"全院"_s, u"小计:"_s,
                             PadFigure(u"8.90"_s, 8), u"2024年4月1日"_s, u"库房甲"_s})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    EXPECT_EQ(PageFilledAmountText({}, u"4"_s), QString());
    EXPECT_EQ(PageFilledAmountText(u"1.5"_s, u"4"_s), PadFigure(u"1.5000"_s, 10));
    EXPECT_EQ(PageFilledAmountText(u"1.5"_s, u"3"_s), PadFigure(u"1.500"_s, 9));
}

// One item's issue lines to the departments add up to what was issued of it.
TEST_F(RequisitionReportTest, ItemDistribution)
{
    const ReportRun run = RunItemDistribution(his(), 1, QDate(2024, 3, 31), QDate(2024, 3, 1));
    ASSERT_TRUE(run.succeeded());
    EXPECT_EQ(runRows(run.runId, u"QRRQ00, KSMC00, trim_scale(JSSL00), trim_scale(ZJSL00)"_s),
              (QStringList {u"20240302|外科|4|2"_s, u"20240305|内科|10|5"_s}));
    EXPECT_EQ(checkValue(u"select sum(JSSL00) from WZ_TEMP00 where TJID00 = ?"_s, {run.runId}),
              checkValue(u"select sum(CRKSL0) from WZ_RCKMX0 m join WZ_RCK000 h using (RCKID0)"
                         " where m.WZID00 = 1 and h.RCKLX0 = '21'"_s));
}

// A name of 50 characters (what the dictionary allows) and a receiving department of 60
// come back whole from every run that writes them: the requisition detail, the
// distribution of an item, the stock on hand and the stock at a past instant.
TEST_F(RequisitionReportTest, RunsKeepWholeNames)
{
    const QString name = u"一次性使用无菌注射器带针头加长型医用高分子材料制成一次性专用规格型号及其配件0.6×25mm TWL"_s;
    ASSERT_EQ(name.size(), 50);
    const QString ward = QString(u"内科"_s).leftJustified(59, u'病') + u"区"_s;
    his().exec(u"update BM_WZDM00 set WZMC00 = ? where WZDMID = 1"_s, {name});
    his().exec(u"update WZ_RCKMX0 set WZMC00 = ? where WZID00 = 1"_s, {name});
    his().exec(u"update WZ_RCK000 set SHBMMC = ? where RCKID0 = ?"_s, {ward, m_ward});
    his().commit();
    const QDate start(2024, 3, 1);
    const QDate end(2024, 3, 31);
    struct Run
    {
        const char *what;
        ReportRun run;
        QString column;
        QString whole;
    };
    StockOnHandChoice onHand;
    onHand.deptId = kStore;
    const QList<Run> runs {
        {"detail", RunRequisitionDetail(his(), u"%"_s, kStore, start, end), u"WZMC00"_s, name},
        {"detail department", RunRequisitionDetail(his(), u"%"_s, kStore, start, end),
         u"SHBMMC"_s, ward},
        {"distribution", RunItemDistribution(his(), 1, start, end), u"WZMC00"_s, name},
        {"stock on hand", RunStockOnHand(his(), onHand), u"WZMC00"_s, name},
        {"past stock", RunPastStock(his(), kStore, u"%"_s, QDate::currentDate(), QTime(23, 59, 59)),
         u"WZMC00"_s, name},
    };
    for (const Run &r : runs) {
        ASSERT_TRUE(r.run.succeeded()) << r.what << ": " << r.run.systemMessage.toStdString();
        EXPECT_TRUE(runRows(r.run.runId, r.column).contains(r.whole))
            << r.what << ": " << runRows(r.run.runId, r.column).join(u'|').toStdString();
    }
}

// The department ledger of one item ends at issued less returned and lost, as the
// distribution ledger of that item says; by month a month without increase is empty.
TEST_F(RequisitionReportTest, DepartmentLedgers)
{
    const QDate start(2024, 3, 6);
    const QDate end(2024, 4, 30);
    const ReportRun ledger = RunDepartmentItemLedger(his(), kWard, 1, end, start);
    ASSERT_TRUE(ledger.succeeded()) << ledger.systemMessage.toStdString();
    EXPECT_EQ(runRows(ledger.runId, u"QRRQ00, KSMC00, trim_scale(SDJ000), trim_scale(SZJSL0), trim_scale(SJSSL0),"
                                      " trim_scale(SJSJE0), trim_scale(SJCS00), trim_scale(SJCJE0)"_s),
              (QStringList {u"20240306|上期结存|||||10|5"_s, u"20240310|退库|0.5||3|1.5|7|3.5"_s}));
    // SP_WZ_DHPMFB, the same ledger by item, ends where this one does.
    const ReportRun byItem = RunReportRoutine(his(), u"SP_WZ_DHPMFB"_s,
                                              {qlonglong(1), u"20240306"_s, u"20240430"_s, u"3"_s});
    EXPECT_EQ(checkValue(u"select trim_scale(JCS000) from WZ_TEMP00 where TJID00 = ? and KSMC00 = '内科'"
                         " order by TJPX00 desc limit 1"_s,
                         {byItem.runId}),
              u"7"_s);

    const ReportRun byMonth = RunDepartmentDistribution(his(), u"201"_s, QDate(2024, 3, 1), end, u"2"_s);
    ASSERT_TRUE(byMonth.succeeded());
    const DocumentListQuery rows = DepartmentDistributionRows(byMonth.runId);
    EXPECT_EQ(checkRows(rows.sql, rows.params),
              (QStringList {u"一次性使用无菌注射器 5ml|202403|10|3|7"_s,
                            u"一次性使用无菌注射器 10ml|202403|6||6"_s}));
    const ReportRun april = RunDepartmentDistribution(his(), u"201"_s, QDate(2024, 4, 1), end, u"2"_s);
    const DocumentListQuery aprilRows = DepartmentDistributionRows(april.runId);
    EXPECT_EQ(checkRows(aprilRows.sql, aprilRows.params),
              (QStringList {u"一次性使用无菌注射器 5ml|上期结存|||7"_s,
                            u"一次性使用无菌注射器 10ml|上期结存|||6"_s}));
    const ReportRun refused = RunDepartmentDistribution(his(), {}, start, end, u"2"_s);
    EXPECT_EQ(refused.userMessage, u"请选择科室！"_s);
}

// The card: the line's item, "使用中", the choices; empty boxes without a line.
TEST_F(RequisitionReportTest, AssetCard)
{
    BandedReport report;
    QString error;
    ASSERT_TRUE(report.load(LayoutFilePath(QString::fromUtf16(kAssetCardLayout)), &error));
    FillAssetCard(report, his(), 2, m_ward, u"测试市第一人民医院"_s,
                  {u"医疗用"_s, u"保管甲"_s, u"内科"_s});
    QStringList texts = report.render().pages.first().texts();
    for (const QString &t : {u"低 值 易 耗 品 卡 片"_s, u"一次性使用无菌注射器"_s, u"10ml"_s,
                             u"使用中"_s, u"医疗用"_s, u"保管甲"_s, u"20240305"_s, u"内科"_s})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    FillAssetCard(report, his(), 2, m_surgery, {}, {});
    EXPECT_EQ(report.dataset(u"Query1"_s)->rowCount(), 0);
    texts = report.render().pages.first().texts();
    EXPECT_TRUE(texts.contains(u"使用中"_s));
    EXPECT_FALSE(texts.contains(u"一次性使用无菌注射器"_s));
}

// Two workstations run the detail for two departments while a third posts issues: each
// reads its own run, every "小计:" equal to its lines.
TEST_F(RequisitionReportTest, ConcurrentRuns)
{
    constexpr int kRounds = 20;
    std::vector<qlonglong> issues;
    for (int i = 0; i < kRounds; ++i)
        issues.push_back(outDoc(u"21"_s, i % 2 ? 202 : kWard, {{m_small, u"1"_s}}));
    const ConnectionParams where = m_db->mainParams();
    const QString name = m_db->name();
    std::mutex guard;
    std::vector<std::string> errors;
    std::atomic<bool> posting {true};
    const auto fail = [&](const std::string &what) {
        const std::lock_guard lock(guard);
        errors.push_back(what);
    };
    auto reader = [&](int which) {
        TfrmDB dm(u"_reader%1_"_s.arg(which) + name);
        QString error;
        if (!dm.dbHis().open(where, &error))
            return fail(error.toStdString());
        const QString department = which == 0 ? u"201"_s : u"202"_s;
        const QString departmentName = which == 0 ? u"内科"_s : u"外科"_s;
        int runs = 0;
        while (posting || runs < 3) {
            ++runs;
            try {
                const ReportRun run = RunRequisitionDetail(dm.dbHis(), department, kStore,
                                                           QDate(2000, 1, 1), QDate(2099, 12, 31));
                QSqlQuery q = dm.dbHis().select(u"select RCKDH0, SHBMMC, JSSL00 from WZ_TEMP00"
                                                " where TJID00 = ? order by TJPX00"_s,
                                                {run.runId});
                double sum = 0;
                int subtotals = 0;
                while (q.next()) {
                    if (q.value(1).toString() != departmentName)
                        fail("another department's row");
                    if (q.value(0).toString() == u"小计:"_s) {
                        ++subtotals;
                        if (q.value(2).toDouble() != sum)
                            fail("subtotal differs from its lines");
                    } else {
                        sum += q.value(2).toDouble();
                    }
                }
                if (subtotals != 1)
                    fail("subtotals: " + std::to_string(subtotals));
                dm.dbHis().rollback();
            } catch (const DbError &e) {
                dm.dbHis().rollback();
                fail(e.databaseText().toStdString());
            }
        }
    };
    std::thread a(reader, 0);
    std::thread b(reader, 1);
    {
        TfrmDB dm(u"_poster_"_s + name);
        QString error;
        ASSERT_TRUE(dm.dbHis().open(where, &error)) << error.toStdString();
        for (qlonglong doc : issues) {
            StockOutConfirmation c = confirmation(doc);
            try {
                if (StockOutWorkflow(dm).confirm(c).refused())
                    fail("refused");
            } catch (const DbError &e) {
                fail(e.databaseText().toStdString());
            }
        }
    }
    posting = false;
    a.join();
    b.join();
    EXPECT_TRUE(errors.empty()) << errors.size() << " failed, first: " << errors.front();
}

// 科室领用明细表: nothing before a run; 全院 runs for "%"; the summary shows the
// "小计:" rows alone; the print previews the run.
TEST_F(RequisitionReportTest, DetailWindow)
{
    setParam(u"WZ_YYGXH"_s, u"10"_s);
    auto *w = open<TfrmWZ_KSLYMX>(u"frmWZ_KSLYMX"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"科室领用明细表"_s);
    w->TBtnRefreshClick();
    w->BtnPrintClick();
    w->ToolButton1Click();
    w->ToolButton3Click();
    EXPECT_EQ(w->runId(), 0);
    EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'\n').toStdString();
    EXPECT_TRUE(child<QToolButton>(w, u"ToolButton2"_s)->isVisible());

    w->wholeHospital()->click();
    EXPECT_EQ(w->departmentEdit()->text(), u"全院"_s);
    EXPECT_FALSE(w->departmentEdit()->isEnabled());
    w->startEdit()->setDate(QDate(2024, 3, 31));
    w->endEdit()->setDate(QDate(2024, 3, 1));
    w->TBtnRefreshClick();
    EXPECT_GT(w->runId(), 0);
    EXPECT_EQ(w->runDepartment(), u"%"_s);
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 5);
    w->ToolButton2Click();
    EXPECT_EQ(w->runDepartment(), u"%"_s);
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 2);

    int previews = 0;
    scripted().onModal([&](QDialog *) {
        ++previews;
        return 0;
    });
    w->ToolButton3Click();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(scripted().texts().filter(u"打印出现故障"_s).isEmpty());

    // One department by its initials.
    w->wholeHospital()->click();
    EXPECT_TRUE(w->departmentEdit()->isEnabled());
    w->departmentEdit()->setFocus();
    type(u"wk"_s);
    enter();
    QApplication::processEvents();
    EXPECT_EQ(w->runDepartment(), u"202"_s) << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 2);
}

// 科室领用明细报表 with totals; no department picked is every one; the print takes the
// dates as picked.
TEST_F(RequisitionReportTest, ReportWindow)
{
    setParam(u"WZ_KSLYMXBBSFYHJ"_s, u"Y"_s);
    auto *w = open<TfrmWZ_KSLYMXBB>(u"frmWZ_KSLYMXBB"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 0);
    w->startEdit()->setDate(QDate(2024, 3, 31));
    w->endEdit()->setDate(QDate(2024, 3, 1));
    w->TBtnRefreshClick();
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 6);
    EXPECT_EQ(w->currentFilter(false).department, u"%"_s);
    EXPECT_EQ(w->currentFilter(false).start, u"20240301"_s);
    EXPECT_EQ(w->currentFilter(true).start, u"20240331"_s);
    int previews = 0;
    scripted().onModal([&](QDialog *) {
        ++previews;
        return 0;
    });
    w->BtnPrintClick();
    EXPECT_EQ(previews, 1);
}

// The window's statement, refreshed more than five times in one session, is planned for
// its values every time: the server never goes over to the generic plan, in which the
// prefix "%" of every category looks selective and that read the whole history.
TEST_F(RequisitionReportTest, ReportWindowKeepsPlansForItsValues)
{
    setParam(u"WZ_KSLYMXBBSFYHJ"_s, u"Y"_s);
    auto *w = open<TfrmWZ_KSLYMXBB>(u"frmWZ_KSLYMXBB"_s);
    ASSERT_NE(w, nullptr);
    w->startEdit()->setDate(QDate(2024, 3, 1));
    w->endEdit()->setDate(QDate(2024, 3, 31));
    for (int run = 1; run <= 7; ++run) {
        w->TBtnRefreshClick();
        EXPECT_EQ(w->grid()->gridModel()->rowCount(), 6) << run;
    }
    EXPECT_EQ(w->currentFilter(false).prefix, u"%"_s);
    const DocumentListQuery q = RequisitionReportStatement(w->currentFilter(false), true);
    EXPECT_EQ(PreparedStatementPlans(his(), q.sql), u"0|7"_s);
}

// The ledgers: a department without an item runs nothing; by month passes "2".
TEST_F(RequisitionReportTest, LedgerWindows)
{
    auto *ledger = open<TfrmWZ_KSMXZ>(u"frmWZ_KSMXZ"_s);
    ASSERT_NE(ledger, nullptr);
    ledger->departmentEdit()->setFocus();
    type(u"nk"_s);
    enter();
    QApplication::processEvents();
    ledger->TBtnRefreshClick();
    ledger->BtnPrintClick();
    EXPECT_EQ(ledger->runId(), 0);

    auto *dist = open<TfrmWZ_DZYHKSFB>(u"frmWZ_DZYHKSFB"_s);
    ASSERT_NE(dist, nullptr);
    dist->monthButton()->click();
    EXPECT_EQ(dist->displayKind(), u"2"_s);
    dist->startEdit()->setDate(QDate(2024, 3, 1));
    dist->endEdit()->setDate(QDate(2024, 4, 30));
    dist->departmentEdit()->setFocus();
    type(u"nk"_s);
    enter();
    QApplication::processEvents();
    EXPECT_GT(dist->runId(), 0) << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(dist->grid()->gridModel()->rowCount(), 2);

    auto *item = open<TfrmWZ_LYFBB>(u"frmWZ_LYFBB"_s);
    ASSERT_NE(item, nullptr);
    item->BtnPrintClick();
    item->ToolButton1Click();
    EXPECT_EQ(item->runId(), 0);
    EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'\n').toStdString();
}

} // namespace
