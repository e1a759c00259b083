// The count-sheet generation window inside the main window, as the storeroom clerk
// counts, saves, switches the stocktake state and prints.
#include "stockout/StockOutWindows.h"

#include "printing/TfrmPreview.h"
#include "printing/TfrmPrintGrid.h"
#include "stocktake/CountLineModel.h"
#include "stocktake/CountSheets.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "stocktake/TfrmWZ_PDDCX.h"
#include "stocktake/TfrmWZ_PDDSH.h"
#include "stocktake/TfrmWZ_PDDSR.h"
#include "stocktake/TfrmWZ_PDDXG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include "support/KeyInput.h"
#include "support/TestText.h"
#include "common/session/WzParams.h"

using namespace Qt::StringLiterals;

namespace {

// Gauze (item row 3) packed 12 to a package, 7 units in the storeroom at 1.20 a unit.
class CountSheetWindowTest : public StockOutWindowTest
{
protected:
    // Replaces the window set of the base fixture, so that open() finds the stocktake windows by
    // their names.
    void registerWindows(WindowRegistry &registry) override { registerStocktakeWindows(registry); }

    // The layouts are copied into the program folder of the test, where the windows look for them
    // when printing, and the gauze gets the same package size, price and stock as in the tests of
    // the sheet routines.
    void SetUp() override
    {
        StockOutWindowTest::SetUp();
        for (const QString &name : {u"TfrmWZ_PDDDY.wzlayout"_s, u"TfrmWZ_PDSYDY.wzlayout"_s,
                                    u"TfrmWZ_PDHZDY.wzlayout"_s, u"TfrmWZ_PDPYDY.wzlayout"_s,
                                    u"TfrmWZ_PDPKDY.wzlayout"_s}) {
            QDir().mkpath(programDir() + u"layouts"_s);
            QFile::copy(qEnvironmentVariable("WZ_SOURCE_DIR") + u"/layouts/"_s + name,
                        programDir() + u"layouts/"_s + name);
        }
        his().exec(u"update WZ_WZXX00 set BZBHSL = 12, RKDJ00 = 14.40 where WZID00 = 3"_s);
        batch(3, u"7"_s, u"8.40"_s);
        his().commit();
    }

    // The window is also kept in m_w, which gauzeRow and typeCount use, so it has to be opened
    // before either is called. A successful save closes the window; after that it must be opened
    // again.
    TfrmWZ_PDDSR *openWindow()
    {
        m_w = open<TfrmWZ_PDDSR>(u"frmWZ_PDDSR"_s);
        return m_w;
    }

    // The row is searched by material, because its position depends on what else is in stock. -1
    // means the gauze is not listed.
    int gauzeRow() const
    {
        CountLineModel *m = m_w->lineModel();
        for (int r = 0; r < m->lineCount(); ++r)
            if (m->line(r).wzid == 3)
                return r;
        return -1;
    }

    // Types into the counted column the way the grid's editor does, through setData, and returns
    // whether the model took the text. The column is looked up by field name, so a change in
    // column order does no harm.
    bool typeCount(int row, const QString &text)
    {
        CountLineModel *m = m_w->lineModel();
        return m->setData(m->index(row, int(CountLineModel::fieldNames().indexOf(u"SWS000"_s))), text);
    }

    // Stores a sheet straight from the snapshot, with counts equal to the books, for tests that
    // need one before a window opens.
    qint64 storedSheet()
    {
        const qint64 id = CreateCountSheet(his(), kStore, kClerk, u"<全部>"_s,
                                           ReadStockSnapshot(his(), kStore, {}, false));
        his().commit();
        return id;
    }

    // Reads the committed state of the storeroom: "3" while a stocktake is on, "0" after it has
    // ended.
    QString state() { return checkValue(u"select FYBZ00 from BM_BMBM00 where BMBH00 = ?"_s, {kStore}); }

    TfrmWZ_PDDSR *m_w = nullptr;
};

// Counted 1 package of 7 units: the line shows the package difference, the sheet stores
// the counts in units; text that is no number is refused with a message and changes nothing.
TEST_F(CountSheetWindowTest, CountedAndSaved)
{
    TfrmWZ_PDDSR *w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"消耗品盘点单生成"_s);
    EXPECT_EQ(w->categoryBox()->currentText(), u"<全部>"_s);
    EXPECT_EQ(w->classBox()->currentText(), u"<全部>"_s);
    // The caption names the action that a click would perform, so with no stocktake running it
    // offers to start one.
    EXPECT_EQ(w->switchButton()->text(), u"盘点开始(&D)"_s);
    // 0 stands for no open sheet; the lines shown come from the stock snapshot.
    EXPECT_EQ(w->currentSheet(), 0);
    const int row = gauzeRow();
    ASSERT_GE(row, 0);
    EXPECT_FALSE(child<QToolButton>(w, u"TBtnSave"_s)->isEnabled());
    EXPECT_FALSE(typeCount(row, u"1"_s)); // browsing: nothing is typed

    // Editing turns the model writable and locks the exit button, so that the window cannot be
    // left by it with typed counts pending.
    click(w, u"TBtnEdit"_s);
    EXPECT_TRUE(w->isModifying());
    EXPECT_FALSE(child<QToolButton>(w, u"TBtnExit"_s)->isEnabled());
    for (const QString &bad : {u"abc"_s, u"1e3"_s}) {
        EXPECT_FALSE(typeCount(row, bad));
        EXPECT_EQ(texts(Kind::Warning).value(0), u"实物数量必须是数字！"_s);
        // The recorded messages are cleared on each pass; otherwise value(0) would still show the
        // first refusal when the second text is tried.
        scripted().clear();
    }
    ASSERT_TRUE(typeCount(row, u"1"_s));
    // 1 package less 7/12 is 0.41667, shown as 0.42. The stored difference further down is still
    // exactly 5 units, so it is not computed from this display value.
    EXPECT_EQ(w->lineModel()->line(row).differencePackages, u"0.42"_s);
    EXPECT_EQ(shown(w->grid(), row, u"SWS000"_s), u"1"_s);

    // The answer has to be queued before the click, because the question appears while the click
    // is being handled. false declines the print.
    scripted().answer({false});
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Question), QStringList {u"盘点单保存成功！是否打印?"_s});
    // The window does not hand out the new number, so the highest one of this storeroom is taken.
    const QString sheet = checkValue(u"select max(PDID00)::text from WZ_PD0000 where PDBMBH = ?"_s,
                                     {kStore});
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_EQ(checkValue(u"select trim_scale(SWS000) || '|' || trim_scale(YKS000) from WZ_PDMX00"
                         " where PDID00 = ? and WZID00 = 3"_s,
                         {sheet.toLongLong()}),
              u"12|5"_s);
    // The sheet is open, PDBZ00 "0", and records the category choice in force when it was made;
    // trim drops padding from the stored text.
    EXPECT_EQ(checkValue(u"select PDBZ00 || '|' || trim(WZSXMC) from WZ_PD0000 where PDID00 = ?"_s,
                         {sheet.toLongLong()}),
              u"0|<全部>"_s);
    // A successful save closes the window, so w must not be used after this point.
    EXPECT_EQ(m_main->childForm(u"frmWZ_PDDSR"_s), nullptr);
}

// Cancel drops the typed counts; a window opened later finds the open sheet and prints it.
TEST_F(CountSheetWindowTest, CancelAndPrints)
{
    TfrmWZ_PDDSR *w = openWindow();
    ASSERT_NE(w, nullptr);
    const int row = gauzeRow();
    click(w, u"TBtnEdit"_s);
    ASSERT_TRUE(typeCount(row, u"3"_s));
    click(w, u"TBtnCancel"_s);
    EXPECT_FALSE(w->isModifying());
    // The row is looked up afresh, since the lines after a cancel need not be in their old places.
    // The count is no longer the 3 typed before.
    EXPECT_NE(w->lineModel()->line(gauzeRow()).counted, u"3"_s);
    // Saving without typing is allowed and still creates a sheet, which the window opened next has
    // to find.
    click(w, u"TBtnEdit"_s);
    scripted().answer({false});
    click(w, u"TBtnSave"_s);

    w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->currentSheet(), 0);
    QStringList seen;
    // Runs while a modal dialog is open: it notes the preview's texts, or "grid" for the grid
    // print dialog, and closes the dialog with Rejected so that the click can return.
    const auto look = [&](QDialog *dialog) {
        if (auto *preview = qobject_cast<TfrmPreview *>(dialog))
            seen << preview->document().texts().join(u' ');
        else if (qobject_cast<TfrmPrintGrid *>(dialog))
            seen << u"grid"_s;
        return int(QDialog::Rejected);
    };
    // One handler is queued for each dialog expected; the three prints below use them up in order,
    // which makes seen[0] to seen[2] match the buttons.
    for (int i = 0; i < 3; ++i)
        scripted().onModal(look);
    click(w, u"TBtnPrint"_s);
    click(w, u"TBtnEmptyPrint"_s);
    click(w, u"TBtnPrintGrid"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList());
    ASSERT_EQ(seen.size(), 3);
    // The filled sheet shows the material and the storeroom's name. The empty print has to leave
    // the material out, or it would not serve as a blank form.
    EXPECT_TRUE(seen[0].contains(u"纱布"_s)) << seen[0].toStdString();
    EXPECT_TRUE(seen[0].contains(u"物资总库"_s));
    EXPECT_FALSE(seen[1].contains(u"纱布"_s));
    EXPECT_EQ(seen[2], u"grid"_s);
}

// The switch turns the stocktake state on and off, each time with the outcome.
TEST_F(CountSheetWindowTest, StocktakeSwitch)
{
    TfrmWZ_PDDSR *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->switchButton()->click();
    // The state is checked in the database as well as on the button, so a caption that changed
    // without a stored switch would be noticed.
    EXPECT_EQ(state(), u"3"_s);
    EXPECT_EQ(w->switchButton()->text(), u"盘点结束(&D)"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"设置成功！"_s});
    // Another workstation ended it meanwhile: this one is told and shows the state.
    his().exec(u"update BM_BMBM00 set FYBZ00 = '0' where BMBH00 = ?"_s, {kStore});
    his().commit();
    // Clears the message of the first click, so that the list compared below holds the outcome of
    // the second one alone.
    scripted().clear();
    // The button still offers the end of the stocktake, as the window has not noticed the change.
    // The click must then report the other user's action and bring the caption up to date.
    w->switchButton()->click();
    EXPECT_EQ(state(), u"0"_s);
    EXPECT_EQ(w->switchButton()->text(), u"盘点开始(&D)"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"库房的盘点状态已由其他用户结束！"_s});
}

// A stored sheet corrected: only the typed count changes, a reason is stored as typed; a
// sheet confirmed elsewhere is refused; a deleted sheet's number stays listed, empty.
TEST_F(CountSheetWindowTest, SheetCorrectedAndDeleted)
{
    // Stored before the window opens, so that the window finds it and chooses it on opening.
    const qint64 sheet = storedSheet();
    auto *w = open<TfrmWZ_PDDXG>(u"frmWZ_PDDXG"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"消耗品盘点单修改"_s);
    ASSERT_EQ(w->chosenSheet(), sheet);
    CountLineModel *m = w->lineModel();
    int row = -1;
    for (int r = 0; r < m->lineCount(); ++r)
        if (m->line(r).wzid == 3)
            row = r;
    ASSERT_GE(row, 0);
    // The stored lines are joined into one text with their full scales, so even a change in the
    // last decimal place by a save without typing would show.
    const QString before = checkValue(u"select string_agg(SWS000 || '/' || YKS000 || '/' || SWJE00,"
                                      " ',' order by PDMXID) from WZ_PDMX00 where PDID00 = ?"_s,
                                      {sheet});
    click(w, u"TBtnEdit"_s);
    const int batchColumn = int(CountLineModel::fieldNames().indexOf(u"PH0000"_s));
    EXPECT_FALSE(m->setData(m->index(row, batchColumn), u"X"_s)); // not saved, so not typed
    scripted().answer({false});
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(checkValue(u"select string_agg(SWS000 || '/' || YKS000 || '/' || SWJE00,"
                         " ',' order by PDMXID) from WZ_PDMX00 where PDID00 = ?"_s,
                         {sheet}),
              before);
    // Unlike the generation window, this one stays open after a save and merely leaves editing, so
    // w and m remain usable below.
    EXPECT_FALSE(w->isModifying());

    click(w, u"TBtnEdit"_s);
    const int count = int(CountLineModel::fieldNames().indexOf(u"SWS000"_s));
    const int reason = int(CountLineModel::fieldNames().indexOf(u"BZ0000"_s));
    // Count and reason are set separately; the quotes in the reason must reach the database
    // unchanged, and 1 package again becomes 12 units and 5 over.
    ASSERT_TRUE(m->setData(m->index(row, count), u"1"_s));
    ASSERT_TRUE(m->setData(m->index(row, reason), u"破损 'a' \"b\""_s));
    scripted().answer({false});
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(checkValue(u"select trim_scale(SWS000) || '|' || trim_scale(YKS000) || '|' || BZ0000"
                         " from WZ_PDMX00 where PDID00 = ? and WZID00 = 3"_s,
                         {sheet}),
              u"12|5|破损 'a' \"b\""_s);

    // Confirmed on another workstation: neither saved nor deleted here.
    ASSERT_TRUE(ConfirmCountSheet(check(), sheet, kStore, kClerk, {}));
    check().commit();
    // The window still takes edits here, because it learns of the confirmation only when it tries
    // to save.
    click(w, u"TBtnEdit"_s);
    ASSERT_TRUE(m->setData(m->index(row, count), u"2"_s));
    scripted().clear();
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {StaleSheetMessage()});
    scripted().clear();
    // The deletion is agreed to, so the refusal has to come after the question, from the state of
    // the sheet in the database.
    scripted().answer({true});
    click(w, u"TBtnDelete"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {StaleSheetMessage()});
    // The stored lines still number as many as the window shows: the refused deletion must not
    // have removed a part of them.
    EXPECT_EQ(checkValue(u"select count(*) from WZ_PDMX00 where PDID00 = ?"_s, {sheet}),
              QString::number(m->lineCount()));

    // Deleting needs a sheet that is still open, so a second one is stored; the first stays
    // confirmed and untouched.
    const qint64 other = storedSheet();
    click(w, u"TBtnCancel"_s);
    w->close();
    // Lets the events of the close be handled before the same window is opened again under its
    // name.
    QApplication::processEvents();
    w = open<TfrmWZ_PDDXG>(u"frmWZ_PDDXG"_s);
    ASSERT_NE(w, nullptr);
    // The confirmed sheet is not the one offered; the window chooses the sheet that is still open.
    ASSERT_EQ(w->chosenSheet(), other);
    const QString number = w->sheetBox()->currentText();
    scripted().clear();
    scripted().answer({true});
    click(w, u"TBtnDelete"_s);
    // The question names the sheet number, so the user can see what is about to be deleted.
    EXPECT_EQ(texts(Kind::Question), QStringList {u"是否确定删除盘点单[%1]?"_s.arg(other)});
    EXPECT_TRUE(scripted().shown(u"盘点单删除成功！"_s));
    EXPECT_EQ(checkValue(u"select count(*) from WZ_PD0000 where PDID00 = ?"_s, {other}), u"0"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_PDMX00 where PDID00 = ?"_s, {other}), u"0"_s);
    EXPECT_EQ(w->sheetBox()->currentText(), number);
    // The number still stands in the box, so the caption cannot tell whether a sheet is chosen;
    // chosenSheet() returning 0 does.
    EXPECT_EQ(w->chosenSheet(), 0);
    EXPECT_EQ(w->lineModel()->lineCount(), 0);
}

// A sheet confirmed today is listed (also with the dates given backwards), its lines and
// header shown; each of its prints previews.
TEST_F(CountSheetWindowTest, ConfirmedSheetQueriedAndPrinted)
{
    const qint64 sheet = storedSheet();
    ASSERT_TRUE(ConfirmCountSheet(his(), sheet, kStore, kClerk, u"年终"_s));
    his().commit();
    auto *w = open<TfrmWZ_PDDCX>(u"frmWZ_PDDCX"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"消耗品盘点查询"_s);
    ASSERT_EQ(w->chosenSheet(), sheet);
    EXPECT_EQ(child<QLineEdit>(w, u"EdtBZ"_s)->text(), u"年终"_s);
    EXPECT_GT(w->grid()->gridModel()->rowCount(), 0);
    // From tomorrow to yesterday the range is empty as given. Today's sheet can be found only if
    // the window puts the two dates in order.
    w->startDate()->setDate(QDate::currentDate().addDays(1));
    w->endDate()->setDate(QDate::currentDate().addDays(-1));
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(w->chosenSheet(), sheet);

    int previews = 0;
    const auto look = [&](QDialog *dialog) {
        if (qobject_cast<TfrmPreview *>(dialog))
            ++previews;
        return int(QDialog::Rejected);
    };
    scripted().clear();
    // Each of the four prints opens one modal preview. The handler counts previews only, so
    // another kind of dialog would leave the count below 4.
    for (int i = 0; i < 4; ++i)
        scripted().onModal(look);
    w->PrintProfitLoss();
    w->PrintSummary();
    w->PrintGains();
    w->PrintLosses();
    EXPECT_EQ(previews, 4);
    EXPECT_EQ(texts(Kind::Warning), QStringList());
    EXPECT_EQ(texts(Kind::Error), QStringList());
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0);
}

// The query window's P&L table signs by the site: site "9" has the storeroom head and
// the count's witness over book columns titled "期初"; the gains table keeps its own
// signatures under either site.
TEST_F(CountSheetWindowTest, ProfitLossTableSignsBySite)
{
    const qint64 sheet = storedSheet();
    ASSERT_TRUE(ConfirmCountSheet(his(), sheet, kStore, kClerk, {}));
    his().commit();
    auto *w = open<TfrmWZ_PDDCX>(u"frmWZ_PDDCX"_s);
    ASSERT_NE(w, nullptr);
    // The captions are compared as whole texts, so the width of the colon matters: the expected
    // captions of the P&L table end in an ASCII colon, those of the gains table in a full-width
    // one.
    struct Case
    {
        QString site;
        QStringList shown;
        QStringList notShown;
    };
    const QList<Case> cases {
        {u"9"_s, {u"仓库主管:"_s, u"监盘人:"_s, u"期初"_s}, {u"审批人："_s, u"复核人："_s}},
        {u"0"_s, {u"审批人:"_s, u"复核人:"_s, u"帐面"_s}, {u"仓库主管:"_s, u"监盘人:"_s}}};
    for (const Case &c : cases) {
        // The site is changed while the window stays open, so it has to be read at the time of
        // printing and not once when the window is created.
        wzParams().WZ_YYGXH = c.site;
        QStringList lossTexts;
        QStringList gainTexts;
        // The handlers are used up in the order they are queued: this first one collects the P&L
        // table, the next the gains table. The two print calls below must keep that order.
        scripted().onModal([&](QDialog *dialog) {
            if (auto *preview = qobject_cast<TfrmPreview *>(dialog))
                lossTexts = preview->document().texts();
            return int(QDialog::Rejected);
        });
        scripted().onModal([&](QDialog *dialog) {
            if (auto *preview = qobject_cast<TfrmPreview *>(dialog))
                gainTexts = preview->document().texts();
            return int(QDialog::Rejected);
        });
        w->PrintProfitLoss();
        w->PrintGains();
        for (const QString &t : c.shown)
            EXPECT_TRUE(lossTexts.contains(t)) << utf8(c.site + u": "_s + t);
        for (const QString &t : c.notShown)
            EXPECT_FALSE(lossTexts.contains(t)) << utf8(c.site + u": "_s + t);
        // Checked on both passes, so that the site's signatures for the P&L table do not spill
        // over into the gains table.
        EXPECT_TRUE(gainTexts.contains(u"审批人："_s)) << utf8(c.site);
        EXPECT_TRUE(gainTexts.contains(u"复核人："_s)) << utf8(c.site);
    }
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0);
    EXPECT_EQ(texts(Kind::Error), QStringList());
}

// Typed into the counted cell and Enter: the count is taken and the next line is current.
TEST_F(CountSheetWindowTest, EnterTakesTheCountAndMovesOn)
{
    // A second material is needed, or there would be no next line for Enter to move to.
    batch(1, u"10"_s, u"5.00"_s);
    his().commit();
    TfrmWZ_PDDSR *w = openWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lineModel()->lineCount(), 2);
    click(w, u"TBtnEdit"_s);
    w->grid()->setFocus();
    // FindGridColumn gives a position in the grid, which logicalColumn turns into the model's
    // column; the two differ when columns are moved.
    w->grid()->setCurrentIndex(w->grid()->gridModel()->index(
        0, w->grid()->logicalColumn(FindGridColumn(*w->grid(), u"SWS000"_s))));
    QApplication::processEvents();
    type(u"4"_s);
    enter();
    EXPECT_EQ(w->lineModel()->line(0).counted, u"4"_s);
    EXPECT_EQ(w->grid()->currentIndex().row(), 1);
    // Enter goes down and stays in the counted column, so a clerk can type one count after
    // another.
    EXPECT_EQ(w->grid()->columnFieldName(w->grid()->selectedGridColumn()), u"SWS000"_s);
}

// Ins inserts an empty line while counting; a letter in its name cell opens the material
// lookup, whose pick fills the line with nothing on the books, so the whole count is a
// gain. A line left without a material is not saved; a line of the snapshot opens no
// lookup; Down and Tab at the grid's last line and column add nothing.
TEST_F(CountSheetWindowTest, LineAddedWithTheLookup)
{
    TfrmWZ_PDDSR *w = openWindow();
    ASSERT_NE(w, nullptr);
    CountLineModel *m = w->lineModel();
    ASSERT_EQ(m->lineCount(), 1);
    WzDataGrid *g = w->grid();
    g->setFocus();
    // The name cell is current before Insert is pressed, so the missing line below is due to
    // browsing and not to the position.
    MoveToCell(*g, 0, u"WZMC00"_s);
    deliverKey(Qt::Key_Insert);
    EXPECT_EQ(m->lineCount(), 1); // browsing: no line
    click(w, u"TBtnEdit"_s);
    MoveToCell(*g, 0, u"WZMC00"_s);
    type(u"y"_s);
    EXPECT_FALSE(w->materialLookup()->isVisible()); // a counted material keeps its name

    deliverKey(Qt::Key_Down);
    EXPECT_EQ(g->currentIndex().row(), 0);
    EXPECT_EQ(m->lineCount(), 1);
    // The last column may be hidden, so the loop walks back to the last visible one; Tab is to be
    // tested at the edge that the user sees.
    MoveToCell(*g, 0, g->columnFieldName(g->gridColumnCount() - 1));
    for (int p = g->gridColumnCount() - 1; p >= 0; --p)
        if (g->isGridColumnVisible(p)) {
            MoveToCell(*g, 0, g->columnFieldName(p));
            break;
        }
    const int last = g->selectedGridColumn();
    deliverKey(Qt::Key_Tab);
    EXPECT_EQ(g->selectedGridColumn(), last);
    EXPECT_EQ(g->currentIndex().row(), 0);

    // Insert puts the empty line at the current row and moves the gauze down to row 1, so row 0 is
    // the new line from here on.
    MoveToCell(*g, 0, u"WZMC00"_s);
    deliverKey(Qt::Key_Insert);
    ASSERT_EQ(m->lineCount(), 2);
    EXPECT_EQ(g->currentIndex().row(), 0);
    EXPECT_EQ(g->columnFieldName(g->selectedGridColumn()), u"WZMC00"_s);
    // The letters are the pinyin initials of the first six characters of the material's name,
    // which is how the lookup finds it.
    type(u"ycxsyj"_s);
    ASSERT_TRUE(w->materialLookup()->isVisible());
    // The lookup lies over the new line's name cell.
    const QRect cell = g->visualRect(g->currentIndex());
    // Both corners are converted to window coordinates, because the lookup and the grid's viewport
    // have different origins and could not be compared directly.
    EXPECT_EQ(w->materialLookup()->mapTo(w, QPoint(0, 0)),
              g->viewport()->mapTo(w, cell.topLeft()));
    enter();
    EXPECT_FALSE(w->materialLookup()->isVisible());
    EXPECT_EQ(m->line(0).wzid, 4);
    EXPECT_EQ(m->line(0).WZMC00, u"一次性使用静脉输液针"_s);
    // The pick sets the books to 0, so the whole count becomes a gain, and moves the cursor to the
    // counted cell.
    EXPECT_EQ(m->line(0).bookPackages, u"0"_s);
    EXPECT_EQ(g->currentIndex().row(), 0);
    EXPECT_EQ(g->columnFieldName(g->selectedGridColumn()), u"SWS000"_s);
    type(u"3"_s);
    enter();
    EXPECT_EQ(m->line(0).counted, u"3"_s);
    // 3 packages at 20.00, with nothing on the books to deduct, make 60.00.
    EXPECT_EQ(m->line(0).YKJE00, u"60.00"_s);

    // A second line, its lookup left with Escape: it stays without a material.
    g->setFocus();
    MoveToCell(*g, 0, u"WZMC00"_s);
    deliverKey(Qt::Key_Insert);
    type(u"z"_s);
    ASSERT_TRUE(w->materialLookup()->isVisible());
    deliverKey(Qt::Key_Escape);
    EXPECT_FALSE(w->materialLookup()->isVisible());
    ASSERT_EQ(m->lineCount(), 3);
    // A wzid of 0 marks a line without a material, which is what the save goes by in the check
    // that follows.
    EXPECT_EQ(m->line(0).wzid, 0);

    scripted().answer({false});
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0) << texts(Kind::ErrorDialog).join(u' ').toStdString();
    const QString sheet = checkValue(u"select max(PDID00)::text from WZ_PD0000 where PDBMBH = ?"_s,
                                     {kStore});
    ASSERT_FALSE(sheet.isEmpty());
    // Three lines were in the grid and two are stored. They keep the grid's order, so the inserted
    // material comes before the gauze.
    EXPECT_EQ(checkValue(u"select string_agg(WZID00::text, ',' order by PDMXID) from WZ_PDMX00"
                         " where PDID00 = ?"_s,
                         {sheet.toLongLong()}),
              u"4,3"_s);
    // A package of this material holds 50 units, so 3 packages are stored as 150 counted and 150
    // over, against a book quantity of 0.
    EXPECT_EQ(checkValue(u"select trim_scale(ZMS000) || '|' || trim_scale(SWS000) || '|'"
                         " || trim_scale(YKS000) || '|' || YKJE00 || '|' || trim(WZDW00)"
                         " from WZ_PDMX00 where PDID00 = ? and WZID00 = 4"_s,
                         {sheet.toLongLong()}),
              u"0|150|150|60.00|支"_s);
}

// The audit window: the open sheet with its lines; Enter and Down move down the lines and
// add none; confirming asks, records confirmer, total and remark as typed, offers the P&L
// table and empties the grid; nothing chosen is refused before the question; a sheet
// confirmed on another workstation meanwhile is refused.
TEST_F(CountSheetWindowTest, SheetAudited)
{
    batch(1, u"10"_s, u"5.00"_s);
    his().commit();
    const qint64 sheet = storedSheet();
    // The count is written by SQL to get a known total: 12 counted against 7 is 5 over, 5 x 1.20 =
    // 6.00, and 8.40 + 6.00 = 14.40. It is committed before the window reads the sheet.
    his().exec(u"update WZ_PDMX00 set SWS000 = 12, YKS000 = 5, YKJE00 = 6.00, SWJE00 = 14.40"
               " where PDID00 = ? and WZID00 = 3"_s,
               {sheet});
    his().commit();
    const qint64 other = storedSheet();
    auto *w = open<TfrmWZ_PDDSH>(u"frmWZ_PDDSH"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"库存物资盘点单审核"_s);
    ASSERT_EQ(w->chosenSheet(), sheet);
    EXPECT_EQ(w->sheetBox()->count(), 2);
    EXPECT_EQ(child<QLabel>(w, u"LabelLB"_s)->text(), u"<全部>"_s);
    WzDataGrid *g = w->grid();
    ASSERT_EQ(g->gridModel()->rowCount(), 2);

    g->setFocus();
    MoveToCell(*g, 0, u"WZMC00"_s);
    enter();
    EXPECT_EQ(g->currentIndex().row(), 1);
    // The cursor stands on the last line, where Down, Insert and Enter might add a line in an
    // editable grid. The audit window shows the lines for reading, so neither the row nor the
    // count may change; Ctrl+Delete likewise.
    for (int key : {int(Qt::Key_Down), int(Qt::Key_Insert), int(Qt::Key_Return)})
        deliverKey(key);
    deliverKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(g->gridModel()->rowCount(), 2);

    // Noted before confirming, because the window has no sheet chosen afterwards.
    const QString number = w->sheetBox()->currentText();
    w->remarkEdit()->setText(u"年终 'a' \"b\""_s);
    int previews = 0;
    QString printed;
    scripted().onModal([&](QDialog *dialog) {
        if (auto *preview = qobject_cast<TfrmPreview *>(dialog)) {
            ++previews;
            printed = preview->document().texts().join(u' ');
        }
        return int(QDialog::Rejected);
    });
    // Two questions are expected: the first answer confirms the sheet, the second asks for the P&L
    // table, which opens the preview handled above.
    scripted().answer({true, true});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::Question),
              (QStringList {u"是否确定审核盘点单[%1]?"_s.arg(number),
                            u"盘点单确认成功！是否打印盘点损益报表?"_s}));
    // The date is compared inside the database, with its own clock, so the clock of the machine
    // running the test does not matter. The 6.00 comes from the gauze; the second line has no
    // difference.
    EXPECT_EQ(checkValue(u"select PDBZ00 || '|' || QRRBH0 || '|' || YKJE00 || '|' || BZ0000"
                         " || '|' || (QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'))::text"
                         " from WZ_PD0000 where PDID00 = ?"_s,
                         {sheet}),
              u"1|%1|6.00|年终 'a' \"b\"|true"_s.arg(kClerk));
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(printed.contains(u"纱布"_s)) << printed.toStdString();
    EXPECT_EQ(w->chosenSheet(), 0);
    EXPECT_EQ(g->gridModel()->rowCount(), 0);

    // With no sheet chosen the click must stop at the warning; the empty list of questions shows
    // that it did not get further.
    scripted().clear();
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"请先选择盘点单！"_s});
    EXPECT_EQ(texts(Kind::Question), QStringList());

    // The confirmed sheet keeps its place in the box, so the second sheet is still found at index
    // 1.
    w->sheetBox()->setCurrentIndex(1);
    ASSERT_EQ(w->chosenSheet(), other);
    ASSERT_TRUE(ConfirmCountSheet(check(), other, kStore, kClerk, u"别处"_s));
    check().commit();
    scripted().clear();
    scripted().answer({true});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {StaleSheetMessage()});
    // The remark of the first confirmation stands, so the refused one has written nothing. The
    // window then drops the sheet and its lines, just as after a successful confirmation.
    EXPECT_EQ(checkValue(u"select BZ0000 from WZ_PD0000 where PDID00 = ?"_s, {other}), u"别处"_s);
    EXPECT_EQ(w->chosenSheet(), 0);
    EXPECT_EQ(g->gridModel()->rowCount(), 0);
}

} // namespace
