// What the departments hold of the materials issued to them, the distribution ledger of
// a low-value material by day, month and year, its window and its print, ruled to the
// end of its last page.
#include "LossData.h"

#include "components/InputEditBDE.h"
#include "losses/LowValueLedger.h"
#include "losses/TfrmWZ_DZYHFBZ.h"
#include "printing/BandedLayout.h"
#include "printing/FilledPages.h"
#include "printing/RecordedPages.h"

#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

class LowValueLedgerTest : public LossTest
{
protected:
    // Syringes (item row 1, a low-value material) issued 10 to 内科 on 10 March and 5 to
    // 外科 on 20 March, and 2 returned by 内科 on 5 April, all posted.
    void SetUp() override
    {
        LossTest::SetUp();
        m_batch = batch(1, u"100"_s, u"50.00"_s);
        const qlonglong toWard = outDoc(u"21"_s, kWard, {{m_batch, u"10"_s}});
        const qlonglong toSurgery = outDoc(u"21"_s, 202, {{m_batch, u"5"_s}});
        const qlonglong back = outDoc(u"32"_s, kWard, {{m_batch, u"-2"_s}});
        for (const auto &[doc, date] : {std::pair {toWard, u"20240310"_s},
                                        std::pair {toSurgery, u"20240320"_s},
                                        std::pair {back, u"20240405"_s}}) {
            ASSERT_EQ(confirm(doc), QString());
            his().exec(u"update WZ_RCK000 set QRRQ00 = ? where RCKID0 = ?"_s, {date, doc});
        }
        his().commit();
    }

    // The ledger's rows as the window reads them: KSMC00|QRRQ00|ZJSL00|JSSL00|JCS000.
    QStringList ledger(const QDate &start, const QDate &end, const QString &kind)
    {
        const LedgerRun run = RunDistributionLedger(his(), 1, start, end, kind);
        EXPECT_EQ(run.userMessage, QString()) << run.systemMessage.toStdString();
        const DocumentListQuery rows = LedgerRows(run.runId);
        return checkRows(rows.sql, rows.params);
    }

    QString held(qlonglong dept)
    {
        return checkValue(u"select SL0000 from VW_WZ_KSWZXZ where SHBMBH = ? and WZID00 = 1"_s,
                          {dept});
    }

    qlonglong m_batch = 0;
};

TEST_F(LowValueLedgerTest, ByDayMonthAndYear)
{
    const QDate march(2024, 3, 1);
    const QDate april(2024, 4, 30);
    const QStringList byDay {u"内科|20240310|10||10"_s, u"内科|20240405||2|8"_s,
                             u"外科|20240320|5||5"_s};
    EXPECT_EQ(ledger(march, april, u"1"_s), byDay);
    // Reversed dates give the same ledger.
    EXPECT_EQ(ledger(april, march, u"1"_s), byDay);
    EXPECT_EQ(ledger(march, april, u"2"_s),
              (QStringList {u"内科|202403|10||10"_s, u"内科|202404||2|8"_s, u"外科|202403|5||5"_s}));
    EXPECT_EQ(ledger(march, april, u"3"_s),
              (QStringList {u"内科|2024|10|2|8"_s, u"外科|2024|5||5"_s}));
    // From the middle of March on, 内科 starts from what it held before.
    EXPECT_EQ(ledger(QDate(2024, 3, 15), april, u"1"_s),
              (QStringList {u"内科|上期结存|||10"_s, u"内科|20240405||2|8"_s,
                            u"外科|20240320|5||5"_s}));
    // Nothing moved in May: each department's balance only.
    EXPECT_EQ(ledger(QDate(2024, 5, 1), QDate(2024, 5, 31), u"2"_s),
              (QStringList {u"内科|上期结存|||8"_s, u"外科|上期结存|||5"_s}));
}

TEST_F(LowValueLedgerTest, RefusedRuns)
{
    struct Case
    {
        const char *what;
        QVariant wzid;
        QString start;
        QString kind;
        QString message;
    };
    const Case cases[] = {
        {"no material", QVariant(QMetaType(QMetaType::LongLong)), u"20240301"_s, u"1"_s,
         u"请选择物资！"_s},
        {"no such kind", 1, u"20240301"_s, u"4"_s, u"显示类别无效！"_s},
        {"no date", 1, u"2024"_s, u"1"_s, u"日期无效！"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QSqlQuery q = his().exec(u"select * from SP_WZ_DHPMFB(?, ?, '20240430', ?)"_s,
                                 {c.wzid, c.start, c.kind});
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(q.value(u"AD_ID0000"_s).isNull());
        EXPECT_EQ(q.value(u"AS_YHMSG0"_s).toString(), c.message);
        his().rollback();
    }
}

// What a department holds: issued less returned and lost; its audited losses count,
// entered and voided ones do not; the storeroom's own losses are its stock, not a
// department's.
TEST_F(LowValueLedgerTest, DepartmentHoldings)
{
    EXPECT_EQ(held(kWard), u"8"_s);
    EXPECT_EQ(held(202), u"5"_s);
    const qlonglong lost = wardLoss({{1, u"3"_s}});
    const qlonglong entered = wardLoss({{1, u"1"_s}});
    const qlonglong voided = wardLoss({{1, u"1"_s}});
    EXPECT_EQ(audit(lost, kWard, false), QString());
    LossWorkflow(*m_dm, settings(kWard), false).voidLoss(voided);
    EXPECT_EQ(held(kWard), u"5"_s);
    EXPECT_EQ(status(entered), u"1"_s);
    const qlonglong storeLoss = loss({{m_batch, u"4"_s}}, kWard);
    EXPECT_EQ(audit(storeLoss), QString());
    EXPECT_EQ(held(kWard), u"5"_s);
    // All of it lost: nothing held, the item leaves the department's list.
    const qlonglong rest = wardLoss({{1, u"5"_s}});
    EXPECT_EQ(audit(rest, kWard, false), QString());
    EXPECT_EQ(held(kWard), u"<none>"_s);
    EXPECT_EQ(checkValue(u"select SL0000 from VW_WZ_KSBSXZ where SHBMBH = ? and WZID00 = 1"_s,
                         {kWard}),
              u"0"_s);
}

// The print: 32 rows a page under the page header; a short ledger is ruled to the end of
// its page, exactly one page of rows adds no page, one row more starts a second page.
TEST_F(LowValueLedgerTest, PrintFillsItsLastPage)
{
    BandedReport report;
    QString error;
    ASSERT_TRUE(report.load(LayoutFilePath(QString::fromUtf16(kLedgerLayout)), &error))
        << error.toStdString();
    EXPECT_EQ(report.layout().pageSize, QSizeF(2250, 2800));
    const int perPage = report.rowsPerPage();
    EXPECT_EQ(perPage, 32);
    EXPECT_EQ(ReportRowsPerPage(report.layout()), 32);

    const LedgerRun run = RunDistributionLedger(his(), 1, QDate(2024, 3, 1), QDate(2024, 4, 30),
                                                u"1"_s);
    FillLedgerReport(report, his(), run.runId, 1, u"测试市第一人民医院"_s);
    RecordedDocument doc = report.render();
    EXPECT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.pages.first().texts();
    for (const QString &t : {u"测试市第一人民医院"_s, u"低 值 易 耗 品 分 布 帐(按品名)"_s,
                             u"一次性使用无菌注射器"_s, u"5ml"_s, u"科 室 名 称"_s, u"内科"_s,
                             u"20240405"_s, u"第1页"_s})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();

    for (const int rows : {32, 33}) {
        SCOPED_TRACE(rows);
        const qlonglong id = his().scalar(u"select nextval('SQ_WZ_TEMP00_TJID00')"_s).toLongLong();
        his().exec(u"insert into WZ_TEMP00 (TJID00, TJPX00, KSMC00, QRRQ00, ZJSL00, JSSL00, JCS000)"
                   " select ?, g, '内科', '20240310', 1, 0, g from generate_series(1, ?) g"_s,
                   {id, rows});
        FillLedgerReport(report, his(), id, 1, {});
        EXPECT_EQ(report.render().pageCount(), rows == 32 ? 1 : 2);
        // The data as read; the engine rules the rest of the page.
        EXPECT_EQ(report.dataset(u"Query1"_s)->rowCount(), rows);
    }
    his().rollback();
}

// The window: nothing without a picked material; 刷新 shows the run's rows and names
// its material; the display kind counts only at 刷新; the grid prints with the ledger's
// texts.
TEST_F(LowValueLedgerTest, Window)
{
    // Syringes of 5 ml are the only low-value material whose initials start "ycx".
    his().exec(u"update WZ_WZXX00 set SXDM00 = '2' where WZID00 <> 1"_s);
    his().commit();
    auto *w = open<TfrmWZ_DZYHFBZ>(u"frmWZ_DZYHFBZ"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"低值易耗分布帐"_s);
    w->TBtnRefreshClick();
    w->TBtnPrintClick();
    w->ToolButton1Click();
    EXPECT_EQ(w->runId(), 0);
    EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'\n').toStdString();

    // The material picked by its initials.
    w->materialEdit()->setFocus();
    type(u"ycx"_s);
    enter();
    QApplication::processEvents();
    ASSERT_GT(w->runId(), 0) << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(w->runMaterial().WZID00, u"1"_s);
    EXPECT_EQ(child<QLabel>(w, u"LabelPM"_s)->text(), u"一次性使用无菌注射器"_s);
    EXPECT_EQ(child<QLabel>(w, u"LabelGG"_s)->text(), u"5ml"_s);
    // Today moved nothing.
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 2);

    child<QDateEdit>(w, u"StartDate"_s)->setDate(QDate(2024, 4, 30));
    child<QDateEdit>(w, u"EndDate"_s)->setDate(QDate(2024, 3, 1));
    child<QRadioButton>(w, u"rbMonth"_s)->setChecked(true);
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 2);
    click(w, u"TBtnRefresh"_s);
    ASSERT_EQ(w->grid()->gridModel()->rowCount(), 3);
    EXPECT_EQ(shown(w->grid(), 1, u"QRRQ00"_s), u"202404"_s);
    EXPECT_EQ(shown(w->grid(), 1, u"ZJSL00"_s), QString());
    EXPECT_EQ(shown(w->grid(), 1, u"JCS000"_s), u"8"_s);

    // The report preview: modal, rejected by the test's presenter.
    click(w, u"TBtnPrint"_s);
    EXPECT_FALSE(scripted().shown(LedgerPrintFailedMessage()));
}

} // namespace
