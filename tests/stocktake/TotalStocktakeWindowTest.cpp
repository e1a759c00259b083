// The stocktake actions and windows inside the main window, as the storeroom clerk starts,
// counts and audits a total stocktake, and as a ward counts what it holds.
#include "stockout/StockOutWindows.h"

#include "stocktake/CountLineModel.h"
#include "stocktake/DepartmentStocktake.h"
#include "stocktake/TFrmWZ_PDDSC.h"
#include "stocktake/TfrmWZ_KSPDSH.h"
#include "stocktake/TfrmWZ_KSPDSR.h"
#include "stocktake/TfrmWZ_WZZLPD.h"
#include "stocktake/TfrmWZ_ZLPDSH.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "support/TestText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Gauze (item row 3, 10 a package): 45 units; the catheter (item row 5, category 2) 10.
class TotalStocktakeWindowTest : public StockOutWindowTest
{
protected:
    // showMain reaches this through its hook, a virtual call made on the fixture, so the main
    // window knows the stocktake forms by name.
    void registerWindows(WindowRegistry &registry) override { registerStocktakeWindows(registry); }

    void SetUp() override
    {
        StockOutWindowTest::SetUp();
        // The folder is made first because QFile::copy creates none. The name is appended with no
        // separator, so programDir() has to end in a slash.
        for (const QString &name : {u"TfrmWZ_PDDDY.wzlayout"_s, u"TfrmWZ_PDSYDY.wzlayout"_s}) {
            QDir().mkpath(programDir() + u"layouts"_s);
            QFile::copy(qEnvironmentVariable("WZ_SOURCE_DIR") + u"/layouts/"_s + name,
                        programDir() + u"layouts/"_s + name);
        }
        gauze = batch(3, u"45"_s, u"54.00"_s);
        catheter = batch(5, u"10"_s, u"80.00"_s);
    }

    // The main window, with no business window open.
    void showMain()
    {
        // Parameters are dropped and built again for each main window. A test that changes the
        // session, as the ward test does, sets it before calling this.
        ResetSysParams();
        CreateSysParams(u"K"_s);
        MainWindowHooks hooks;
        hooks.registerWindows = [this](WindowRegistry &r) { registerWindows(r); };
        m_main = std::make_unique<TfrmMain>(std::move(hooks));
        // m_main is a unique_ptr, so a close must not delete the window as well; the object would
        // then be destroyed twice.
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        m_main->resize(1280, 800);
        m_main->show();
        QApplication::processEvents();
    }

    // Pending events run first so that a form just opened has settled. The answer is null both
    // when the form is not open and when it is not a W, which lets a test check that nothing
    // opened.
    template<class W> W *window(const QString &form)
    {
        QApplication::processEvents();
        return qobject_cast<W *>(m_main->childForm(form));
    }

    // The state flag of the storeroom kStore: these tests read "3" while a total stocktake runs
    // and "0" before it starts and after an audit, a cancel or a delete.
    QString state() { return checkValue(u"select FYBZ00 from BM_BMBM00 where BMBH00 = ?"_s, {kStore}); }

    qlonglong gauze = 0, catheter = 0;
};

// Follows one sheet from start to posting. The steps build on each other: the saved difference of
// -1.5 packages is what the audit turns into 15 units less stock.
TEST_F(TotalStocktakeWindowTest, StartedCountedAndAudited)
{
    showMain();
    // Outside a stocktake both the audit and the cancel answer with a message and open no window.
    K_ZLPDSHExecute();
    EXPECT_TRUE(scripted().shown(u"非盘点状态!无须审核."_s));
    K_WZQXPDExecute();
    EXPECT_TRUE(scripted().shown(u"现在不是盘点状态,不必进行该操作."_s));
    EXPECT_EQ(window<TfrmWZ_ZLPDSH>(u"frmWZ_ZLPDSH"_s), nullptr);

    // The scope: category 1 (the first of the list), classes left at "<全部>".
    QStringList listed;
    // The handler is set before the start because the scope dialog runs inside K_WZZLPDExecute. It
    // fills listed by reference, and a dialog of another type is rejected.
    scripted().onModal([&](QDialog *d) {
        auto *scope = qobject_cast<TFrmWZ_PDDSC *>(d);
        if (!scope)
            return int(QDialog::Rejected);
        for (int i = 0; i < scope->level1()->count(); ++i)
            listed << scope->level1()->itemText(i);
        // The category is chosen before the class list is read, so the fourth entry of listed
        // shows where the classes stand after that choice. The first three entries are the
        // categories.
        scope->level1()->setCurrentIndex(0);
        listed << scope->level2()->itemText(scope->level2()->currentIndex());
        return int(QDialog::Accepted);
    });
    K_WZZLPDExecute();
    EXPECT_EQ(listed, (QStringList {u"卫生材料"_s, u"医用耗材"_s, u"<全部>"_s, u"<全部>"_s}));
    EXPECT_EQ(state(), u"3"_s);
    auto *w = window<TfrmWZ_WZZLPD>(u"frmWZ_WZZLPD"_s);
    ASSERT_NE(w, nullptr) << utf8(scripted().texts().join(u'\n'));
    ASSERT_EQ(w->lineModel()->lineCount(), 1); // the catheter is of category 2
    EXPECT_EQ(child<QLabel>(w, u"StWZSX"_s)->text(), u"卫生材料"_s);
    // The book quantity is shown in packages: 45 units at 10 a package give 4.5.
    EXPECT_EQ(shown(w->grid(), 0, u"KCSL00"_s), u"4.5"_s);

    // The count cell's editor opened and left as it was counts nothing.
    click(w, u"TBtnEdit"_s);
    // The grid's columns need not stand in field order, so the column is looked up by its field
    // name and then mapped to the model's column.
    const QModelIndex cell = w->grid()->gridModel()->index(
        0, w->grid()->logicalColumn(FindGridColumn(*w->grid(), u"SWS000"_s)));
    w->grid()->setCurrentIndex(cell);
    w->grid()->edit(cell);
    ASSERT_NE(w->grid()->findChild<QLineEdit *>(), nullptr);
    scripted().answer({false});
    click(w, u"TBtnSave"_s);
    // An untouched cell has to leave the difference at 0. Taken as a count of zero it would have
    // given 0 - 4.5 = -4.5.
    EXPECT_EQ(checkValue(u"select YKS000 from WZ_PDMX00"_s), u"0"_s);

    // Counted 3 packages; text is refused.
    click(w, u"TBtnEdit"_s);
    // From here the count is written straight to the model, without an editor; its columns follow
    // the order of fieldNames().
    CountLineModel *m = w->lineModel();
    const QModelIndex counted = m->index(0, int(CountLineModel::fieldNames().indexOf(u"SWS000"_s)));
    EXPECT_FALSE(m->setData(counted, u"abc"_s));
    EXPECT_TRUE(scripted().shown(u"实物数量必须是数字！"_s));
    ASSERT_TRUE(m->setData(counted, u"3"_s));
    // Answers are queued before the click because the question comes up while the save is still
    // running. This No declines the print.
    scripted().answer({false});
    click(w, u"TBtnSave"_s);
    EXPECT_TRUE(scripted().shown(u"盘点单保存成功！是否打印?"_s));
    EXPECT_FALSE(w->isModifying());
    // Count and difference are both in packages: 3 - 4.5 = -1.5.
    EXPECT_EQ(checkValue(u"select SWS000 || '|' || YKS000 from WZ_PDMX00"_s), u"3|-1.5"_s);
    // WZ_SHOT_DIR keeps a picture of the main window with the count window in it.
    if (const QString shots = qEnvironmentVariable("WZ_SHOT_DIR"); !shots.isEmpty())
        m_main->grab().save(shots + u"/物资总量盘点.png"_s);

    // A second start only opens the count window again.
    K_WZZLPDExecute();
    // One header row shows that the second start made no new sheet.
    EXPECT_EQ(checkCount(u"WZ_PD0000"_s), 1);

    // The audit: remark, the question, the posting, the print declined.
    K_ZLPDSHExecute();
    auto *audit = window<TfrmWZ_ZLPDSH>(u"frmWZ_ZLPDSH"_s);
    ASSERT_NE(audit, nullptr);
    EXPECT_EQ(audit->grid()->gridModel()->rowCount(), 1);
    // The double quotes check that a remark reaches the database unchanged; it is read back below.
    audit->remarkEdit()->setText(u"年终\"盘点\""_s);
    // Earlier messages are dropped so that the error count and the texts checked next belong to
    // the audit alone.
    scripted().clear();
    scripted().answer({true, false});
    click(audit, u"TBtnConfirm"_s);
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0) << utf8(scripted().texts().join(u'\n'));
    EXPECT_TRUE(scripted().shown(u"盘点单确认成功！是否打印盘点损益报表?"_s));
    EXPECT_EQ(state(), u"0"_s);
    // The loss is posted in units: 1.5 packages of 10 are 15, and 45 - 15 = 30. Quantity is the
    // first of the fields that stock() joins with a bar.
    EXPECT_EQ(stock(gauze).section(u'|', 0, 0), u"30"_s);
    EXPECT_EQ(checkValue(u"select PDBZ00 || BZ0000 from WZ_PD0000"_s), u"1年终\"盘点\""_s);
    // Sheet 0 means that the window holds no sheet any more.
    EXPECT_EQ(audit->currentSheet(), 0);
}

TEST_F(TotalStocktakeWindowTest, RefusedAuditKeepsTheSheetAndCancelClears)
{
    showMain();
    // Each dialog is accepted as it stands, so the scope keeps its preset choice and both batches
    // come onto the sheet.
    scripted().onModal([](QDialog *) { return int(QDialog::Accepted); });
    K_WZZLPDExecute(); // everything
    auto *w = window<TfrmWZ_WZZLPD>(u"frmWZ_WZZLPD"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lineModel()->lineCount(), 2);
    click(w, u"TBtnEdit"_s);
    CountLineModel *m = w->lineModel();
    // Counting both lines as 0 makes the whole book stock a loss, 45 units for the gauze.
    for (int r = 0; r < 2; ++r)
        ASSERT_TRUE(m->setData(m->index(r, int(CountLineModel::fieldNames().indexOf(u"SWS000"_s))),
                               u"0"_s));
    scripted().answer({false});
    click(w, u"TBtnSave"_s);
    // Meanwhile the gauze is issued: the loss of 45 no longer fits.
    const qlonglong doc = outDoc(u"21"_s, kWard, {{gauze, u"10"_s}});
    // An empty string means the issue was confirmed. It leaves 35 units of gauze, fewer than the
    // 45 the sheet wants to take off.
    EXPECT_EQ(confirm(doc), QString());
    K_ZLPDSHExecute();
    auto *audit = window<TfrmWZ_ZLPDSH>(u"frmWZ_ZLPDSH"_s);
    ASSERT_NE(audit, nullptr);
    scripted().clear();
    // One Yes is enough: the refused posting ends in the error and does not reach the print
    // question.
    scripted().answer({true});
    click(audit, u"TBtnConfirm"_s);
    ASSERT_EQ(scripted().count(Kind::ErrorDialog), 1)
        << utf8(scripted().texts().join(u'\n')) << "\n"
        << utf8(checkValue(u"select string_agg(WZID00 || ':' || coalesce(ZMS000::text, '-') || ':'"
                           " || coalesce(SWS000::text, '-') || ':' || coalesce(ZMJLSL::text, '-') || ':'"
                           " || coalesce(YKS000::text, '-'), ',') from WZ_PDMX00"_s));
    EXPECT_EQ(scripted().last().caption, u"确认发生错误！"_s);
    EXPECT_TRUE(scripted().last().text.contains(u"库存不足，不能出库！"_s)) << utf8(scripted().last().text);
    // The refusal must leave the sheet in the window and the storeroom in its stocktake, so that
    // the clerk can still cancel.
    EXPECT_NE(audit->currentSheet(), 0);
    EXPECT_EQ(state(), u"3"_s);

    // The cancel asks first, then throws the counts away.
    scripted().clear();
    scripted().answer({false});
    K_WZQXPDExecute();
    EXPECT_TRUE(scripted().shown(Kind::Question, u"警告"_s,
                                 u"您将取消本次的盘点过程,已经输入的盘点数据将会被删除.\r是否继续?"_s));
    // A No to the warning changes nothing; the same action is then run again with Yes.
    EXPECT_EQ(state(), u"3"_s);
    scripted().answer({true});
    K_WZQXPDExecute();
    EXPECT_TRUE(scripted().shown(u"取消盘点状态成功."_s));
    EXPECT_EQ(state(), u"0"_s);
    EXPECT_EQ(checkCount(u"WZ_PD0000"_s), 0);

    // A delete in the count window ends the state too.
    scripted().onModal([](QDialog *) { return int(QDialog::Accepted); });
    K_WZZLPDExecute();
    // Looked up again because the pointer from before the cancel need not be the window this start
    // shows.
    w = window<TfrmWZ_WZZLPD>(u"frmWZ_WZZLPD"_s);
    ASSERT_NE(w, nullptr);
    w->TBtnRefreshClick();
    scripted().answer({true});
    click(w, u"TBtnDelete"_s);
    EXPECT_TRUE(scripted().shown(u"盘点单删除成功！"_s));
    EXPECT_EQ(state(), u"0"_s);
    EXPECT_EQ(w->lineModel()->lineCount(), 0);
}

TEST_F(TotalStocktakeWindowTest, WardCountsItsLowValueConsumables)
{
    // Category 2, the catheter's, takes the name of the low-value consumables, which brings the
    // catheter onto the ward's sheet.
    his().exec(u"update BM_WZSX00 set WZSXMC = '低值易耗品' where WZSXBH = '2'"_s);
    his().commit();
    // The ward's book quantity comes from this issue: 4 of the 10 catheters, shown below as
    // KCZSL0.
    EXPECT_EQ(confirm(outDoc(u"21"_s, kWard, {{catheter, u"4"_s}})), QString());
    SessionValues &s = session();
    s.DeptId = kWard;
    s.DeptName = u"内科"_s;
    showMain();
    OpenChildForm(u"frmWZ_KSPDSR"_s);
    auto *w = window<TfrmWZ_KSPDSR>(u"frmWZ_KSPDSR"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lineModel()->lineCount(), 1);
    EXPECT_EQ(shown(w->grid(), 0, u"KCZSL0"_s), u"4"_s);

    click(w, u"TBtnEdit"_s);
    DepartmentCountModel *m = w->lineModel();
    const int sws = int(DepartmentCountModel::fieldNames().indexOf(u"SWS000"_s));
    EXPECT_FALSE(m->setData(m->index(0, sws), u"abc"_s));
    EXPECT_TRUE(scripted().shown(u"实存数量必须是数字！"_s));
    ASSERT_TRUE(m->setData(m->index(0, sws), u"3"_s));
    // Ins adds a blank row, which the save refuses until a material is picked for it.
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_Insert);
    ASSERT_EQ(m->lineCount(), 2);
    click(w, u"TBtnSave"_s);
    EXPECT_TRUE(scripted().shown(u"第2行没有选择物资！"_s));
    // The blank second row stops the whole save; the valid first row is not written either.
    EXPECT_EQ(checkCount(u"WZ_PD0000"_s), 0);
    // The line is a copy: it is changed, filled for item row 1 and put back with setLine. The
    // rollback between ends the transaction the lookup ran in.
    DepartmentCountLine row = m->line(1);
    row.SWS000 = u"1"_s;
    ASSERT_TRUE(FillDepartmentRow(his(), 1, row));
    his().rollback();
    m->setLine(1, row);
    click(w, u"TBtnSave"_s);
    EXPECT_TRUE(scripted().shown(u"盘点单保存成功！"_s));
    // Each entry is item row, book quantity and count: the catheter has 4 booked and 3 counted,
    // the added item row 1 has none booked and 1 counted.
    EXPECT_EQ(checkValue(u"select string_agg(WZID00 || ':' || ZMS000 || '/' || SWS000, ','"
                         " order by PDMXID) from WZ_PDMX00"_s),
              u"5:4/3,1:0/1"_s);
    // Saved again: the question, No keeps the first sheet.
    const qint64 first = w->savedSheet();
    scripted().clear();
    scripted().answer({false});
    click(w, u"TBtnSave"_s);
    EXPECT_TRUE(scripted().shown(Kind::Question, u"询问"_s, u"还有未确认盘单，是否将其删除后重新生成?"_s));
    // All sheet ids are joined, so a second sheet or a replaced one would both show as a
    // difference.
    EXPECT_EQ(checkValue(u"select string_agg(PDID00::text, ',') from WZ_PD0000"_s), QString::number(first));
    EXPECT_FALSE(w->isModifying());

    OpenChildForm(u"frmWZ_KSPDSH"_s);
    auto *audit = window<TfrmWZ_KSPDSH>(u"frmWZ_KSPDSH"_s);
    ASSERT_NE(audit, nullptr);
    // The audit window comes up with the ward's open sheet already shown.
    EXPECT_EQ(audit->shownSheet(), first);
    EXPECT_EQ(audit->grid()->gridModel()->rowCount(), 2);
    audit->remarkEdit()->setText(u"O'Neil"_s);
    // This No does not stop the audit: the flag PDBZ00 reads 1 afterwards.
    scripted().answer({false});
    click(audit, u"TBtnConfirm"_s);
    // Flag, amount and remark run together: 1, then -7.5 as the net of one catheter short and one
    // piece of item row 1 over, then a remark whose apostrophe must survive the SQL.
    EXPECT_EQ(checkValue(u"select PDBZ00 || YKJE00 || BZ0000 from WZ_PD0000"_s), u"1-7.5O'Neil"_s);
    EXPECT_EQ(audit->shownSheet(), 0);
}

} // namespace
