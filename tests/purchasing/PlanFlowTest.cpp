// Confirmed plans through their audit, merge and return, audited plans into stock (the
// database makes their stock-ins, which the stock-in confirmation then posts), and the
// plan query, in the windows and against the database.
#include "PlanDocs.h"

#include "components/GridRoutines.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "purchasing/PlanLineModel.h"
#include "purchasing/PlanPrint.h"
#include "purchasing/PlanWorkflow.h"
#include "documents/StockInWorkflow.h"
#include "purchasing/TfrmWZ_CGJHCX.h"
#include "purchasing/TfrmWZ_CGJHRK.h"
#include "purchasing/TfrmWZ_CGJHSH.h"
#include "support/LedgerCheck.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSqlRecord>

#include <array>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

class PlanFlowTest : public PlanWindowTest
{
protected:
    // Marks the rows of these plans in a plan list, as Ctrl+click would.
    void mark(PlanListFrame &w, const QList<qlonglong> &plans)
    {
        WzDataGrid &grid = *w.planGrid();
        grid.selectionModel()->clearSelection();
        for (qlonglong plan : plans) {
            const int row = grid.gridModel()->rowOfSourceRow(w.planModel()->rowOfPlan(QString::number(plan)));
            ASSERT_GE(row, 0) << plan;
            grid.selectionModel()->select(grid.gridModel()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        w.makePlanCurrent(QString::number(plans.first()));
    }

    // The lines of a plan: WZID00|JHSL00|SGSL00|CGDJ00|GYSMC0|GHDWID|BZ0000
    QStringList planLines(qlonglong plan)
    {
        return checkRows(u"select WZID00, JHSL00, SGSL00, CGDJ00, GYSMC0, GHDWID, BZ0000"
                         " from WZ_CGJHMX where CGJHDH = ? order by CGMXID"_s,
                         {plan});
    }
};

TEST_F(PlanFlowTest, MergesPlansOfOneCategoryAndAuditsTheMergedPlan)
{
    // Alike lines of two plans become one; a line with another note, or with an empty
    // note against a missing one, is grouped by what it shows.
    const qlonglong a = addPlan({{3, u"2"_s, u"12"_s}, {4, u"1"_s, u"20"_s, u"测试器械贸易有限公司"_s,
                                                      u"测试医用制品有限公司"_s, u"急用"_s}},
                                u"1"_s);
    const qlonglong b = addPlan({{3, u"5"_s, u"12"_s}, {4, u"3"_s, u"20"_s, u"测试器械贸易有限公司"_s,
                                                      u"测试医用制品有限公司"_s, u"常规"_s}},
                                u"1"_s, kClinic, kStore);
    his().exec(u"update WZ_CGJHMX set BZ0000 = '' where CGJHDH = ? and WZID00 = 3"_s, {a});
    his().commit();
    const qlonglong monthly = addPlan({{5, u"1"_s, u"8"_s}}, u"1"_s, kStore, kStore, u"2"_s);

    TfrmWZ_CGJHSH &w = open<TfrmWZ_CGJHSH>(u"frmWZ_CGJHSH"_s);
    EXPECT_EQ(w.windowTitle(), u"采购计划单审核"_s);
    ASSERT_EQ(w.planGrid()->gridModel()->rowCount(), 3);

    mark(w, {a});
    click(&w, u"TBtnMerge"_s);
    EXPECT_EQ(scripted().last().text, u"请选择两条以上计划单进行汇总!"_s);
    mark(w, {a, monthly});
    click(&w, u"TBtnMerge"_s);
    EXPECT_EQ(scripted().last().text, u"不同的计划类别无法汇总，请重新选择！"_s);
    EXPECT_EQ(planStatus(a), u"1"_s);
    EXPECT_EQ(planStatus(monthly), u"1"_s);

    mark(w, {a, b});
    click(&w, u"TBtnMerge"_s);
    EXPECT_EQ(scripted().last().text, u"汇总成功!"_s);
    const qlonglong merged = checkValue(u"select max(CGJHDH) from WZ_CGJH00"_s).toLongLong();
    EXPECT_EQ(checkRows(u"select CGJHDH, CGJHBZ, CGQRR0, length(CGQRRQ) from WZ_CGJH00"
                        " where CGJHDH in (?, ?) order by CGJHDH"_s,
                        {a, b}),
              (QStringList {QString::number(a) + u"|3|9001|8"_s, QString::number(b) + u"|3|9001|8"_s}));
    EXPECT_EQ(checkRows(u"select CGKSBH, JHKSBH, JHLB00, CGJHBZ, CGFS00, GHDWID, BZ0000"
                        " from WZ_CGJH00 where CGJHDH = ?"_s,
                        {merged}),
              QStringList {u"101|101|1|1|||"_s});
    EXPECT_EQ(planLines(merged), (QStringList {u"3|7||12|测试医药有限公司|1|"_s,
                                               u"4|1||20|测试器械贸易有限公司|2|急用"_s,
                                               u"4|3||20|测试器械贸易有限公司|2|常规"_s}));
    // The sources keep their lines.
    EXPECT_EQ(planLines(a).size(), 2);
    ASSERT_EQ(w.planGrid()->gridModel()->rowCount(), 2);

    // Two marked plans are not audited; one is, with the question and the print offer.
    mark(w, {merged, monthly});
    click(&w, u"TBtnAudit"_s);
    EXPECT_EQ(scripted().last().text, u"只能对单条记录进行审核!"_s);
    mark(w, {merged});
    scripted().answer({true, false});
    click(&w, u"TBtnAudit"_s);
    EXPECT_EQ(scripted().texts(Kind::Question).mid(scripted().texts(Kind::Question).size() - 2),
              (QStringList {u"该计划单将审核通过,是否继续?"_s, u"审核成功!是否打印?"_s}));
    EXPECT_EQ(checkRows(u"select CGJHBZ, CGQRR0 from WZ_CGJH00 where CGJHDH = ?"_s, {merged}),
              QStringList {u"2|9001"_s});

    // 退回 asks nothing: the plan is entered again.
    w.makePlanCurrent(QString::number(monthly));
    scripted().clear();
    click(&w, u"TBtnReturn"_s);
    EXPECT_TRUE(scripted().entries().isEmpty());
    EXPECT_EQ(planStatus(monthly), u"0"_s);
    EXPECT_EQ(w.planGrid()->gridModel()->rowCount(), 0);
}

// The audit window's edits: a purchase method, a supplier picked (its name only; the
// line keeps its supplier id) and a price are saved; a line left without a supplier
// name keeps its price.
TEST_F(PlanFlowTest, AuditEditsAreSaved)
{
    const qlonglong plan = addPlan({{3, u"2"_s, u"12"_s}, {4, u"1"_s, u"20"_s}}, u"1"_s);
    TfrmWZ_CGJHSH &w = open<TfrmWZ_CGJHSH>(u"frmWZ_CGJHSH"_s);
    click(&w, u"TBtnModify"_s);
    ASSERT_TRUE(w.isModifying());
    EXPECT_FALSE(child(&w, u"TBtnExit"_s)->isEnabled());
    // The purchase method by its pinyin initials, over the list's cell.
    ASSERT_EQ(QApplication::focusWidget(), w.planGrid());
    type(u"xjcg"_s);
    enter();
    PlanListModel &list = *w.planModel();
    EXPECT_EQ(list.index(0, list.record().indexOf(u"CGFSMC"_s)).data().toString(), u"询价采购"_s);
    // The first line's supplier, picked by its code.
    WzDataGrid &lines = *w.lineGrid();
    lines.setFocus();
    lines.setCurrentIndex(lines.gridModel()->index(0, lines.logicalColumn(FindGridColumn(lines, u"GYSMC0"_s))));
    type(u"csqxmy"_s);
    enter();
    EXPECT_EQ(w.lineModel()->value(0, PlanField::GYSMC0), u"测试器械贸易有限公司"_s);
    w.lineModel()->typeValue(0, PlanField::CGDJ00, u"11.5"_s);
    // The second line's supplier cleared: its typed price is not saved.
    w.lineModel()->setValue(1, PlanField::GYSMC0, u" "_s);
    w.lineModel()->typeValue(1, PlanField::CGDJ00, u"99"_s);
    click(&w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"保存成功!"_s);
    EXPECT_FALSE(w.isModifying());
    EXPECT_EQ(checkValue(u"select CGFS00 from WZ_CGJH00 where CGJHDH = ?"_s, {plan}), u"2"_s);
    EXPECT_EQ(planLines(plan), (QStringList {u"3|2||11.5|测试器械贸易有限公司|1|"_s,
                                             u"4|1||20|测试医药有限公司|1|"_s}));

    // A plan audited elsewhere meanwhile: nothing of the edits is saved.
    click(&w, u"TBtnModify"_s);
    w.lineModel()->typeValue(0, PlanField::CGDJ00, u"1"_s);
    check().exec(u"update WZ_CGJH00 set CGJHBZ = '2' where CGJHDH = ?"_s, {plan});
    click(&w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"单据已被其他用户修改，请刷新后重试！"_s);
    EXPECT_EQ(planLines(plan).value(0).section(u'|', 3, 3), u"11.5"_s);
    EXPECT_TRUE(w.isModifying());
}

// Two workstations merging the same plans at once merge them once.
TEST_F(PlanFlowTest, PlansMergedOnTwoWorkstationsAtOnceAreMergedOnce)
{
    const qlonglong a = addPlan({{3, u"2"_s, u"12"_s}}, u"1"_s);
    const qlonglong b = addPlan({{3, u"3"_s, u"12"_s}}, u"1"_s);
    his().exec(u"select 1 from WZ_CGJH00 where CGJHDH in (?, ?) for update"_s, {a, b});
    std::array<std::string, 2> errors {"not run", "not run"};
    const ConnectionParams where = m_db->mainParams();
    const QString name = m_db->name();
    auto workstation = [&](int i) {
        TfrmDB dm(u"_merge%1_"_s.arg(i) + name);
        QString error;
        if (!dm.dbHis().open(where, &error)) {
            errors[size_t(i)] = error.toStdString();
            return;
        }
        try {
            PlanWorkflow(dm.dbHis(), kStore, kUser).merge({a, b});
            errors[size_t(i)].clear();
        } catch (const DbError &e) {
            errors[size_t(i)] = e.message().toStdString();
        }
    };
    std::thread x(workstation, 0);
    std::thread y(workstation, 1);
    waitForLockWaiters(2);
    his().commit();
    x.join();
    y.join();
    const std::string changed = u"单据已被其他用户修改，请刷新后重试！"_s.toStdString();
    EXPECT_TRUE((errors[0].empty() && errors[1] == changed) || (errors[1].empty() && errors[0] == changed))
        << errors[0] << " / " << errors[1];
    EXPECT_EQ(checkCount(u"WZ_CGJH00"_s, u"CGJHBZ = '1'"_s), 1);
    EXPECT_EQ(checkRows(u"select JHSL00 from WZ_CGJHMX m join WZ_CGJH00 h on h.CGJHDH = m.CGJHDH"
                        " where h.CGJHBZ = '1'"_s),
              QStringList {u"5"_s});
}

TEST_F(PlanFlowTest, TransfersIntoStockOneStockInPerSupplier)
{
    // Three lines of two suppliers; the catheter was not bought after all.
    const qlonglong plan = addPlan({{3, u"2"_s, u"12"_s}, {4, u"1"_s, u"20.5"_s, u"测试器械贸易有限公司"_s},
                                    {5, u"4"_s, u"8"_s}, {1, u"1"_s, u"50"_s, u" 测试器械贸易有限公司 "_s}},
                                   u"2"_s);
    // The supplier id stored on a line may be stale: the name decides.
    his().exec(u"update WZ_CGJHMX set GHDWID = 3 where CGJHDH = ?"_s, {plan});
    his().commit();
    TfrmWZ_CGJHRK &w = open<TfrmWZ_CGJHRK>(u"frmWZ_CGJHRK"_s);
    EXPECT_EQ(w.windowTitle(), u"采购计划单入库"_s);
    ASSERT_EQ(w.lineModel()->lineCount(), 4);

    // Without the actual quantities nothing is transferred.
    click(&w, u"TBtnTransfer"_s);
    EXPECT_EQ(scripted().last().kind, Kind::Warning);
    EXPECT_EQ(scripted().last().text, u"实购数量不能为空!"_s);

    click(&w, u"TBtnModify"_s);
    ASSERT_TRUE(w.isModifying());
    // The actual quantity typed where 修改 put the cursor.
    type(u"3"_s);
    enter();
    EXPECT_EQ(w.lineModel()->value(0, PlanField::SGSL00), u"3"_s);
    w.lineModel()->typeValue(1, PlanField::SGSL00, u"2"_s);
    w.lineModel()->typeValue(2, PlanField::SGSL00, u"0"_s);
    w.lineModel()->typeValue(3, PlanField::SGSL00, u"1"_s);
    w.lineModel()->typeValue(3, PlanField::CGDJ00, u"49.995"_s);
    // Cancel restores what is stored; save writes the edits.
    click(&w, u"TBtnCancel"_s);
    EXPECT_EQ(w.lineModel()->value(0, PlanField::SGSL00), QString());
    click(&w, u"TBtnModify"_s);
    w.lineModel()->typeValue(0, PlanField::SGSL00, u"3"_s);
    w.lineModel()->typeValue(1, PlanField::SGSL00, u"2"_s);
    w.lineModel()->typeValue(2, PlanField::SGSL00, u"0"_s);
    w.lineModel()->typeValue(3, PlanField::SGSL00, u"1"_s);
    w.lineModel()->typeValue(3, PlanField::CGDJ00, u"49.995"_s);
    click(&w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"保存成功!"_s);
    EXPECT_EQ(planLines(plan).value(3), u"1|1|1|49.995|测试器械贸易有限公司|3|"_s);

    scripted().answer({true});
    click(&w, u"TBtnTransfer"_s);
    EXPECT_EQ(scripted().last().text, u"转入成功!"_s) << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(checkRows(u"select CGJHBZ, CGQRR0 from WZ_CGJH00 where CGJHDH = ?"_s, {plan}),
              QStringList {u"4|9001"_s});
    EXPECT_EQ(w.planGrid()->gridModel()->rowCount(), 0);

    // One entered stock-in per supplier, in the order of their first lines.
    EXPECT_EQ(checkRows(u"select ZTBZ00, RCKLB0, RCKLX0, KFBMBH, FHBMBH, trim(FHBMMC), SHBMBH,"
                        " trim(SHBMMC), RKYGBH, CGYGBH, trim(BZ0000), length(trim(RCKDH0))"
                        " from WZ_RCK000 order by RCKID0"_s),
              (QStringList {u"1|1|01|101|1|测试医药有限公司|101|物资总库|9001|9001|采购计划"_s
                                + QString::number(plan) + u"|12"_s,
                            u"1|1|01|101|2|测试器械贸易有限公司|101|物资总库|9001|9001|采购计划"_s
                                + QString::number(plan) + u"|12"_s}));
    // Lines in packages: units, package price, unit price to 4 decimals, rounded amount;
    // nothing for the line of quantity 0.
    EXPECT_EQ(checkRows(u"select h.FHBMBH, m.WZID00, m.CRKSL0, m.ZHL000, m.BZDJ00, m.CGJ000,"
                        " m.CKPFJ0, m.ZJE000, m.BZDW00, m.WZDW00, m.KCID00"
                        " from WZ_RCKMX0 m join WZ_RCK000 h on h.RCKID0 = m.RCKID0"
                        " order by m.RCKMXH"_s),
              (QStringList {u"1|3|30|10|12|1.2000|1.2000|36.00|包|片|"_s,
                            u"2|4|100|50|20.5|0.4100|0.4100|41.00|盒|支|"_s,
                            u"2|1|100|100|49.995|0.5000|0.5000|50.00|盒|支|"_s}));

    // The stock-in confirmation posts one of them: the stock grows by exactly its lines.
    const qlonglong doc
        = checkValue(u"select RCKID0 from WZ_RCK000 where FHBMBH = 2"_s).toLongLong();
    StockInWorkflow(*m_dm).confirmStockIn(doc, kStore, kUser);
    EXPECT_EQ(batches(), (QStringList {u"4||0.4100|100|2|41.00|"_s, u"1||0.5000|100|1|50.00|"_s}))
        << batches().join(u'\n').toStdString();
    EXPECT_TRUE(LedgerHolds(check()));
}

// A plan transferred on two workstations makes its stock-in once; the transfer checks
// the stored lines, and an error of the stock-in's making leaves the plan as it was.
TEST_F(PlanFlowTest, TransferGuards)
{
    const qlonglong plan = addPlan({{3, u"2"_s, u"12"_s, u"测试医药有限公司"_s, u"测试医用制品有限公司"_s,
                                     {}, u"2"_s}},
                                   u"2"_s);
    TfrmWZ_CGJHRK &w = open<TfrmWZ_CGJHRK>(u"frmWZ_CGJHRK"_s);
    // Another workstation transfers it first.
    PlanWorkflow(check(), kStore, kUser).transfer(plan);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 1);
    scripted().answer({true});
    click(&w, u"TBtnTransfer"_s);
    EXPECT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().text, u"单据已被其他用户修改，请刷新后重试！"_s);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 1);

    // The grid was complete, the stored lines are not: the stored ones decide.
    const qlonglong second = addPlan({{3, u"2"_s, u"12"_s, u"测试医药有限公司"_s,
                                       u"测试医用制品有限公司"_s, {}, u"2"_s}},
                                     u"2"_s);
    click(&w, u"TBtnRefresh"_s);
    ASSERT_EQ(w.lineModel()->lineCount(), 1);
    check().exec(u"update WZ_CGJHMX set SGSL00 = -1 where CGJHDH = ?"_s, {second});
    scripted().answer({true});
    click(&w, u"TBtnTransfer"_s);
    EXPECT_EQ(scripted().last().text, u"实购数量不能小于0!"_s);
    check().exec(u"update WZ_CGJHMX set SGSL00 = null where CGJHDH = ?"_s, {second});
    scripted().answer({true});
    click(&w, u"TBtnTransfer"_s);
    EXPECT_EQ(scripted().last().text, u"实购数量不能为空!"_s);
    EXPECT_EQ(planStatus(second), u"2"_s);

    // The stock-in cannot be made (its type is void): the error dialog's short text, the
    // database's reason in its details, the plan still audited.
    check().exec(u"update WZ_CGJHMX set SGSL00 = 2 where CGJHDH = ?"_s, {second});
    check().exec(u"update BM_RCKLB0 set SFYX00 = 'N' where RCKBMC = '采购入库'"_s);
    scripted().answer({true});
    click(&w, u"TBtnTransfer"_s);
    const ScriptedPresenter::Entry error = scripted().last();
    EXPECT_EQ(error.kind, Kind::ErrorDialog);
    EXPECT_EQ(error.text, u"数据出错,可能触发器执行错误."_s);
    EXPECT_TRUE(error.details.contains(u"采购入库"_s)) << error.details.toStdString();
    EXPECT_EQ(planStatus(second), u"2"_s);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 1);
    EXPECT_FALSE(his().inTransaction());
}

TEST_F(PlanFlowTest, QueryListsEveryStatusInTheDateRange)
{
    const qlonglong entered = addPlan({{3, u"2"_s, u"12"_s}});
    const qlonglong merged = addPlan({{3, u"2"_s, u"12"_s}}, u"3"_s);
    const qlonglong transferred = addPlan({{3, u"2"_s, u"12"_s, u"测试医药有限公司"_s,
                                            u"测试医用制品有限公司"_s, {}, u"1"_s}},
                                          u"4"_s);
    const qlonglong old = addPlan({{3, u"2"_s, u"12"_s}}, u"1"_s);
    his().exec(u"update WZ_CGJH00 set CGJHRQ = '20200115' where CGJHDH = ?"_s, {old});
    // Another storeroom's plan is not listed.
    addPlan({{3, u"2"_s, u"12"_s}}, u"0"_s, 102, 102);
    his().commit();

    TfrmWZ_CGJHCX &w = open<TfrmWZ_CGJHCX>(u"frmWZ_CGJHCX"_s);
    EXPECT_EQ(w.windowTitle(), u"采购计划单查询"_s);
    WzDataGrid &plans = *w.planGrid();
    const int status = FindGridColumn(plans, u"CGJHBZ"_s);
    QStringList shown;
    for (int r = 0; r < plans.gridModel()->rowCount(); ++r)
        shown << plans.gridModel()->index(r, plans.logicalColumn(status)).data().toString();
    EXPECT_EQ(shown, (QStringList {u"已开单"_s, u"已处理"_s, u"已转入"_s}));
    Q_UNUSED(entered);
    Q_UNUSED(merged);
    Q_UNUSED(transferred);

    // An end before the start lists the same as the dates swapped.
    w.startDate()->setDate(QDate::currentDate());
    w.endDate()->setDate(QDate(2020, 1, 1));
    click(&w, u"TBtnRefresh"_s);
    EXPECT_EQ(plans.gridModel()->rowCount(), 4);
    w.startDate()->setDate(QDate(2020, 1, 1));
    w.endDate()->setDate(QDate(2020, 1, 31));
    click(&w, u"TBtnRefresh"_s);
    ASSERT_EQ(plans.gridModel()->rowCount(), 1);
    EXPECT_EQ(plans.gridModel()->index(0, plans.logicalColumn(status)).data().toString(),
              u"已确认"_s);
    EXPECT_EQ(w.lineModel()->lineCount(), 1);
}

TEST(PlanPrintTextsTest, SpecialPrintTexts)
{
    const PlanGridPrintTexts t = PlanGridPrintTextsFor(u"测试市第一人民医院"_s, u"物资总库"_s,
                                                       u" 42 "_s, QString(), u"计划员"_s,
                                                       QDate(2024, 3, 5));
    EXPECT_EQ(t.title, u"测试市第一人民医院采购计划单"_s);
    // A plan not yet audited has an empty date after "确认日期:".
    EXPECT_EQ(t.subtitle, u"仓库:物资总库     采购计划单号:42    确认日期:    "_s);
    EXPECT_EQ(t.footer, u"审核人:_________      制表人: 计划员     制表时间:2024-03-05"_s);
}

} // namespace
