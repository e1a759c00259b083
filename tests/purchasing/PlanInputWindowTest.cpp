// The plan input and confirmation windows inside the main window: a plan typed in by
// keys and saved, confirmed, modified through the hand-off and deleted, and what another
// workstation does meanwhile.
#include "PlanDocs.h"

#include "common/session/UserOptions.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "purchasing/PlanLineModel.h"
#include "purchasing/TfrmWZ_CGJHHB.h"
#include "purchasing/TfrmWZ_CGJHSR.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

class PlanInputWindowTest : public PlanWindowTest
{
protected:
    TfrmWZ_CGJHSR &input() { return open<TfrmWZ_CGJHSR>(u"frmWZ_CGJHSR"_s); }
    TfrmWZ_CGJHHB &confirmation() { return open<TfrmWZ_CGJHHB>(u"frmWZ_CGJHHB"_s); }

    TfrmWZ_CGJHSR *openInput() const
    {
        return qobject_cast<TfrmWZ_CGJHSR *>(m_main->childForm(u"frmWZ_CGJHSR"_s));
    }

    QString caption(WzDataGrid &grid) const { return grid.columnCaption(grid.selectedGridColumn()); }

    void goTo(WzDataGrid &grid, int row, const QString &field)
    {
        const int position = FindGridColumn(grid, field);
        ASSERT_GE(position, 0) << field.toStdString();
        grid.setFocus();
        grid.setCurrentIndex(grid.gridModel()->index(row, grid.logicalColumn(position)));
        QApplication::processEvents();
    }

    // A text typed into the cell's own editor (Chinese included), then Enter.
    void typeIntoCell(WzDataGrid &grid, int row, const QString &field, const QString &text)
    {
        goTo(grid, row, field);
        key(Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        enter();
    }

    // The lines of a plan as stored: WZID00|JHSL00|CGDJ00|GYSMC0|GHDWID|SCCJZW|SCCJID
    QStringList planLines(qlonglong plan)
    {
        return checkRows(u"select WZID00, JHSL00, CGDJ00, GYSMC0, GHDWID, SCCJZW, SCCJID"
                         " from WZ_CGJHMX where CGJHDH = ? order by CGMXID"_s,
                         {plan});
    }
};

TEST_F(PlanInputWindowTest, EntersAThreeLinePlanWithANewManufacturerAndSavesIt)
{
    TfrmWZ_CGJHSR &w = input();
    EXPECT_EQ(w.windowTitle(), u"采购计划管理"_s);
    EXPECT_EQ(w.lineModel()->lineCount(), 0);
    // The storeroom sees the suggestion group; its stock-limit query ran.
    EXPECT_TRUE(child(&w, u"GrpLX"_s)->isVisible());
    // One supplier per line: the header has none.
    EXPECT_FALSE(child(&w, u"IedtGHDW"_s)->isVisible());

    click(&w, u"TBtnAdd"_s);
    ASSERT_EQ(w.editState(), PlanEditState::Add);
    ASSERT_EQ(QApplication::focusWidget(), child(&w, u"IEdtCGKS"_s));
    type(u"wzzk"_s);
    enter();
    EXPECT_EQ(child<QLineEdit>(&w, u"IEdtCGKS"_s)->text(), u"物资总库"_s);
    EXPECT_EQ(QApplication::focusWidget(), child(&w, u"CmbJHLB"_s));
    enter();
    WzDataGrid &grid = *w.grid();
    ASSERT_EQ(QApplication::focusWidget(), &grid);
    EXPECT_EQ(caption(grid), u"名称"_s);

    // The material by its pinyin initials; the quantity follows the pick.
    type(u"yytz"_s);
    enter();
    EXPECT_EQ(w.lineModel()->value(0, PlanField::WZMC00), u"医用脱脂纱布块"_s);
    EXPECT_EQ(w.lineModel()->value(0, PlanField::WZDW00), u"包"_s);
    EXPECT_EQ(w.lineModel()->value(0, PlanField::GYSMC0), u"测试医药有限公司"_s);
    EXPECT_EQ(w.lineModel()->value(0, PlanField::SCCJZW), u"测试卫生材料有限公司"_s);
    EXPECT_EQ(caption(grid), u"数量"_s);
    type(u"3"_s);
    enter();
    EXPECT_EQ(w.lineModel()->value(0, PlanField::JHCGJE), u"36"_s);
    // Enter in the quantity starts the next line.
    ASSERT_EQ(w.lineModel()->lineCount(), 2);
    EXPECT_EQ(caption(grid), u"名称"_s);
    type(u"ycxsyj"_s);
    enter();
    EXPECT_EQ(w.lineModel()->value(1, PlanField::WZMC00), u"一次性使用静脉输液针"_s);
    type(u"2"_s);
    enter();
    type(u"gjdng"_s);
    enter();
    EXPECT_EQ(w.lineModel()->value(2, PlanField::WZMC00), u"硅胶导尿管"_s);
    type(u"10"_s);
    enter();
    // A manufacturer the dictionary does not know, typed on the third line.
    typeIntoCell(grid, 2, u"SCCJZW"_s, u"新建医疗器械厂"_s);
    typeIntoCell(grid, 2, u"CGDJ00"_s, u"7.5"_s);
    EXPECT_EQ(w.lineModel()->value(2, PlanField::JHCGJE), u"75"_s);
    EXPECT_FALSE(w.isSaved());

    scripted().clear();
    click(&w, u"TBtnSave"_s);
    ASSERT_EQ(scripted().texts(Kind::Information), QStringList {u"采购计划单保存成功！"_s})
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(scripted().texts(Kind::Question), QStringList {u"采购计划单保存成功！是否打印?"_s});
    const qlonglong plan = checkValue(u"select max(CGJHDH) from WZ_CGJH00"_s).toLongLong();
    EXPECT_EQ(checkRows(u"select CGKSBH, JHKSBH, JHLB00, CGJHBZ, CGJHR0, BZ0000 from WZ_CGJH00"_s),
              QStringList {u"101|101|1|0|9001|"_s});
    // The new manufacturer got the next five-digit code, and the line its id.
    EXPECT_EQ(checkRows(u"select SCCJBH, ZDTJBZ, PYSM00 is not null from BM_WZSCCJ"
                        " where SCCJZW = '新建医疗器械厂'"_s),
              QStringList {u"00003|1|true"_s});
    const QString newMaker
        = checkValue(u"select CJID00 from BM_WZSCCJ where SCCJZW = '新建医疗器械厂'"_s);
    EXPECT_EQ(planLines(plan),
              (QStringList {u"3|3|12|测试医药有限公司|1|测试卫生材料有限公司|2"_s,
                            u"4|2|20|测试器械贸易有限公司|2|测试医用制品有限公司|1"_s,
                            u"5|10|7.5|测试器械贸易有限公司|2|新建医疗器械厂|"_s + newMaker}));
    EXPECT_EQ(w.editState(), PlanEditState::Browse);
    EXPECT_TRUE(w.isSaved());
    EXPECT_EQ(w.shownPlanNo(), QString::number(plan));
    EXPECT_EQ(handOff().CgjhEditMode, u"OperBrowse"_s);
    EXPECT_EQ(w.lineModel()->lineCount(), 3);
}

// The save's edges: a blank last line is dropped, a plan whose only line is blank
// is not saved and nothing is said; with the user's option the saved plan is offered for
// confirmation, and the automatic audit takes it on to '2'.
TEST_F(PlanInputWindowTest, SaveDropsTheBlankLastLineAndConfirmsWhenAsked)
{
    userOptions().WZ_SFTSQR = true;
    addParam(u"WZ_WZDJSFZDSH"_s, u"Y;N"_s);
    TfrmWZ_CGJHSR &w = input();
    click(&w, u"TBtnAdd"_s);
    type(u"wzzk"_s);
    enter();
    enter();
    scripted().clear();
    click(&w, u"TBtnSave"_s);
    EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(checkCount(u"WZ_CGJH00"_s), 0);
    EXPECT_EQ(w.editState(), PlanEditState::Add);

    w.TBtnCancelClick();
    click(&w, u"TBtnAdd"_s);
    type(u"wzzk"_s);
    enter();
    enter();
    type(u"yytz"_s);
    enter();
    type(u"1"_s);
    enter();
    ASSERT_EQ(w.lineModel()->lineCount(), 2);
    scripted().answer({false, true}); // no print, confirm
    click(&w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().texts(Kind::Question),
              (QStringList {u"采购计划单保存成功！是否打印?"_s, u"是否确认？"_s}));
    EXPECT_TRUE(scripted().shown(u"确认成功!"_s));
    EXPECT_EQ(checkRows(u"select CGJHBZ, CGQRR0, CGQRRQ is not null from WZ_CGJH00"_s),
              QStringList {u"2|9001|true"_s});
    EXPECT_EQ(checkCount(u"WZ_CGJHMX"_s), 1);
    // The window shows no entered plan any more.
    EXPECT_EQ(w.lineModel()->lineCount(), 0);
}

TEST_F(PlanInputWindowTest, ConfirmationWindowConfirmsAndAuditsAutomatically)
{
    const qlonglong first = addPlan({{3, u"2"_s, u"12"_s}});
    const qlonglong second = addPlan({{4, u"1"_s, u"20"_s}});
    // Entered by a clinical department for this storeroom: listed here too.
    const qlonglong clinic = addPlan({{5, u"4"_s, u"8"_s}}, u"0"_s, kClinic, kStore);
    // Another storeroom's plan and a confirmed one are not listed.
    addPlan({{5, u"1"_s, u"8"_s}}, u"0"_s, 102, 102);
    addPlan({{5, u"1"_s, u"8"_s}}, u"1"_s);

    TfrmWZ_CGJHHB &w = confirmation();
    EXPECT_EQ(w.windowTitle(), u"采购计划单确认"_s);
    ASSERT_EQ(w.planGrid()->gridModel()->rowCount(), 3);
    EXPECT_EQ(w.lineModel()->lineCount(), 1);

    w.makePlanCurrent(QString::number(first));
    scripted().answer({true, false}); // confirm, no print
    click(&w, u"TBtnConfirm"_s);
    EXPECT_EQ(scripted().texts(Kind::Question),
              (QStringList {u"该计划单将确认通过,是否继续?"_s, u"确认成功!是否打印?"_s}));
    EXPECT_EQ(planStatus(first), u"1"_s);
    EXPECT_EQ(w.planGrid()->gridModel()->rowCount(), 2);

    // With the automatic audit the plan goes on to '2' with its auditor.
    wzParams().AutoAuditFlags[0] = u"Y"_s;
    w.makePlanCurrent(QString::number(clinic));
    scripted().answer({true, false});
    click(&w, u"TBtnConfirm"_s);
    EXPECT_EQ(checkRows(u"select CGJHBZ, CGQRR0, length(CGQRRQ), length(CGQRSJ) from WZ_CGJH00"
                        " where CGJHDH = ?"_s,
                        {clinic}),
              QStringList {u"2|9001|8|8"_s});

    // No answers No: nothing changes.
    scripted().answer({false});
    click(&w, u"TBtnConfirm"_s);
    EXPECT_EQ(planStatus(second), u"0"_s);
}

TEST_F(PlanInputWindowTest, ModifiesAPlanThroughTheHandOffAndDeletesOne)
{
    const qlonglong plan = addPlan({{3, u"2"_s, u"12"_s}, {4, u"1"_s, u"20"_s}});
    const qlonglong other = addPlan({{5, u"1"_s, u"8"_s}});

    // An input window open on another plan gives way to one showing this plan.
    TfrmWZ_CGJHSR &before = input();
    EXPECT_EQ(before.shownPlanNo(), QString::number(other));
    TfrmWZ_CGJHHB &list = confirmation();
    list.makePlanCurrent(QString::number(plan));
    click(&list, u"TBtnModify"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmWZ_CGJHSR *w = openInput();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(m_main->childForm(u"frmWZ_CGJHHB"_s), nullptr);
    EXPECT_EQ(w->editState(), PlanEditState::Modify);
    EXPECT_EQ(w->shownPlanNo(), QString::number(plan));
    // A saved plan keeps its storeroom and category.
    EXPECT_FALSE(child(w, u"IEdtCGKS"_s)->isEnabled());
    EXPECT_FALSE(child(w, u"CmbJHLB"_s)->isEnabled());

    typeIntoCell(*w->grid(), 1, u"JHSL00"_s, u"5"_s);
    child<QLineEdit>(w, u"EditBZ"_s)->setText(u"补货"_s);
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(checkRows(u"select CGJHDH, BZ0000, CGJHBZ from WZ_CGJH00 where CGJHDH = ?"_s, {plan}),
              QStringList {QString::number(plan) + u"|补货|0"_s});
    EXPECT_EQ(planLines(plan), (QStringList {u"3|2|12|测试医药有限公司|1|测试医用制品有限公司|1"_s,
                                             u"4|5|20|测试医药有限公司|1|测试医用制品有限公司|1"_s}));

    // 删除 in the confirmation window removes the plan with its lines, after a question.
    TfrmWZ_CGJHHB &again = confirmation();
    again.makePlanCurrent(QString::number(other));
    scripted().answer({true});
    click(&again, u"TBtnDelete"_s);
    EXPECT_EQ(scripted().last().text, u"该采购单将删除,是否继续?"_s);
    EXPECT_EQ(checkCount(u"WZ_CGJH00"_s, u"CGJHDH = ?"_s, {other}), 0);
    EXPECT_EQ(checkCount(u"WZ_CGJHMX"_s, u"CGJHDH = ?"_s, {other}), 0);
    EXPECT_EQ(again.planGrid()->gridModel()->rowCount(), 1);
}

// What another workstation did since the list was read: a plan confirmed there can be
// neither modified nor deleted here, and a plan deleted there while it was modified
// here is stored again under a new number.
TEST_F(PlanInputWindowTest, ChangesOfAnotherWorkstation)
{
    const qlonglong confirmed = addPlan({{3, u"2"_s, u"12"_s}});
    const qlonglong deleted = addPlan({{4, u"1"_s, u"20"_s}});
    TfrmWZ_CGJHHB &list = confirmation();
    ASSERT_EQ(list.planGrid()->gridModel()->rowCount(), 2);
    check().exec(u"update WZ_CGJH00 set CGJHBZ = '1' where CGJHDH = ?"_s, {confirmed});

    list.makePlanCurrent(QString::number(confirmed));
    scripted().answer({true});
    click(&list, u"TBtnDelete"_s);
    EXPECT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().text, u"单据已被其他用户修改，请刷新后重试！"_s);
    EXPECT_EQ(planStatus(confirmed), u"1"_s);
    EXPECT_EQ(checkCount(u"WZ_CGJHMX"_s, u"CGJHDH = ?"_s, {confirmed}), 1);

    scripted().answer({true});
    click(&list, u"TBtnConfirm"_s);
    EXPECT_EQ(scripted().last().text, u"单据已被其他用户修改，请刷新后重试！"_s);

    click(&list, u"TBtnModify"_s);
    TfrmWZ_CGJHSR *w = openInput();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(scripted().shown(u"单据已被其他用户修改，请刷新后重试！"_s));
    EXPECT_EQ(w->editState(), PlanEditState::Browse);
    EXPECT_EQ(w->shownPlanNo(), QString::number(deleted));

    // Modified here, confirmed there before the save: the save changes nothing.
    click(w, u"TBtnModify"_s);
    ASSERT_EQ(w->editState(), PlanEditState::Modify);
    check().exec(u"update WZ_CGJH00 set CGJHBZ = '1' where CGJHDH = ?"_s, {deleted});
    typeIntoCell(*w->grid(), 0, u"JHSL00"_s, u"9"_s);
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"单据已被其他用户修改，请刷新后重试！"_s);
    EXPECT_EQ(planLines(deleted).value(0).section(u'|', 1, 1), u"1"_s);
    EXPECT_EQ(w->editState(), PlanEditState::Modify);

    // Deleted there: stored again under a new number, with the lines shown here.
    check().exec(u"update WZ_CGJH00 set CGJHBZ = '0' where CGJHDH = ?"_s, {deleted});
    check().exec(u"delete from WZ_CGJHMX where CGJHDH = ?"_s, {deleted});
    check().exec(u"delete from WZ_CGJH00 where CGJHDH = ?"_s, {deleted});
    click(w, u"TBtnSave"_s);
    const qlonglong anew = checkValue(u"select max(CGJHDH) from WZ_CGJH00"_s).toLongLong();
    EXPECT_GT(anew, deleted);
    EXPECT_EQ(planLines(anew).value(0).section(u'|', 0, 1), u"4|9"_s);
    EXPECT_EQ(checkRows(u"select CGKSBH, JHKSBH, JHLB00, CGJHBZ from WZ_CGJH00 where CGJHDH = ?"_s,
                        {anew}),
              QStringList {u"101|101|1|0"_s});
    EXPECT_EQ(handOff().CgjhEditNo, QString::number(anew));
}

// Closing after a material was picked asks first; No keeps the window.
TEST_F(PlanInputWindowTest, ClosingWithAPickedMaterialAsks)
{
    TfrmWZ_CGJHSR &w = input();
    click(&w, u"TBtnAdd"_s);
    type(u"wzzk"_s);
    enter();
    enter();
    type(u"yytz"_s);
    enter();
    scripted().clear();
    scripted().answer({false});
    w.close();
    QApplication::processEvents();
    EXPECT_EQ(scripted().texts(Kind::Question), QStringList {u"还未保存,您真的要退出吗？"_s});
    EXPECT_EQ(openInput(), &w);
    // 退出 in browse state closes without a question and forgets the add state.
    w.TBtnCancelClick();
    scripted().clear();
    click(&w, u"TBtnExit"_s);
    EXPECT_TRUE(scripted().entries().isEmpty());
    EXPECT_EQ(handOff().CgjhEditMode, u"OperBrowse"_s);
}

} // namespace
