// The integrated reports ("集成报表"): the tree by the user's rights, the editors of a
// report's parameters, a statement report with a pre-processing function and its
// parameter row, preview, PDF and workbook, the failures, and a function report on its
// own connection.

#include "IntegratedReportFixture.h"
#include "PdfText.h"

#include "common/db/DbError.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/SheetReader.h"
#include "components/VXAdvDatePicker.h"
#include "components/VXAdvEdit.h"
#include "printing/IntegratedReports.h"
#include "printing/PageReplay.h"
#include "support/LedgerCheck.h"
#include "support/TestText.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace IntegratedReport;
using Kind = ScriptedPresenter::Kind;

namespace {

// The stock-ins of the statement report: one a day around January 2025, in both
// storerooms; only the headers count.
constexpr const char16_t *kStockIns
    = u"insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMMC, RCKDH0, KDRQ00, ZTBZ00) values"
      " ('1', '01', 101, '甲公司', '100000000001', '20241231', '2'),"
      " ('1', '01', 101, '甲公司', '100000000002', '20250101', '2'),"
      " ('1', '01', 102, '乙公司', '100000000003', '20250115', '2'),"
      " ('1', '01', 101, '乙公司', '100000000004', '20250120', '3'),"
      " ('1', '01', 101, '甲公司', '100000000005', '20250131', '2'),"
      " ('1', '01', 101, '甲公司', '100000000006', '20250201', '2'),"
      " ('2', '21', 101, '内科',   '200000000001', '20250110', '2')";

// A pre-processing function: it writes a row under a run id of its own and returns
// the id, which the report statement reads back.
constexpr const char16_t *kPreFunction
    = u"create function SF_BB_CSYCL(p_kf numeric, p_bz varchar, out p_tjid numeric) as $$"
      " begin"
      "   p_tjid := nextval('SQ_WZ_TEMP00_TJID00');"
      "   insert into WZ_TEMP00 (TJID00, TJPX00, WZMC00) values (p_tjid, 1, p_bz || p_kf);"
      " end $$ language plpgsql";

// The statement, in fragments as stored: the markers :KFBMBH and :KFBMBH00 are different
// parameters, one marker stands inside a literal and a ::date cast follows a column.
const QStringList kReportSql {
    u"select RCKDH0, KDRQ00, FHBMMC, KFBMBH, KDRQ00::date as RQ,"_s,
    u"':KFBMBH' as BJ, :KFBMBH00 as DLKF,"_s,
    u"(select WZMC00 from WZ_TEMP00 where TJID00 = :TJID00) as YCL"_s,
    u"from WZ_RCK000 where RCKLB0 = '1' and KDRQ00 between :QSRQ and :ZZRQ"_s,
    u"and KFBMBH = :KFBMBH order by RCKDH0"_s,
};

// A layout of its own for the statement report: the parameter row in the title,
// the rows beneath.
const QByteArray kLayout = QStringLiteral(R"({
 "title": "入库明细",
 "bands": [
  {"type": "title", "height": 200, "objects": [
    {"type": "text", "left": 0, "top": 0, "width": 1800, "height": 80,
     "text": "入库明细报表", "font": {"name": "黑体", "size": 16}, "align": "center"},
    {"type": "text", "left": 0, "top": 100, "width": 1800, "height": 60,
     "text": "日期：[参数dataset.\"QSRQ\"]至[参数dataset.\"ZZRQ\"]  库房：[参数dataset.\"KFBMBH\"]"}]},
  {"type": "detail", "dataset": "主数据Dataset", "height": 60, "objects": [
    {"type": "text", "left": 0, "top": 0, "width": 400, "height": 60, "text": "[主数据Dataset.\"RCKDH0\"]"},
    {"type": "text", "left": 400, "top": 0, "width": 300, "height": 60, "text": "[主数据Dataset.\"KDRQ00\"]"},
    {"type": "text", "left": 700, "top": 0, "width": 400, "height": 60, "text": "[主数据Dataset.\"FHBMMC\"]"}]}
 ]
})")
                              .toUtf8();

} // namespace

// Adds one complete statement report, with a layout, stock-ins to list and a pre-processing
// function, so that its tests differ only in storeroom, statement or function.
class IntegratedStatementReportTest : public IntegratedReportTest
{
protected:
    static constexpr int kReport = 11;

    void SetUp() override
    {
        IntegratedReportTest::SetUp();
        exec(kStockIns);
        exec(kPreFunction);
        addReport(kReport, u"入库明细"_s, u"01"_s, 1, 0, u"SF_BB_CSYCL"_s, kLayout);
        // The dates have edit type 3 and value type 3, which gives a date picker each.
        addParam(kReport, {1, u"QSRQ"_s, u"起始日期"_s, 3, 3});
        addParam(kReport, {2, u"ZZRQ"_s, u"终止日期"_s, 3, 3});
        // The first column of the choice query is the value bound to the statement, the second the
        // text the user sees.
        addParam(kReport, {3, u"KFBMBH"_s, u"库房"_s, 4, 2,
                           u"select BMBH00, BMMC00 from BM_BMBM00 where BMXZ00 = '5' order by BMBH00"_s});
        // The name begins with that of the parameter above, so replacing :KFBMBH by plain text
        // search would damage the marker :KFBMBH00.
        addParam(kReport, {4, u"KFBMBH00"_s, u"登录库房"_s, 1, 2, u"userDepid"_s, u"1"_s});
        // Source '2': no one types this value. It is the run id that the function returns through
        // p_tjid.
        addParam(kReport, {5, u"TJID00"_s, u"运行号"_s, 1, 2, QString(), u"2"_s});
        setSql(kReport, kReportSql);
        // The marker is in lower case on purpose, while the parameter is KFBMBH; with storeroom
        // 102 chosen the function receives 102. The directions are likewise written both as "in"
        // and "IN".
        addPreArg(kReport, 1, u"p_kf"_s, u"in"_s, u"NUMBER"_s, u":kfbmbh"_s);
        // A value without a colon is passed as it stands, so the function stores 预处理 followed by
        // the storeroom number.
        addPreArg(kReport, 2, u"p_bz"_s, u"IN"_s, u"char"_s, u"预处理"_s);
        addPreArg(kReport, 3, u"p_tjid"_s, u"OUT"_s, u"NUMBER"_s, QString());
    }

    // January 2025 in the given storeroom.
    void fillJanuary(const QString &store)
    {
        auto *from = qobject_cast<TVXAdvDatePicker *>(m_w->paramEditor(u"QSRQ"_s));
        auto *to = qobject_cast<TVXAdvDatePicker *>(m_w->paramEditor(u"ZZRQ"_s));
        auto *kf = qobject_cast<TExpandComboBox *>(m_w->paramEditor(u"KFBMBH"_s));
        // A failed ASSERT leaves only this helper and not the calling test, which would go on with
        // unset dates.
        ASSERT_TRUE(from && to && kf);
        from->setDate(QDate(2025, 1, 1));
        to->setDate(QDate(2025, 1, 31));
        kf->setCurrentText(store);
    }
};

TEST_F(IntegratedReportTest, TheTreeListsTheActiveReportsTheUserMayRun)
{
    // The order numbers are the reverse of the ids, so 22 must be listed before 21; a tree sorted
    // by id would fail.
    addReport(21, u"入库汇总"_s, u"01"_s, 2);
    addReport(22, u"出库汇总"_s, u"01"_s, 1);
    // Report 23 is inactive but its module is on, and report 25 below is active with its module
    // off, so the two switches are tested apart.
    addReport(23, u"停用报表"_s, u"01"_s, 3, 0, {}, {}, false);
    addReport(24, u"综合月报"_s, u"02"_s, 1);
    addReport(25, u"关闭模块"_s, u"02"_s, 2, 0, {}, {}, true, false);
    // 22 and 24 stay without a grant. 23 and 25 get one, so that their absence for staff 8801
    // comes from their switches and not from a missing right.
    for (int id : {21, 23, 25})
        grant(u"KF"_s, id);

    struct Case
    {
        qint64 staff;
        QList<int> reports; // empty: no menu item
    };
    // For user 0 the first type gives 22 and 21 by order, and the second gives 24 and 25. Report
    // 25 appears although its module is off, while the inactive 23 is left out even here.
    const Case cases[] = {
        {0, {22, 21, 24, 25}}, // every active report, whatever the rights say
        {8801, {21}}, // granted to his group: not the inactive one, not the one switched off
        {8802, {}}, // a group without reports
        {8803, {}}, // no group
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.staff);
        TFrmBB_FORM *w = openFromMenu(c.staff);
        // Without a runnable report the menu item itself is missing, so openFromMenu returns null
        // and there is no tree to compare.
        if (c.reports.isEmpty()) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(treeReports(), c.reports);
    }

    // Types in their order, reports beneath; types closed, nothing to run yet.
    openFromMenu(0);
    // Read again after the last opening, because each openFromMenu destroys the former window
    // together with its tree.
    QTreeWidget *tree = m_w->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"库房报表"_s);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), u"综合报表"_s);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), u"出库汇总"_s);
    EXPECT_EQ(TFrmBB_FORM::stateOf(tree->topLevelItem(0)), TFrmBB_FORM::StateTypeClosed);
    EXPECT_EQ(TFrmBB_FORM::stateOf(tree->topLevelItem(0)->child(0)), TFrmBB_FORM::StateReport);
    // Opening the window selects no report, so "确定" is off and the group box still has its general
    // title instead of a report name.
    EXPECT_FALSE(m_w->okButton()->isEnabled());
    EXPECT_EQ(m_w->paramGroup()->title(), u"报表参数"_s);
}

TEST_F(IntegratedReportTest, ChoosingInTheTreeSetsIconsButtonAndEditors)
{
    addReport(31, u"入库汇总"_s);
    // Only report 31 has a parameter, so an editor that survives the change to report 32 can be
    // recognised.
    addParam(31, {1, u"WZMC00"_s, u"名称"_s});
    addReport(32, u"出库汇总"_s);
    ASSERT_NE(openFromMenu(0), nullptr);
    QTreeWidget *tree = m_w->tree();
    QTreeWidgetItem *type = tree->topLevelItem(0);

    // Enter on a type opens and closes it; "确定" stays off.
    tree->setFocus();
    tree->setCurrentItem(type);
    // The key goes to the tree itself, so this covers its key handling and not just a call of the
    // window's methods.
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(type->isExpanded());
    EXPECT_EQ(TFrmBB_FORM::stateOf(type), TFrmBB_FORM::StateTypeOpen);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_FALSE(type->isExpanded());
    EXPECT_EQ(TFrmBB_FORM::stateOf(type), TFrmBB_FORM::StateTypeClosed);
    EXPECT_FALSE(m_w->okButton()->isEnabled());

    // A report: chosen icon, "确定" on, its editors under its name.
    choose(31);
    EXPECT_EQ(TFrmBB_FORM::stateOf(m_w->reportNode(31)), TFrmBB_FORM::StateChosen);
    EXPECT_TRUE(m_w->okButton()->isEnabled());
    EXPECT_EQ(m_w->paramGroup()->title(), u"入库汇总"_s);
    ASSERT_NE(m_w->paramEditor(u"WZMC00"_s), nullptr);

    // Another report: the first one's icon back, its editors gone.
    choose(32);
    EXPECT_EQ(TFrmBB_FORM::stateOf(m_w->reportNode(31)), TFrmBB_FORM::StateReport);
    EXPECT_EQ(TFrmBB_FORM::stateOf(m_w->reportNode(32)), TFrmBB_FORM::StateChosen);
    EXPECT_EQ(m_w->paramEditor(u"WZMC00"_s), nullptr);
    // The labels are separate widgets from the editors and have to be removed with them.
    EXPECT_TRUE(m_w->paramGroup()->findChildren<QLabel *>().isEmpty());

    // An arrow in the tree clears the editors too.
    choose(31);
    ASSERT_NE(m_w->paramEditor(u"WZMC00"_s), nullptr);
    tree->setFocus();
    // Moving with the keyboard drops the chosen state, so the editors shown can't belong to a
    // report that is no longer current.
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(m_w->paramEditor(u"WZMC00"_s), nullptr);
    EXPECT_EQ(TFrmBB_FORM::stateOf(m_w->reportNode(31)), TFrmBB_FORM::StateReport);

    // A report whose row went away meanwhile.
    exec(u"delete from BB_FR3BB0 where BBID00 = 32");
    scripted().clear();
    choose(32);
    EXPECT_TRUE(scripted().shown(u"自定义报表不存在!"_s));
    EXPECT_FALSE(m_w->okButton()->isEnabled());

    // "取消" closes the window.
    m_w->cancelButton()->click();
    // Lets the close finish before the main window is asked for the child by name.
    QApplication::processEvents();
    EXPECT_EQ(m_main->childForm(u"FrmBB_FORM"_s), nullptr);
}

// The width is counted in GBK bytes, two for a Chinese character and one for an ASCII letter. 日期
// takes 4 bytes and gets six leading blanks; 物资名称及规格 takes 14 and is cut after five characters. In
// ABC名称名称 the fourth Chinese character would end at byte 11, so it is dropped whole and the
// remaining 9 bytes get one blank.
TEST(IntegratedReportRules, LabelsAreTenGbkBytes)
{
    const struct
    {
        QString label;
        QString shown;
    } cases[] = {
        {u"日期"_s, u"      日期"_s},
        {u"起始日期"_s, u"  起始日期"_s},
        {u"库房编号ID"_s, u"库房编号ID"_s},
        {u"物资名称及规格"_s, u"物资名称及"_s},
        {u"物资名称ABC"_s, u"物资名称AB"_s},
        {u"ABC名称名称"_s, u" ABC名称名"_s}, // a character is never cut in half
        {QString(), u"          "_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LabelText(c.label), c.shown) << utf8(c.label);
}

// Keys are compared without regard to case or surrounding blanks, but as whole words: userDep
// gives the department name, userDepid its number, and the unknown userdepname an empty string, as
// an empty key does.
TEST(IntegratedReportRules, SystemValuesByKeyIgnoringCase)
{
    // The system values are read from this global, so no window or database is needed here.
    AllVar() = Tallvar {u"库房甲"_s, u"MKF01"_s, 8801, u"测试市第一人民医院"_s, u"物资总库"_s, 101};
    const std::pair<QString, QString> cases[] = {
        {u"username"_s, u"库房甲"_s},     {u"UserName"_s, u"库房甲"_s},
        {u" USERCODE "_s, u"MKF01"_s},    {u"userid"_s, u"8801"_s},
        {u"YYMC0000"_s, u"测试市第一人民医院"_s}, {u"userDep"_s, u"物资总库"_s},
        {u"userDepid"_s, u"101"_s},       {u"userdepname"_s, QString()},
        {QString(), QString()},
    };
    for (const auto &[key, value] : cases)
        EXPECT_EQ(SystemValue(key), value) << utf8(key);
    // Emptied again because the global outlives the test and later ones would see these values.
    AllVar() = Tallvar {};
}

TEST_F(IntegratedReportTest, EditorsByKindAndTheFocusOnEnter)
{
    addReport(41, u"参数报表"_s);
    // One parameter for each of the edit types 1 to 4, and one system value to show that it gets
    // no editor.
    addParam(41, {1, u"WZMC00"_s, u"物资名称"_s, 1, 1});
    addParam(41, {2, u"SL0000"_s, u"数量"_s, 2, 2});
    addParam(41, {3, u"RQ0000"_s, u"日期"_s, 3, 3});
    addParam(41, {4, u"KFBMBH"_s, u"库房"_s, 4, 2,
                  u"select BMBH00, BMMC00 from BM_BMBM00 where BMXZ00 = '5' order by BMBH00"_s});
    addParam(41, {5, u"YGXM00"_s, u"员工"_s, 1, 1, u"UserName"_s, u"1"_s});
    ASSERT_NE(openFromMenu(0), nullptr);
    choose(41);

    QWidget *name = m_w->paramEditor(u"WZMC00"_s);
    ASSERT_TRUE(qobject_cast<TVXAdvEdit *>(name));
    // The object name and the tag both carry the sequence number of the parameter.
    EXPECT_EQ(name->objectName(), u"param1"_s);
    EXPECT_EQ(name->property("tag").toInt(), 1);
    EXPECT_EQ(name->geometry().left(), 125);
    EXPECT_EQ(name->geometry().width(), 161);
    // A number uses the same edit class as text; what differs is the check of its content, tested
    // further below.
    EXPECT_TRUE(qobject_cast<TVXAdvEdit *>(m_w->paramEditor(u"SL0000"_s)));
    auto *date = qobject_cast<TVXAdvDatePicker *>(m_w->paramEditor(u"RQ0000"_s));
    ASSERT_TRUE(date);
    // A date editor starts with the day of the database server, not with that of the workstation.
    EXPECT_EQ(date->date().toString(u"yyyyMMdd"_s), serverDate());
    auto *store = qobject_cast<TExpandComboBox *>(m_w->paramEditor(u"KFBMBH"_s));
    ASSERT_TRUE(store);
    ASSERT_EQ(store->count(), 2);
    EXPECT_EQ(store->itemText(1), u"器械库"_s);
    // The values run parallel to the item texts: index 1 shows 器械库 and stands for 102.
    EXPECT_EQ(store->Values(), QStringList({u"101"_s, u"102"_s}));
    // A system value has no editor, and no label.
    EXPECT_EQ(m_w->paramEditor(u"YGXM00"_s), nullptr);
    const QList<QLabel *> labels = m_w->paramGroup()->findChildren<QLabel *>();
    // Five parameters less the one system value.
    ASSERT_EQ(labels.size(), 4);

    // The first parameter has the focus; Enter moves on, from the last to "确定".
    EXPECT_TRUE(name->hasFocus());
    for (const QString &next : {u"SL0000"_s, u"RQ0000"_s, u"KFBMBH"_s}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(KeyFromWithin(QApplication::focusWidget(), m_w->paramEditor(next)))
            << utf8(next);
    }
    // The system value comes last in sequence but has no editor, so Enter on the combo box goes
    // straight to "确定".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), m_w->okButton());
}

TEST_F(IntegratedReportTest, WrongValuesStopTheRunOnTheirEditor)
{
    addReport(51, u"参数报表"_s);
    addParam(51, {1, u"WZMC00"_s, u"物资名称"_s, 1, 1});
    addParam(51, {2, u"SL0000"_s, u"数量"_s, 2, 2});
    addParam(51, {3, u"KFBMBH"_s, u"库房"_s, 4, 2,
                  u"select BMBH00, BMMC00 from BM_BMBM00 where BMXZ00 = '5' order by BMBH00"_s});
    // Edit type 5 takes a whole select, which is taken apart into table, fields and condition to
    // set up the lookup.
    addParam(51, {4, u"YGBH00"_s, u"员工"_s, 5, 1,
                  u"select ZWXM00, XKH000, PYSM00, WBSM00, YGBH00 from BM_YGBM00 where BMBH00 = 101"_s});
    setSql(51, {u"select :WZMC00 as MC, :SL0000 as SL, :KFBMBH as KF, :YGBH00 as YG"_s});
    ASSERT_NE(openFromMenu(0), nullptr);
    choose(51);
    auto *name = qobject_cast<QLineEdit *>(m_w->paramEditor(u"WZMC00"_s));
    auto *count = qobject_cast<QLineEdit *>(m_w->paramEditor(u"SL0000"_s));
    auto *store = qobject_cast<TExpandComboBox *>(m_w->paramEditor(u"KFBMBH"_s));
    auto *staff = qobject_cast<TInputEditBDE *>(m_w->paramEditor(u"YGBH00"_s));
    ASSERT_TRUE(name && count && store && staff);

    struct Case
    {
        QString name, count;
        int store;
        QWidget *focus;
    };
    // The lookup holds a text without a picked row in all four cases, so the first three have two
    // wrong editors. The focus shows that checking follows the parameter order and stops at the
    // first wrong one.
    const Case cases[] = {
        {u"  "_s, u"5"_s, 0, name}, // blank text
        {u"纱布"_s, u"12a"_s, 0, count}, // no number
        {u"纱布"_s, u"5"_s, -1, store}, // nothing chosen
        {u"纱布"_s, u"5"_s, 0, staff}, // the lookup without a picked row
    };
    for (const Case &c : cases) {
        name->setText(c.name);
        count->setText(c.count);
        // Index -1 leaves the combo box without a choice; index 0 is a valid storeroom.
        store->setCurrentIndex(c.store);
        staff->setText(u"库房"_s);
        scripted().clear();
        EXPECT_FALSE(run());
        // Comparing the whole list proves that there was one warning and not one for each wrong
        // editor.
        EXPECT_EQ(scripted().texts(Kind::Warning), QStringList {u"请输入正确的值!"_s});
        // The focus is compared only after pending events have been handled, since it may be moved
        // through the event queue.
        QApplication::processEvents();
        EXPECT_TRUE(KeyFromWithin(QApplication::focusWidget(), c.focus));
    }

    // Nothing is checked while "取消" has the focus.
    scripted().clear();
    // The lookup is still wrong from the last case above, so a true result here comes from the
    // focus alone: a user who wants to leave must not be held back by a bad value.
    m_w->cancelButton()->setFocus();
    EXPECT_TRUE(m_w->ValidateParams());
    EXPECT_TRUE(scripted().entries().isEmpty());

    // Leaving the lookup with a text but no pick is refused, except towards "取消".
    staff->setFocus();
    QApplication::processEvents();
    scripted().clear();
    // Moving to another editor is what sets off the check; no run is started here.
    name->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(scripted().texts(Kind::Warning), QStringList {u"请输入正确的值!"_s});
    // The second round of events brings the focus back to the lookup after the warning.
    QApplication::processEvents();
    EXPECT_TRUE(KeyFromWithin(QApplication::focusWidget(), staff));
    scripted().clear();
    m_w->cancelButton()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// The select of a lookup comes from the report tables and is split into table and condition. It is
// accepted when it names one existing table; a subquery, a second statement, an unknown table or a
// select without a table is refused with a warning that quotes it.
TEST_F(IntegratedReportTest, ALookupTakesOnlyATableAndASafeCondition)
{
    const struct
    {
        QString sql;
        bool ok;
        QString table, filter;
    } cases[] = {
        {u"select ZWXM00, XKH000, PYSM00, WBSM00 from BM_YGBM00 where BMBH00 = 101"_s, true,
         u"BM_YGBM00"_s, u"BMBH00 = 101"_s},
        {u"SELECT BMMC00, BMBH00, PYSM00, WBSM00 FROM BM_BMBM00"_s, true, u"BM_BMBM00"_s, {}},
        {u"select ZWXM00 from BM_YGBM00 where 1=1; delete from BM_YGBM00"_s, false, {}, {}},
        {u"select ZWXM00 from (select * from XT_DBMS00) x where 1=1"_s, false, {}, {}},
        {u"select ZWXM00 from NO_SUCH_TABLE where 1=1"_s, false, {}, {}},
        {u"select 1"_s, false, {}, {}},
    };
    addReport(61, u"辅助报表"_s);
    // One of the refused texts contains a delete on this table; the count is compared at the end
    // to show that it was not run.
    const int staff = checkCount(u"BM_YGBM00"_s);
    ASSERT_NE(openFromMenu(0), nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(utf8(c.sql));
        scripted().clear();
        // A new editor for each case, so that settings from an accepted text can't hide a later
        // failure.
        TInputEditBDE edit;
        EXPECT_EQ(m_w->SetupLookupEdit(&edit, c.sql), c.ok);
        if (c.ok) {
            EXPECT_TRUE(scripted().entries().isEmpty());
            EXPECT_EQ(edit.QueryOption().TableName, c.table);
            // Without a where clause the condition is empty and not an error.
            EXPECT_EQ(edit.QueryOption().FilterStr, c.filter);
            // The expected name is cut from the statement: the second word of the first case is
            // "ZWXM00,", and chopping one character removes the comma.
            EXPECT_EQ(edit.QueryOption().InputFieldMC.toUpper(), c.sql.section(u' ', 1, 1).chopped(1).toUpper());
        } else {
            EXPECT_TRUE(scripted().shown(Kind::Warning, u"辅助框编辑"_s, u"无效的SQL语句："_s + c.sql));
        }
    }
    EXPECT_EQ(checkCount(u"BM_YGBM00"_s), staff);
}

TEST_F(IntegratedStatementReportTest, ItsRowsParameterRowPdfAndWorkbook)
{
    ASSERT_NE(openFromMenu(0), nullptr);
    choose(kReport);
    fillJanuary(u"物资总库"_s);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"report.pdf"_s);
    const QString xlsx = dir.filePath(u"report.xlsx"_s);
    scripted().clear();
    // The names are handed out in this order, so the PDF must be saved before the workbook is
    // exported.
    scripted().chooseFiles({pdf, xlsx});
    RecordedDocument pages;
    const bool shown = run([&](TfrmPreview &preview) {
        // Copied out, because the preview is gone when run returns and the pages are examined
        // after that.
        pages = preview.document();
        EXPECT_EQ(preview.savePdf(), pdf);
        // The export has no method called here, so its action is found by caption, as a user would
        // find the button. If the caption changed, nothing would be triggered and reading the
        // workbook below would fail.
        for (QAction *a : preview.findChildren<QAction *>())
            if (a->text() == u"导出Excel"_s)
                a->trigger();
    });
    ASSERT_TRUE(shown) << utf8(scripted().texts().join(u'\n'));
    EXPECT_TRUE(scripted().texts(Kind::ErrorDialog).isEmpty()) << utf8(scripted().texts().join(u'\n'));

    // The rows are those of the same statement written by hand; the marker in the
    // literal and the cast stay, :KFBMBH00 is the login storeroom and the run id that
    // the pre-processing committed is read by the report role.
    QSqlQuery hand = check().exec(
        u"select RCKDH0, KDRQ00, FHBMMC, KFBMBH from WZ_RCK000 where RCKLB0 = '1'"
        " and KDRQ00 between '20250101' and '20250131' and KFBMBH = 101 order by RCKDH0"_s);
    QStringList expected;
    while (hand.next())
        expected << hand.value(0).toString().trimmed();
    // Of the seven seeded rows, those ending in 2, 4 and 5 remain: 1 and 31 January lie on the
    // limits and count. The others fall out by date, by storeroom or, for the one starting with 2,
    // by RCKLB0.
    ASSERT_EQ(expected.size(), 3);
    // Index 4 is TJID00, which has a value only if the pre-processing function ran and its result
    // was taken over.
    EXPECT_EQ(m_w->definition().Params.value(4).Value.isEmpty(), false);
    const QStringList texts = pages.texts();
    for (const QString &doc : expected)
        EXPECT_TRUE(texts.contains(doc)) << utf8(doc);
    EXPECT_FALSE(texts.contains(u"100000000003"_s)); // the other storeroom
    EXPECT_FALSE(texts.contains(u"100000000006"_s)); // February
    EXPECT_TRUE(texts.contains(u"入库明细报表"_s));
    // The title shows what the user saw, dotted dates and the storeroom name, and not the bound
    // values 20250101 and 101.
    EXPECT_TRUE(texts.contains(u"日期：2025.01.01至2025.01.31  库房：物资总库"_s))
        << utf8(texts.join(u'|'));

    // The call text is the statement as stored, fragments joined with two blanks.
    EXPECT_EQ(ReportCallText(), kReportSql.join(u"  "_s) + u"  "_s);

    // The PDF reads back; the workbook holds the rows.
    const QString pdfText = pdftest::withoutBlanks(pdftest::pdfText(pdf));
    EXPECT_TRUE(pdfText.contains(u"入库明细报表"_s)) << utf8(pdfText);
    EXPECT_TRUE(pdfText.contains(u"2025.01.01"_s));
    WorkbookData book;
    QString error;
    ASSERT_TRUE(ReadWorkbookFile(xlsx, &book, &error)) << utf8(error);
    ASSERT_FALSE(book.sheets.isEmpty());
    const SheetData &sheet = book.sheets.first();
    QStringList cells;
    // Rows and columns of the sheet are counted from 1, so both limits are inclusive.
    for (int r = 1; r <= sheet.rowCount; ++r)
        for (int c = 1; c <= sheet.columnCount; ++c)
            cells << sheet.text(r, c).trimmed();
    for (const QString &doc : expected)
        EXPECT_TRUE(cells.contains(doc)) << utf8(doc) << utf8(cells.join(u'|'));
}

TEST_F(IntegratedStatementReportTest, TheValuesTheStatementAndTheParameterRowGet)
{
    ASSERT_NE(openFromMenu(0), nullptr);
    choose(kReport);
    // Storeroom 102 differs from the login department 101, so a mix-up of KFBMBH and KFBMBH00
    // would show in the values below.
    fillJanuary(u"器械库"_s);
    // The values the run read, then the datasets through the rules the window applies.
    ASSERT_TRUE(run());
    // A reference into the window: it holds the values of the run just made and stays usable as
    // long as m_w does.
    const Definition &def = m_w->definition();
    ASSERT_EQ(def.Params.size(), 5);
    // Each date is kept twice: as eight digits for the statement and with dots for display.
    EXPECT_EQ(def.Params[0].Value, u"20250101"_s);
    EXPECT_EQ(def.Params[0].DisplayText, u"2025.01.01"_s);
    EXPECT_EQ(def.Params[2].Value, u"102"_s);
    EXPECT_EQ(def.Params[2].DisplayText, u"器械库"_s);
    EXPECT_EQ(def.Params[3].Value, u"101"_s); // the system value userDepid
    EXPECT_EQ(def.Params[4].Source, u"2"_s);
    const QString runId = def.Params[4].Value;
    // The function joined its two arguments, 预处理 and 102, under the returned id. Finding the row
    // proves both that the lower-case marker was resolved and that the work was committed. The id
    // is held as a string, hence the cast.
    EXPECT_EQ(checkValue(u"select WZMC00 from WZ_TEMP00 where TJID00 = ?::bigint"_s, {runId}),
              u"预处理102"_s);

    const BoundStatement bound = BindReportStatement(ReportCallText(), def.Params);
    EXPECT_TRUE(bound.sql.contains(u"':KFBMBH' as BJ, ? as DLKF"_s)) << utf8(bound.sql);
    EXPECT_TRUE(bound.sql.contains(u"KDRQ00::date as RQ"_s));
    // Five markers are replaced, in the order KFBMBH00, TJID00, QSRQ, ZZRQ, KFBMBH. The one inside
    // the literal is not counted; that there are also five parameters is a coincidence.
    EXPECT_EQ(bound.values.size(), 5);
    const Rows rows = RunReportStatement(his(), bound);
    // Storeroom 102 has a single stock-in, on 15 January.
    ASSERT_EQ(rows.data.rowCount(), 1);
    EXPECT_EQ(rows.data.value(0, u"RCKDH0"_s).toString().trimmed(), u"100000000003"_s);
    EXPECT_EQ(rows.data.value(0, u"BJ"_s).toString(), u":KFBMBH"_s);
    EXPECT_EQ(rows.data.value(0, u"DLKF"_s).toString(), u"101"_s);
    EXPECT_EQ(rows.data.value(0, u"YCL"_s).toString(), u"预处理102"_s);

    const ReportDataset row = ParameterRow(def.Params, true);
    // The parameters come first in their own order, followed by five fixed columns about the user,
    // the hospital and the department. Layouts refer to these names, so renaming one breaks stored
    // reports.
    EXPECT_EQ(row.fields,
              QStringList({u"QSRQ"_s, u"ZZRQ"_s, u"KFBMBH"_s, u"KFBMBH00"_s, u"TJID00"_s,
                           u"员工姓名"_s, u"操作员胸卡号"_s, u"医院名称"_s, u"员工部门"_s,
                           u"操作员部门ID"_s}));
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, u"QSRQ"_s).toString(), u"2025.01.01"_s);
    EXPECT_EQ(row.value(0, u"ZZRQ"_s).toString(), u"2025.01.31"_s);
    // A system value has no editor and so no display text: its column exists but is empty,
    // although 101 was bound to the statement.
    EXPECT_EQ(row.value(0, u"KFBMBH00"_s).toString(), QString());
    EXPECT_EQ(row.value(0, u"员工姓名"_s).toString(), u"库房甲"_s);
    EXPECT_EQ(row.value(0, u"操作员胸卡号"_s).toString(), u"MKF01"_s);
    EXPECT_EQ(row.value(0, u"医院名称"_s).toString(), u"测试市第一人民医院"_s);
    EXPECT_EQ(row.value(0, u"员工部门"_s).toString(), u"物资总库"_s);
    EXPECT_EQ(row.value(0, u"操作员部门ID"_s).toLongLong(), 101);
    // In function mode the department columns are left out; without parameters
    // there is no row.
    EXPECT_EQ(ParameterRow(def.Params, false).fields.size(), 8);
    EXPECT_EQ(ParameterRow({}, true).rowCount(), 0);
}

TEST_F(IntegratedStatementReportTest, FailuresAsTheUserSeesThem)
{
    // Puts real stock on the books, so that a delete that got through would change the count
    // compared after each case.
    const StockReceipt receipt {101, 1, u"10"_s, u"25.00"_s};
    receiveStock(his(), receipt);
    const int stock = checkCount(u"WZ_KC0000"_s);
    ASSERT_GT(stock, 0);
    // Both functions have the same arguments as the regular one, so the stored pre-processing
    // arguments fit them and the failure comes from their bodies.
    exec(u"create function SF_BB_CSSB(p_kf numeric, p_bz varchar, out p_tjid numeric) as $$"
         " begin raise exception '预处理出错了'; end $$ language plpgsql");
    exec(u"create function SF_BB_CSXR(p_kf numeric, p_bz varchar, out p_tjid numeric) as $$"
         " begin delete from WZ_TEMP00; p_tjid := 1; end $$ language plpgsql");

    // The two stages fail differently: a failed pre-processing is reported and the preview still
    // opens, whereas a failed statement ends the run. The preview field states which is expected.
    struct Case
    {
        const char *what;
        QString preProc; // YCLPRO
        QStringList sql; // BB_SQL000, the report's own when empty
        bool preview;
        Kind kind; // of the one box or dialog shown
        QString caption;
        QString text;
    };
    // An empty text leaves the details unchecked, as for the pre-processing cases. The statement
    // cases expect the joined text with its two trailing blanks; for the two fragments it reads
    // "select 1;  delete from WZ_KC0000  ".
    const Case cases[] = {
        {"failing pre-processing: shown, and the report still runs", u"SF_BB_CSSB"_s, {}, true,
         Kind::ErrorDialog, u"预处理过程执行失败"_s, {}},
        {"a pre-processing function outside the schema", u"pg_catalog.pg_sleep"_s, {}, true,
         Kind::ErrorDialog, u"预处理过程执行失败"_s, {}},
        {"a pre-processing name that is no name", u"SF_BB_CSYCL(1,'a',null); delete from WZ_KC0000; --"_s,
         {}, true, Kind::ErrorDialog, u"预处理过程执行失败"_s, {}},
        {"a broken statement", u"SF_BB_CSYCL"_s, {u"select * from NO_SUCH_TABLE"_s}, false,
         Kind::ErrorDialog, u"sql语句出错"_s, u"select * from NO_SUCH_TABLE  "_s},
        {"a statement that writes", {}, {u"delete from WZ_KC0000"_s}, false, Kind::ErrorDialog,
         u"sql语句出错"_s, u"delete from WZ_KC0000  "_s},
        {"a second statement", {}, {u"select 1;"_s, u"delete from WZ_KC0000"_s}, false,
         Kind::ErrorDialog, u"sql语句出错"_s, u"select 1;  delete from WZ_KC0000  "_s},
        {"a function that writes, called from the statement", {},
         {u"select * from SF_BB_CSXR(1, 'a')"_s}, false, Kind::ErrorDialog, u"sql语句出错"_s,
         u"select * from SF_BB_CSXR(1, 'a')  "_s},
    };
    // A marker row for SF_BB_CSXR, which empties this table when it can write. It is looked up by
    // its own id, because regular pre-processing adds rows with other ids in between.
    exec(u"insert into WZ_TEMP00 (TJID00, TJPX00, WZMC00) values (999999, 1, '留下')");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        his().exec(u"update BB_FR3BB0 set YCLPRO = ? where BBID00 = ?"_s, {c.preProc, kReport});
        his().commit();
        // The statement is set for each case, since the previous one may have left a broken text
        // behind.
        setSql(kReport, c.sql.isEmpty() ? kReportSql : c.sql);
        // A new window per case, so no definition or value is carried over from the one before.
        ASSERT_NE(openFromMenu(0), nullptr);
        choose(kReport);
        fillJanuary(u"物资总库"_s);
        scripted().clear();
        EXPECT_EQ(run(), c.preview);
        // The whole list is compared, so a second error dialog after the first would fail the case
        // too.
        EXPECT_EQ(captions(Kind::ErrorDialog), QStringList {c.caption});
        if (!c.text.isEmpty()) {
            ASSERT_FALSE(scripted().entries().isEmpty());
            const ScriptedPresenter::Entry &shown = scripted().entries().first();
            // Only the beginning is compared; whatever follows the statement in the details is
            // left open.
            EXPECT_TRUE(shown.details.startsWith(c.text)) << utf8(shown.details);
        }
        EXPECT_EQ(scripted().count(Kind::Modal), c.preview ? 1 : 0);
        scripted().clear(); // a preview handler left unused
        EXPECT_EQ(checkCount(u"WZ_KC0000"_s), stock);
        EXPECT_EQ(checkCount(u"WZ_TEMP00"_s, u"TJID00 = 999999"_s), 1);
    }
    // Beyond the row counts, the stock ledger itself must still add up after all cases.
    EXPECT_TRUE(LedgerHolds(check()));
}

TEST_F(IntegratedReportTest, AReportWithoutParametersOrLayoutPrintsItsColumns)
{
    // The stored bytes are no layout at all, so the report falls back to a plain print with its
    // name as title and the column names as headings.
    addReport(71, u"库房一览"_s, u"01"_s, 1, 0, {}, QByteArray("not a layout"));
    // The first fragment ends in a table name and the second starts with where; the blanks added
    // on joining keep the two words apart.
    setSql(71, {u"select BMBH00 as 编号, BMMC00 as 名称 from BM_BMBM00"_s, u"where BMXZ00 = '5' order by BMBH00"_s});
    ASSERT_NE(openFromMenu(0), nullptr);
    choose(71);
    EXPECT_TRUE(m_w->paramGroup()->findChildren<QLabel *>().isEmpty());
    RecordedDocument pages;
    ASSERT_TRUE(run([&pages](TfrmPreview &p) { pages = p.document(); }));
    const QStringList texts = pages.texts();
    for (const QString &t : {u"库房一览"_s, u"编号"_s, u"名称"_s, u"物资总库"_s, u"器械库"_s})
        EXPECT_TRUE(texts.contains(t)) << utf8(t) << utf8(texts.join(u'|'));

    // The datasets as the report gets them: "参数dataset" stays empty.
    Rows rows;
    // Column names without any rows are enough, since this part looks at the parameter dataset and
    // not at the data.
    rows.data.fields = QStringList {u"编号"_s, u"名称"_s};
    BandedReport report;
    FillReport(report, m_w->definition(), rows, ParameterRow(m_w->definition().Params, true));
    ASSERT_NE(report.dataset(u"参数dataset"_s), nullptr);
    // The dataset must be registered even when empty, so that a layout referring to it finds it.
    EXPECT_EQ(report.dataset(u"参数dataset"_s)->rowCount(), 0);
    EXPECT_TRUE(report.dataset(u"参数dataset"_s)->fields.isEmpty());
}

TEST_F(IntegratedReportTest, AFunctionReportRunsOnItsOwnConnectionUntilThePreviewCloses)
{
    // Returns its arguments as columns, so the printed page shows what arrived for each one,
    // including the type conversion of the date.
    exec(u"create function SF_BB_KCFL(p_kf numeric, p_mc varchar, p_rq timestamp, p_czy varchar)"
         " returns table (KFBMBH bigint, MC varchar, RQ text, CZY varchar) as $$"
         " select b.BMBH00, p_mc, to_char(p_rq, 'YYYY.MM.DD'), p_czy from BM_BMBM00 b"
         " where b.BMBH00 = p_kf $$ language sql");
    // The last argument, 1, marks a function report: it is called by name and has no statement in
    // BB_SQL000.
    addReport(81, u"库存分类"_s, u"01"_s, 1, 1);
    addParam(81, {1, u"p_kf"_s, u"库房"_s, 1, 2, {}, u"0"_s, u"SF_BB_KCFL"_s});
    addParam(81, {2, u"p_mc"_s, u"名称"_s, 1, 1, {}, u"0"_s, u"SF_BB_KCFL"_s});
    addParam(81, {3, u"p_rq"_s, u"日期"_s, 3, 3, {}, u"0"_s, u"SF_BB_KCFL"_s});
    // The row without a function name; the definition still takes the name from the others.
    addParam(81, {4, u"p_czy"_s, u"操作员"_s, 1, 1, u"USERNAME"_s, u"1"_s});
    ASSERT_NE(openFromMenu(0), nullptr);
    choose(81);
    EXPECT_EQ(m_w->definition().FunctionName, u"SF_BB_KCFL"_s);
    qobject_cast<QLineEdit *>(m_w->paramEditor(u"p_kf"_s))->setText(u"102"_s);
    // Quote, bracket and semicolon must arrive as plain content. The page is later searched for
    // exactly this text, and the table it names supplies the rows.
    qobject_cast<QLineEdit *>(m_w->paramEditor(u"p_mc"_s))->setText(u"甲'); drop table BM_BMBM00; --"_s);
    qobject_cast<TVXAdvDatePicker *>(m_w->paramEditor(u"p_rq"_s))->setDate(QDate(2025, 3, 9));

    RecordedDocument pages;
    QString pid;
    bool connected = false;
    scripted().clear();
    ASSERT_TRUE(run([&](TfrmPreview &p) {
        pages = p.document();
        // Looked at from inside the preview, because the connection exists only until it closes.
        // The backend id is kept to identify it afterwards.
        connected = ReportAdoConnected() && IntegratedReportConnection() != nullptr;
        if (connected)
            pid = IntegratedReportConnection()->scalar(u"select pg_backend_pid()"_s).toString();
    })) << utf8(scripted().texts().join(u'\n'));
    ASSERT_TRUE(connected);
    // Its own connection, not the main one, and gone once the preview closed.
    EXPECT_NE(pid, his().scalar(u"select pg_backend_pid()"_s).toString());
    EXPECT_EQ(IntegratedReportConnection(), nullptr);
    // The server removes a closed session with some delay, so up to 50 times 100 ms, about five
    // seconds, are allowed before the final check.
    for (int i = 0; i < 50 && checkCount(u"pg_stat_activity"_s, u"pid = ?::int"_s, {pid}) > 0; ++i)
        QTest::qWait(100);
    EXPECT_EQ(checkCount(u"pg_stat_activity"_s, u"pid = ?::int"_s, {pid}), 0);
    // Compared without regard to case, since an unquoted name is stored in lower case by
    // PostgreSQL.
    EXPECT_TRUE(ReportCallText().contains(u"sf_bb_kcfl"_s, Qt::CaseInsensitive));
    const QStringList texts = pages.texts();
    for (const QString &t : {u"102"_s, u"甲'); drop table BM_BMBM00; --"_s, u"2025.03.09"_s, u"库房甲"_s})
        EXPECT_TRUE(texts.contains(t)) << utf8(t) << utf8(texts.join(u'|'));

    // A function outside the hospital schema is refused before anything runs.
    his().exec(u"update BB_CSMX00 set NAME00 = 'pg_catalog.pg_sleep' where BBID00 = 81"_s);
    his().commit();
    // Choosing again reloads the definition and builds new editors, which is why they are fetched
    // and filled once more.
    choose(81);
    qobject_cast<QLineEdit *>(m_w->paramEditor(u"p_kf"_s))->setText(u"1"_s);
    qobject_cast<QLineEdit *>(m_w->paramEditor(u"p_mc"_s))->setText(u"甲"_s);
    scripted().clear();
    EXPECT_FALSE(run());
    EXPECT_EQ(captions(Kind::ErrorDialog), QStringList {u"sql语句出错"_s});
    scripted().clear();
    // After a refusal, too, no report connection may be left open.
    EXPECT_EQ(IntegratedReportConnection(), nullptr);
}

// The name is looked up and returned quoted, with its schema, ready to be put into a call. Names
// can't be bound as values, so anything that isn't an existing function of that schema has to end
// in a DbError.
TEST_F(IntegratedReportTest, FunctionNamesMustBeOfTheHospitalSchema)
{
    // Created without quotes, so PostgreSQL stores it as sf_bb_mc; the three accepted spellings
    // all lead to that one name.
    exec(u"create function SF_BB_MC(p numeric) returns numeric as $$ select p $$ language sql");
    const struct
    {
        QString name;
        bool ok;
    } cases[] = {
        {u"SF_BB_MC"_s, true},
        {u"sf_bb_mc"_s, true},
        {u"vj_hospital.SF_BB_MC"_s, true},
        {u"pg_sleep"_s, false},
        {u"pg_catalog.pg_sleep"_s, false},
        {u"SF_BB_MC(1); delete from WZ_KC0000"_s, false},
        {u"NO_SUCH_FUNCTION"_s, false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(utf8(c.name));
        // Both ways out are checked: returning is right only for an accepted name, and throwing
        // only for a refused one.
        try {
            const QString quoted = HospitalFunctionName(his(), c.name);
            EXPECT_TRUE(c.ok);
            EXPECT_EQ(quoted, u"\"vj_hospital\".\"sf_bb_mc\""_s);
        } catch (const DbError &) {
            EXPECT_FALSE(c.ok);
        }
    }
}
