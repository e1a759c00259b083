// The processing window, the special requisition audit, the lamp board and the
// extraction inside the main window, driven as the storeroom clerk types and clicks.
#include "ProcessingData.h"
#include "StockOutWindows.h"

#include "common/session/HandOff.h"
#include "components/ExpandComboBox.h"
#include "components/StatusText.h"
#include "stockout/RequisitionRules.h"
#include "stockout/SpecialRequisitionAudit.h"
#include "stockout/TALed.h"
#include "stockout/TfrmWZ_QLDCL.h"
#include "stockout/TfrmWZ_TQXZ.h"
#include "stockout/TfrmWZ_TSQLSH.h"
#include "stockout/TfrmWZ_WZCKQR.h"
#include "stockout/TfrmWZ_XSQLDXX.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Opens the real windows through the main window, types and clicks in them, then compares what the
// grids show with what the tables hold. Test data goes in through his(), and results are read back
// with checkValue, checkRows and checkCount. Answers to dialogs are queued in scripted() before
// the click that raises them, and its record is cleared between steps so that a list of texts
// covers one step. handOff().ReqDeptFilter carries a department from the lamp board to the
// processing window and outlives a single test, so the fixture resets it.
class ProcessingWindowTest : public StockOutWindowTest
{
protected:
    void TearDown() override
    {
        // The lamp board test ends with the filter at 202; left like that, the next processing
        // window would not list the requisitions of 201.
        handOff().ReqDeptFilter = u"%"_s;
        StockOutWindowTest::TearDown();
    }

    TfrmWZ_QLDCL *openProcessing() { return open<TfrmWZ_QLDCL>(u"frmWZ_QLDCL"_s); }

    // The cursor put on a cell of a grid, as a click would.
    static void goTo(WzDataGrid *grid, int row, const QString &field)
    {
        const int position = FindGridColumn(*grid, field);
        // A fatal assertion in a helper returns from the helper alone: the test goes on with the
        // cursor where it was, so a wrong field name also shows up as later failures.
        ASSERT_GE(position, 0) << field.toStdString();
        grid->setFocus();
        // FindGridColumn gives a position in the grid, while a model index needs the model's own
        // column, hence the translation through logicalColumn.
        grid->setCurrentIndex(grid->gridModel()->index(row, grid->logicalColumn(position)));
        QApplication::processEvents();
    }

    // The board's slots as shown: "name" for a lit lamp, nothing for hidden slots.
    static QStringList litSlots(TfrmWZ_XSQLDXX *board)
    {
        QStringList names;
        for (int n = 1; n <= 30; ++n) {
            // isVisibleTo asks whether the lamp would show if the board did, so the answer does
            // not depend on the board itself being on screen. A hidden slot is skipped whatever
            // its lamp's value.
            if (board->lamp(n)->isVisibleTo(board) && board->lamp(n)->Value())
                names << board->label(n)->text();
        }
        return names;
    }
};

// A requisition processed as the clerk does it: the quantity to issue typed in the lines
// (letters are not taken), 处理, then the stock-out confirmed in 出库单确认: the
// requisition records it, the stock goes down by exactly what was issued.
TEST_F(ProcessingWindowTest, ProcessedAndConfirmed)
{
    // Three batches of 10, 15 and 20 make 45 in stock, enough for the 40 asked. Their sizes are
    // chosen so that the 30 issued later cannot come from one batch.
    const qlonglong a = SyringeBatch(his(), 10, u"a"_s);
    const qlonglong b = SyringeBatch(his(), 15, u"b"_s);
    const qlonglong c = SyringeBatch(his(), 20, u"c"_s);
    const qlonglong number = ApprovedRequisition(his(), {{1, u"40"_s}});

    TfrmWZ_QLDCL *w = openProcessing();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"请领单处理"_s);
    ASSERT_EQ(w->requisitionGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(w->requisitionGrid(), 0, u"QLBMMC"_s), u"内科"_s);
    ASSERT_EQ(w->lineGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(w->lineGrid(), 0, u"MRSFSL"_s), u"40"_s);
    EXPECT_EQ(shown(w->lineGrid(), 0, u"KCSL00"_s), u"45"_s);
    EXPECT_EQ(w->stockGrid()->gridModel()->rowCount(), 3);
    EXPECT_EQ(w->stockGrid()->columnFieldName(w->stockGrid()->selectedGridColumn()), u"PH0000"_s);

    goTo(w->lineGrid(), 0, u"MRSFSL"_s);
    type(u"abc"_s);
    enter();
    // This pins down only that the letters did not land in the model, not what the cell holds
    // instead.
    EXPECT_NE(w->lineModel()->value(0, PrField::MRSFSL), u"abc"_s);
    // The cursor is put back on the cell so that the second entry does not depend on where Enter
    // left it.
    goTo(w->lineGrid(), 0, u"MRSFSL"_s);
    type(u"30"_s);
    enter();
    EXPECT_EQ(w->lineModel()->value(0, PrField::MRSFSL), u"30"_s);

    click(w, u"TBtnConfirm"_s);
    // The whole list is compared, so a second message of the same kind would fail here as well.
    EXPECT_EQ(texts(Kind::Information), QStringList {u"该请领单处理成功！"_s});
    EXPECT_EQ(w->requisitionGrid()->gridModel()->rowCount(), 0);
    // The requisition keeps the id of the stock-out made for it. A missing id converts to 0, which
    // the assertion below refuses before the id is used any further.
    const qlonglong doc = checkValue(u"select WZRCID from WZ_QLD000 where KSQLDH = ?"_s, {number}).toLongLong();
    ASSERT_GT(doc, 0);

    scripted().clear();
    auto *qr = open<TfrmWZ_WZCKQR>(u"frmWZ_WZCKQR"_s);
    ASSERT_NE(qr, nullptr);
    ASSERT_EQ(qr->documentGrid()->gridModel()->rowCount(), 1);
    // The row is selected as a whole in the selection model, which is not the same as moving the
    // current cell to it.
    qr->documentGrid()->selectionModel()->select(qr->documentGrid()->gridModel()->index(0, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Answers are used in order, yes and then no, and must be queued beforehand because the
    // dialogs come up inside the click.
    scripted().answer({true, false});
    click(qr, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList());
    EXPECT_EQ(status(doc), u"2"_s);
    EXPECT_EQ(checkValue(u"select RCKID0 from WZ_QLD000 where KSQLDH = ?"_s, {number}),
              QString::number(doc));
    // The 30 issued empty a (10) and b (15) and take the last 5 from c: 20 - 5 leaves 15, worth
    // 7.50 at 0.50 each.
    EXPECT_EQ(stock(a), u"<none>"_s);
    EXPECT_EQ(stock(b), u"<none>"_s);
    EXPECT_EQ(stock(c), u"15|7.50"_s);
    // trim_scale drops trailing zeros, so the sum compares as plain text: 45 - 30 = 15.
    EXPECT_EQ(checkValue(u"select trim_scale(sum(KCZSL0)) from WZ_KC0000 where WZID00 = 1"_s), u"15"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// 退回 after its question; the batch buttons arm one edit at a time and a double click
// on a batch carries it out.
TEST_F(ProcessingWindowTest, ReturnAndBatchButtons)
{
    const qlonglong p2 = SyringeBatch(his(), 20, u"b"_s, u"P002"_s);
    SyringeBatch(his(), 10, u"a"_s);
    const qlonglong returned = ApprovedRequisition(his(), {{1, u"5"_s}});
    // Entered second and for another department, this one becomes current once the first has been
    // returned; the batch edits below all work on its single line.
    const qlonglong edited = ApprovedRequisition(his(), {{1, u"5"_s, u"0"_s}}, 202);

    TfrmWZ_QLDCL *w = openProcessing();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->requisitionGrid()->gridModel()->rowCount(), 2);
    ASSERT_EQ(w->currentNumber(), returned);
    scripted().answer({true});
    click(w, u"ToolButton1"_s);
    EXPECT_EQ(texts(Kind::Question), QStringList {u"该请领单将被退回,是否继续?"_s});
    EXPECT_EQ(texts(Kind::Information), QStringList {u"退回成功!"_s});
    // State 3 marks a returned requisition.
    EXPECT_EQ(checkValue(u"select QLZT00 from WZ_QLD000 where KSQLDH = ?"_s, {returned}), u"3"_s);
    ASSERT_EQ(w->currentNumber(), edited);

    scripted().clear();
    auto *modify = child<QPushButton>(w, u"Button1"_s);
    auto *add = child<QPushButton>(w, u"Button2"_s);
    // Arming disables the button itself, so its enabled state tells the clerk whether an edit is
    // pending. Button3 takes the arming back without touching the line.
    modify->click();
    EXPECT_TRUE(w->modifyBatchArmed());
    EXPECT_FALSE(modify->isEnabled());
    child<QPushButton>(w, u"Button3"_s)->click();
    EXPECT_FALSE(w->modifyBatchArmed());
    EXPECT_TRUE(modify->isEnabled());

    // The line of price 0 is offered every batch of the material.
    ASSERT_EQ(w->stockGrid()->gridModel()->rowCount(), 2);
    w->DBGridEh1DblClick(); // neither armed: nothing
    EXPECT_EQ(scripted().entries().size(), 0);
    modify->click();
    goTo(w->stockGrid(), 0, u"PH0000"_s); // P002, the older batch
    // The handler is called directly and works on the grid's current row, so goTo has to come
    // first.
    w->DBGridEh1DblClick();
    EXPECT_EQ(texts(Kind::Information), QStringList {u"批号修改成功！"_s});
    // The button is enabled again because one double click uses up the arming; another change
    // needs another click on Button1.
    EXPECT_TRUE(modify->isEnabled());
    EXPECT_EQ(w->lineModel()->value(0, PrField::PH0000), u"P002"_s);

    add->click();
    goTo(w->stockGrid(), 1, u"PH0000"_s);
    w->DBGridEh1DblClick();
    EXPECT_TRUE(add->isEnabled());
    ASSERT_EQ(w->lineModel()->lineCount(), 2);
    // The added line starts with quantity 0, so adding a batch issues nothing until the clerk
    // types a quantity.
    EXPECT_EQ(w->lineModel()->value(1, PrField::WZSL00), u"0"_s);

    // Button4 deletes the current line, so the cursor goes to the added line first; otherwise the
    // original line could be the one lost.
    goTo(w->lineGrid(), 1, u"WZMC00"_s);
    scripted().answer({true});
    child<QPushButton>(w, u"Button4"_s)->click();
    // The record still holds the texts of the earlier edits, so this looks for one text instead of
    // comparing the whole list.
    EXPECT_TRUE(scripted().shown(u"该批号记录删除成功！"_s));
    EXPECT_EQ(w->lineModel()->lineCount(), 1);
    // The table is checked beside the model: the added line must be gone from both, leaving the
    // original one.
    EXPECT_EQ(checkCount(u"WZ_QLDMX0"_s, u"KSQLDH = ?"_s, {edited}), 1);
    EXPECT_GT(p2, 0);
}

// Site variant "2" calls the window 请领单审核; closing it lets the list show every
// department again.
TEST_F(ProcessingWindowTest, CaptionAndFilterReset)
{
    setParam(u"WZ_YYGXH"_s, u"2"_s);
    handOff().ReqDeptFilter = u"202"_s;
    TfrmWZ_QLDCL *w = openProcessing();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"请领单审核"_s);
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(handOff().ReqDeptFilter, u"%"_s);
}

// The special audit: the held stock-out listed with its requisition; 通过 makes it an
// entered stock-out for 出库单确认; 退回 voids it and the requisition is back in
// processing, its department's lamp lit again.
TEST_F(ProcessingWindowTest, SpecialAudit)
{
    // The storeroom's switch and the material's mark are both set, so that processing leaves the
    // stock-outs held for this audit.
    his().exec(u"update BM_WZKFB0 set TSQLSH = '1' where KFBMBH = 101"_s);
    his().exec(u"update WZ_WZXX00 set TSFWN0 = '1' where WZID00 = 1"_s);
    his().commit();
    SyringeBatch(his(), 300, u"a"_s);
    const qlonglong first = ApprovedRequisition(his(), {{1, u"100"_s}});
    const qlonglong second = ApprovedRequisition(his(), {{1, u"50"_s}}, 202);
    const ProcessingSettings s = StoreSettings();
    QList<qlonglong> held;
    for (qlonglong number : {first, second}) {
        const ProcessingInput in = ProcessingInputOf(his(), number, s);
        // The requisitions are processed without the window; the callback answers yes to whatever
        // the processor asks.
        const ProcessingResult r = RequisitionProcessor(*m_dm, s).process(in, [](const QString &) { return true; });
        ASSERT_EQ(r.outcome, ProcessingResult::Outcome::Processed);
        held << r.docId;
    }

    auto *w = open<TfrmWZ_TSQLSH>(u"frmWZ_TSQLSH"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"特殊请领审核"_s);
    ASSERT_EQ(w->requisitionGrid()->gridModel()->rowCount(), 2);
    ASSERT_EQ(w->currentNumber(), first);
    EXPECT_EQ(w->currentStockOut(), held[0]);
    EXPECT_EQ(shown(w->lineGrid(), 0, u"SFSL00"_s), u"100"_s);
    // Asked, issued and held in one unit, the line's measuring unit: 300 units in stock,
    // 100 to a box.
    EXPECT_EQ(shown(w->lineGrid(), 0, u"WZSL00"_s), u"100"_s);
    // The two held stock-outs of 100 and 50 have not reduced the stock: the line still shows the
    // full 300.
    EXPECT_EQ(shown(w->lineGrid(), 0, u"KCSL00"_s), u"300"_s);
    // Both sides are trimmed so that padding in the unit column cannot make equal units differ.
    EXPECT_EQ(shown(w->lineGrid(), 0, u"WZDW00"_s).trimmed(),
              checkValue(u"select trim(JLDW00) from WZ_WZXX00 where WZID00 = 1"_s));

    scripted().answer({true});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::Question), QStringList {u"该请领单将被审核通过,是否继续?"_s});
    EXPECT_EQ(texts(Kind::Information), QStringList {u"审核通过成功!"_s});
    // Passing moves the stock-out to state 1, in which 出库单确认 lists it.
    EXPECT_EQ(status(held[0]), u"1"_s);
    // The passed one has left the list, so the click on ToolButton1 below falls on the second
    // requisition.
    ASSERT_EQ(w->requisitionGrid()->gridModel()->rowCount(), 1);

    scripted().clear();
    scripted().answer({true});
    click(w, u"ToolButton1"_s);
    EXPECT_EQ(texts(Kind::Information), QStringList {u"退回成功!"_s});
    // Returning changes two records that must agree: the stock-out is voided with state 4, and the
    // requisition goes back to state 1, approved and waiting to be processed.
    EXPECT_EQ(status(held[1]), u"4"_s);
    EXPECT_EQ(checkValue(u"select QLZT00 from WZ_QLD000 where KSQLDH = ?"_s, {second}), u"1"_s);
    EXPECT_EQ(w->requisitionGrid()->gridModel()->rowCount(), 0);

    auto *qr = open<TfrmWZ_WZCKQR>(u"frmWZ_WZCKQR"_s);
    ASSERT_NE(qr, nullptr);
    ASSERT_EQ(qr->documentGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(qr->documentGrid(), 0, u"SHBMMC"_s).trimmed(), u"内科"_s);
    TfrmWZ_QLDCL *processing = openProcessing();
    ASSERT_NE(processing, nullptr);
    ASSERT_EQ(processing->requisitionGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(processing->currentNumber(), second);
    auto *board = open<TfrmWZ_XSQLDXX>(u"frmWZ_XSQLDXX"_s);
    ASSERT_NE(board, nullptr);
    // Only 202 is lit: the requisition of 201 is still processed, so nothing of 内科 is waiting.
    EXPECT_EQ(litSlots(board), QStringList {u"外科"_s});
}

// 通过 and 退回 at once on one held stock-out: one of them wins, the other is told.
TEST_F(ProcessingWindowTest, PassAndReturnAtOnce)
{
    his().exec(u"update BM_WZKFB0 set TSQLSH = '1' where KFBMBH = 101"_s);
    his().exec(u"update WZ_WZXX00 set TSFWN0 = '1' where WZID00 = 1"_s);
    his().commit();
    SyringeBatch(his(), 10, u"a"_s);
    const qlonglong number = ApprovedRequisition(his(), {{1, u"5"_s}});
    const ProcessingSettings s = StoreSettings();
    const ProcessingInput in = ProcessingInputOf(his(), number, s);
    const ProcessingResult r = RequisitionProcessor(*m_dm, s).process(in, [](const QString &) { return true; });
    ASSERT_EQ(r.outcome, ProcessingResult::Outcome::Processed);

    // This connection holds the row lock of the stock-out, so both threads run into it and wait.
    // Without it one thread could finish before the other had started, and nothing would be
    // contested.
    his().exec(u"select 1 from WZ_RCK000 where RCKID0 = ? for update"_s, {r.docId});
    // Each thread writes its own element. "not run" stays when a connection cannot be opened, and
    // then it matches neither count at the end.
    std::vector<std::string> results(2, "not run");
    const ConnectionParams where = m_db->mainParams();
    auto run = [&](int i) {
        // A Qt database connection may be used only in the thread that created it, so each thread
        // opens its own under a distinct name.
        TfrmDB dm(u"_ws%1_"_s.arg(i) + m_db->name());
        if (!dm.dbHis().open(where))
            return;
        try {
            if (i == 0)
                PassHeldStockOut(dm.dbHis(), r.docId);
            else
                ReturnHeldStockOut(dm.dbHis(), r.docId, number);
            // An empty text stands for success and is set only once the call has returned without
            // throwing.
            results[size_t(i)].clear();
        } catch (const DbError &e) {
            results[size_t(i)] = e.message().toStdString();
        }
    };
    std::thread pass(run, 0);
    std::thread back(run, 1);
    // Goes on as soon as two sessions of this database wait for a lock. It looks every 10 ms and
    // gives up after 1000 rounds, so a thread that never reaches the lock cannot hang the test.
    for (int i = 0; i < 1000 && checkValue(u"select count(*) from pg_stat_activity where"
                                           " wait_event_type = 'Lock' and datname = current_database()"_s)
                                        .toInt()
                                    < 2;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The commit releases the row and lets the two waiting threads compete for it.
    his().commit();
    pass.join();
    back.join();
    EXPECT_EQ(std::count(results.begin(), results.end(), std::string()), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), RequisitionChangedMessage().toStdString()), 1);
    // Stock-out state and requisition state are read as one text. "12" is a pass: stock-out
    // entered, requisition processed. "41" is a return: stock-out voided, requisition approved
    // again. A mixture such as "42" would mean that both had written.
    const QString now = status(r.docId) + checkValue(u"select QLZT00 from WZ_QLD000 where KSQLDH = ?"_s, {number});
    EXPECT_TRUE(now == u"12"_s || now == u"41"_s) << now.toStdString();
}

// The lamp board: nothing waiting, every slot hidden; two departments by name; a third
// lit at the next poll; a click on a lit lamp opens processing for its department, on
// an unlit one nothing; a poll that fails says so and the next one works again. It
// polls only while it is the active window.
TEST_F(ProcessingWindowTest, LampBoard)
{
    his().exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000)"
               " values (203, '眼科', '1', '1', '1', '0203')"_s);
    his().commit();
    auto *board = open<TfrmWZ_XSQLDXX>(u"frmWZ_XSQLDXX"_s);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->windowTitle(), u"请领单信息"_s);
    EXPECT_EQ(litSlots(board), QStringList());
    for (int n = 1; n <= 30; ++n)
        EXPECT_FALSE(board->lamp(n)->isVisibleTo(board)) << n;
    EXPECT_TRUE(board->timer()->isActive());
    // The timer fires every 5000 ms; the test calls TimerTimer itself instead of waiting for it.
    EXPECT_EQ(board->timer()->interval(), 5000);
    EXPECT_EQ(board->lamp(1)->size(), QSize(22, 22));
    EXPECT_EQ(board->lamp(1)->toolTip(), u"单击审核处理"_s);

    // The order and the number of these matter: 202 comes first and 201 twice, yet the board must
    // show 内科 once and ahead of 外科. The one for 203 is addressed to another storeroom and must
    // light nothing.
    ApprovedRequisition(his(), {{1, u"1"_s}}, 202);
    ApprovedRequisition(his(), {{1, u"1"_s}}, 201);
    ApprovedRequisition(his(), {{1, u"2"_s}}, 201);
    ApprovedRequisition(his(), {{1, u"1"_s}}, 203, kOtherStore);
    board->TimerTimer();
    EXPECT_EQ(litSlots(board), (QStringList {u"内科"_s, u"外科"_s}));
    EXPECT_EQ(board->lamp(1)->shownColor(), QColor(Qt::yellow));
    // The lamp's tag is the department number; a click hands it on as the filter.
    EXPECT_EQ(board->lamp(2)->Tag(), 202);
    EXPECT_FALSE(board->lamp(3)->isVisibleTo(board));

    ApprovedRequisition(his(), {{1, u"1"_s}}, 203);
    board->TimerTimer();
    EXPECT_EQ(litSlots(board), (QStringList {u"内科"_s, u"外科"_s, u"眼科"_s}));

    // A failing poll leaves the board and the connection as they were.
    check().exec(u"alter view VW_WZ_QLD000 rename to VW_WZ_QLD000_AWAY"_s);
    board->TimerTimer();
    // Only the beginning is compared, as the rest of the status text may carry the database's own
    // wording.
    EXPECT_TRUE(currentStatusText().startsWith(u"请领单信息读取失败"_s)) << currentStatusText().toStdString();
    EXPECT_EQ(litSlots(board).size(), 3);
    EXPECT_TRUE(his().isOpen());
    // In PostgreSQL a failed statement blocks its transaction until it is rolled back. An open one
    // left here would make the next poll fail too, even with the view restored.
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(his().scalar(u"select 1"_s).toInt(), 1);
    check().exec(u"alter view VW_WZ_QLD000_AWAY rename to VW_WZ_QLD000"_s);
    board->TimerTimer();
    // A poll that succeeds also clears the error from the status bar.
    EXPECT_EQ(currentStatusText(), QString());
    EXPECT_EQ(litSlots(board).size(), 3);

    // The handler is called directly because slot 5 is not on show and cannot be clicked with the
    // mouse.
    board->ALClick(board->lamp(5)); // not lit
    EXPECT_EQ(m_main->childForm(u"frmWZ_QLDCL"_s), nullptr);
    QTest::mouseClick(board->lamp(2), Qt::LeftButton);
    QApplication::processEvents();
    auto *w = qobject_cast<TfrmWZ_QLDCL *>(m_main->childForm(u"frmWZ_QLDCL"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(handOff().ReqDeptFilter, u"202"_s);
    // One row only, although 201 and 203 also have requisitions waiting in this storeroom: the
    // window has taken the filter from the click.
    ASSERT_EQ(w->requisitionGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(w->requisitionGrid(), 0, u"QLBMMC"_s), u"外科"_s);
    // The board is no longer the active window: it stops polling.
    EXPECT_FALSE(board->timer()->isActive());
}

// 请领单提取: the department's last cut-off, the dialog, and the extraction when the new
// cut-off lies after it; the refusals call nothing.
TEST_F(ProcessingWindowTest, Extraction)
{
    // The extraction works for the department and user of the session, so the test signs in as the
    // ward's staff first.
    session().DeptId = kWard;
    session().UserId = kWardStaff;
    auto requisitions = [this] { return checkCount(u"WZ_QLD000"_s); };
    const int before = requisitions();

    // A missing row and a row with an empty date are refused with different texts, both before the
    // dialog opens, because there is no start date to show in it.
    C_QLDTQExecute();
    EXPECT_EQ(texts(Kind::Information),
              QStringList {u"科室物资领用表：WZ_KSLYQK 中，无此请领部门信息，请添加!"_s});
    his().exec(u"insert into WZ_KSLYQK (BMBH00, JZRQ00) values (201, null)"_s);
    his().commit();
    scripted().clear();
    C_QLDTQExecute();
    EXPECT_EQ(texts(Kind::Information),
              QStringList {u"无此请领科室的上次领用截止日期，请在表：WZ_KSLYQK 中添加!"_s});
    EXPECT_EQ(scripted().count(Kind::Modal), 0);

    his().exec(u"update WZ_KSLYQK set JZRQ00 = '20240331' where BMBH00 = 201"_s);
    his().commit();
    const qlonglong kc = SyringeBatch(his(), 100, u"a"_s);
    const qlonglong issue = outDoc(u"21"_s, kWard, {{kc, u"12"_s}});
    ASSERT_EQ(confirm(issue), u""_s);
    // The confirmation is dated 1 April, one day after the stored cut-off of 31 March, so that it
    // falls into the period extracted below.
    his().exec(u"update WZ_RCK000 set QRRQ00 = '20240401' where RCKID0 = ?"_s, {issue});
    his().commit();

    QString shownStart;
    QStringList storerooms;
    auto chooseDate = [&](const QDate &date, bool ok) {
        // The callback runs later, inside C_QLDTQExecute, so date and ok are captured by value: as
        // parameters of chooseDate they are gone by then. What it reports back goes into variables
        // of the test, captured by reference.
        scripted().onModal([&, date, ok](QDialog *d) {
            auto *dialog = qobject_cast<TfrmWZ_TQXZ *>(d);
            // Should another dialog open, it is rejected, so the test fails on its results instead
            // of hanging.
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->windowTitle(), u"病区清理自动提取"_s);
            shownStart = dialog->EditQSRQ->text();
            storerooms.clear();
            for (int i = 0; i < dialog->ECmb_QLCK->count(); ++i)
                storerooms << dialog->ECmb_QLCK->itemText(i);
            dialog->DateJZRQ->setDate(date);
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        });
    };
    scripted().clear();
    // The date would be acceptable, so it is the cancelled dialog alone that must keep anything
    // from being written.
    chooseDate(QDate(2024, 4, 1), false);
    C_QLDTQExecute();
    EXPECT_EQ(shownStart, u"2024.03.31"_s);
    EXPECT_EQ(storerooms, (QStringList {u"物资总库"_s, u"器械库"_s}));
    EXPECT_EQ(requisitions(), before);

    // The same day as the last cut-off is already refused; the new one must lie after it.
    chooseDate(QDate(2024, 3, 31), true);
    C_QLDTQExecute();
    EXPECT_EQ(texts(Kind::Information), QStringList {u"本次截止日期小于起始日期!"_s});
    EXPECT_EQ(requisitions(), before);

    chooseDate(QDate(2024, 4, 1), true);
    C_QLDTQExecute();
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList());
    // The accepted date becomes the stored cut-off, from which the next extraction starts.
    EXPECT_EQ(checkValue(u"select JZRQ00 from WZ_KSLYQK where BMBH00 = 201"_s), u"20240401"_s);
    // The 12 units issued on 1 April come back as one entered requisition: state 0, storeroom 101,
    // department 201, 12 units at 0.5.
    EXPECT_EQ(checkRows(u"select h.QLZT00, h.CKBMBH, h.QLBMBH, h.QLRBH0, m.WZID00, trim_scale(m.WZSL00),"
                        " trim_scale(m.WZDJ00) from WZ_QLD000 h join WZ_QLDMX0 m on m.KSQLDH = h.KSQLDH"
                        " where h.QLRBH0 = 8802 and h.QLBMBH = 201"_s),
              QStringList {u"0|101|201|8802|1|12|0.5"_s});
    EXPECT_FALSE(his().inTransaction());
}

} // namespace
