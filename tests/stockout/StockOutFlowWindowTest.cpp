// The stock-out confirmation, audit and query windows inside the main window, driven as
// the storeroom clerk selects and clicks.
#include "StockOutWindows.h"

#include "support/LedgerCheck.h"

#include "common/session/HandOff.h"
#include "components/ExpandComboBox.h"
#include "components/PagedQueryModel.h"
#include "components/TfrmYF_UserCheck.h"
#include "printing/PrintSheet.h"
#include "printing/TfrmPrintGrid.h"
#include "documents/OutDocumentLineModel.h"
#include "documents/OutDocumentListWindow.h"
#include "stockout/TfrmWZ_WZCKCX.h"
#include "stockout/TfrmWZ_WZCKQR.h"
#include "stockout/TfrmWZ_WZCKSH.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSqlQueryModel>

using namespace Qt::StringLiterals;

namespace {

class StockOutFlowWindowTest : public StockOutWindowTest
{
protected:
    // Selects the rows of a list grid (in the order given), as Ctrl+clicks would.
    static void select(WzDataGrid *grid, const QList<int> &rows)
    {
        grid->selectionModel()->clearSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->gridModel()->index(row, 0),
                                           QItemSelectionModel::Select
                                               | QItemSelectionModel::Rows);
    }

    QString number(qlonglong doc)
    {
        return checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {doc});
    }
};

// Three documents selected, No at the second: the first is confirmed, the others not,
// the list stays. Then the other two: the stock goes down by exactly their lines, the
// department ledger gets the issues (not the material the ward charges itself).
TEST_F(StockOutFlowWindowTest, ConfirmedOneByOne)
{
    setParam(u"WZ_SFQYEJKF"_s, u"Y"_s);
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong gauze = batch(3, u"100"_s, u"120.00"_s);
    his().exec(u"insert into WZ_KSSFWZ (KSBMBH, WZID00) values (201, 3)"_s);
    his().commit();
    const qlonglong a = outDoc(u"21"_s, kWard, {{syringes, u"10"_s}, {gauze, u"5"_s}});
    const qlonglong b = outDoc(u"21"_s, kWard, {{syringes, u"20"_s}});
    const qlonglong c = outDoc(u"22"_s, 202, {{gauze, u"7"_s}});

    auto *w = open<TfrmWZ_WZCKQR>(u"frmWZ_WZCKQR"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"出库单确认"_s);
    EXPECT_EQ(w->receiverBox()->currentText(), u"全部"_s);
    EXPECT_EQ(w->receiverBox()->count(), 3);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 3);
    // Newest number first.
    EXPECT_EQ(shown(w->documentGrid(), 0, u"RCKDH0"_s), number(c));
    EXPECT_EQ(w->lineGrid()->gridModel()->rowCount(), 1);

    // In the order the rows stand in the list, newest first: c, then b.
    select(w->documentGrid(), {2, 1, 0});
    scripted().answer({true, false, false}); // c: yes, print: no; b: no
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::Question),
              (QStringList {u"该出库单"_s + number(c) + u"将确认出库,是否继续?"_s,
                            u"确认成功!是否打印?"_s,
                            u"该出库单"_s + number(b) + u"将确认出库,是否继续?"_s}));
    EXPECT_EQ(status(c), u"2"_s);
    EXPECT_EQ(status(b), u"1"_s);
    EXPECT_EQ(status(a), u"1"_s);
    EXPECT_EQ(w->documentGrid()->gridModel()->rowCount(), 3); // not read again

    scripted().clear();
    click(w, u"TBtnRefresh"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 2);
    select(w->documentGrid(), {0, 1});
    scripted().answer({true, false, true, false});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(status(b), u"2"_s);
    EXPECT_EQ(status(a), u"2"_s);
    EXPECT_EQ(w->documentGrid()->gridModel()->rowCount(), 0);
    EXPECT_EQ(stock(syringes), u"70|35.00"_s);
    EXPECT_EQ(stock(gauze), u"88|105.60"_s);
    // 领用 to 内科: both syringe lines; the gauze is charged by 内科 itself; the sale to 外科
    // is no issue for its ledger.
    EXPECT_EQ(checkRows(u"select KSBMBH, WZID00, CRKSL0, RCKLX0 from WZ_KSRCMX order by RCKMXH"_s),
              (QStringList {u"201|1|20|1"_s, u"201|1|10|1"_s}));
}

// With the receipt by storerooms switched on, an issue to another storeroom confirmed
// here is received there: a confirmed receipt document of that storeroom, its stock in
// that storeroom's batches.
TEST_F(StockOutFlowWindowTest, IssueToAStoreroomReceivedThere)
{
    setParam(u"WZ_WZCKSFZJQLCKKC"_s, u"Y"_s);
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong doc = outDoc(u"25"_s, kOtherStore, {{syringes, u"4"_s}});

    auto *w = open<TfrmWZ_WZCKQR>(u"frmWZ_WZCKQR"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 1);
    select(w->documentGrid(), {0});
    scripted().answer({true, false});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList());
    EXPECT_EQ(status(doc), u"2"_s);
    EXPECT_EQ(stock(syringes), u"6|3.00"_s);
    const QString in = checkValue(u"select RKRCID from WZ_CKRKGL where CKRCID = ?"_s, {doc});
    ASSERT_FALSE(in.isEmpty());
    EXPECT_EQ(checkValue(u"select RCKLB0 || ZTBZ00 || ' ' || KFBMBH || ' ' || FHBMBH"
                         " from WZ_RCK000 where RCKID0 = ?"_s,
                         {in.toLongLong()}),
              u"12 102 101"_s);
    EXPECT_EQ(batches(kOtherStore), QStringList {u"1|P001|0.5000|4|0.04|2.00|"_s});
}

// A document made from requisitions records itself on them; with the recipient check
// on, the ward's user must identify first, and cancelling stops the run unchanged.
TEST_F(StockOutFlowWindowTest, RequisitionLinkAndRecipientCheck)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const auto requisition = [&] {
        const qlonglong n = his().scalar(u"select nextval('SQ_WZ_QLD000_KSQLDH')"_s).toLongLong();
        his().exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH, QLZT00) values (?, '1',"
                   " 101, 201, '0')"_s,
                   {n});
        his().commit();
        return n;
    };
    const qlonglong r1 = requisition();
    const qlonglong r2 = requisition();
    const qlonglong doc = outDoc(u"21"_s, kWard, {{syringes, u"5"_s}}, kStore,
                                 u"("_s + QString::number(r1) + u","_s + QString::number(r2) + u")"_s);
    const qlonglong bad = outDoc(u"21"_s, kWard, {{syringes, u"5"_s}}, kStore, u"1 or 1=1"_s);

    setParam(u"WZ_QLDCKQRSFYZ"_s, u"Y"_s);
    auto *w = open<TfrmWZ_WZCKQR>(u"frmWZ_WZCKQR"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 2);
    scripted().onModal([](QDialog *d) {
        auto *check = qobject_cast<TfrmYF_UserCheck *>(d);
        EXPECT_NE(check, nullptr);
        check->BtnCancelClick();
        return check->result();
    });
    select(w->documentGrid(), {1});
    scripted().answer({true});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(scripted().count(Kind::Modal), 1);
    EXPECT_EQ(scripted().entries().last().caption, u"身份验证"_s);
    EXPECT_EQ(status(doc), u"1"_s);
    EXPECT_EQ(checkCount(u"WZ_QLD000"_s, u"RCKID0 is not null"_s), 0);

    resetMain();
    his().exec(u"update XT_XTCS00 set VALUE0 = 'N' where NAME00 = 'WZ_QLDCKQRSFYZ'"_s);
    his().commit();
    w = open<TfrmWZ_WZCKQR>(u"frmWZ_WZCKQR"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 2);
    scripted().clear();
    select(w->documentGrid(), {1});
    scripted().answer({true, false});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(status(doc), u"2"_s) << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(checkRows(u"select KSQLDH, RCKID0 from WZ_QLD000 order by KSQLDH"_s),
              (QStringList {QString::number(r1) + u"|"_s + QString::number(doc),
                            QString::number(r2) + u"|"_s + QString::number(doc)}));

    // Requisition numbers that are not numbers are refused, nothing of the document changes.
    scripted().clear();
    select(w->documentGrid(), {0});
    scripted().answer({true});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList {u"单据的请领单号[1 or 1=1]无效！"_s});
    EXPECT_EQ(status(bad), u"1"_s);
    EXPECT_EQ(stock(syringes), u"95|47.50"_s);
}

// 作废 voids the current document after its question; one from a department's return
// ("退库" in the remark) is left alone; one confirmed elsewhere meanwhile is reported.
TEST_F(StockOutFlowWindowTest, VoidAndModify)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong returned = outDoc(u"21"_s, kWard, {{syringes, u"1"_s}});
    his().exec(u"update WZ_RCK000 set BZ0000 = '内科退库' where RCKID0 = ?"_s, {returned});
    his().commit();
    const qlonglong changed = outDoc(u"21"_s, kWard, {{syringes, u"2"_s}});
    const qlonglong plain = outDoc(u"21"_s, kWard, {{syringes, u"3"_s}});
    auto *w = open<TfrmWZ_WZCKQR>(u"frmWZ_WZCKQR"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 3);
    EXPECT_EQ(shown(w->documentGrid(), 2, u"BZ0000"_s).trimmed(), u"内科退库"_s);
    w->documentGrid()->setCurrentIndex(w->documentGrid()->gridModel()->index(2, 0));
    click(w, u"TBtnDelete"_s);
    EXPECT_TRUE(scripted().entries().isEmpty());
    EXPECT_EQ(status(returned), u"1"_s);

    // Confirmed on another workstation meanwhile.
    ASSERT_EQ(shown(w->documentGrid(), 1, u"RCKDH0"_s), number(changed));
    w->documentGrid()->setCurrentIndex(w->documentGrid()->gridModel()->index(1, 0));
    check().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {changed});
    scripted().answer({true});
    click(w, u"TBtnDelete"_s);
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList {u"单据已被其他用户修改，请刷新后重试！"_s});
    EXPECT_EQ(status(changed), u"2"_s);

    scripted().clear();
    w->documentGrid()->setCurrentIndex(w->documentGrid()->gridModel()->index(0, 0));
    scripted().answer({true});
    click(w, u"TBtnDelete"_s);
    EXPECT_EQ(texts(Kind::Question),
              QStringList {u"该出库单["_s + number(plain) + u"]将作废,是否继续?"_s});
    EXPECT_EQ(texts(Kind::Plain), QStringList {u"出库单作废成功！"_s});
    EXPECT_EQ(status(plain), u"4"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(stock(syringes), u"98|49.00"_s);

    // 修改 hands the document to the input window, in modify state, and closes.
    const qlonglong other = outDoc(u"21"_s, 202, {{syringes, u"3"_s}});
    click(w, u"TBtnRefresh"_s);
    ASSERT_EQ(shown(w->documentGrid(), 0, u"RCKDH0"_s), number(other));
    click(w, u"TBtnModify"_s);
    QApplication::processEvents();
    EXPECT_EQ(m_main->childForm(u"frmWZ_WZCKQR"_s), nullptr);
    m_input = qobject_cast<TfrmWZ_WZCKSR *>(m_main->childForm(u"frmWZ_WZCKSR"_s));
    ASSERT_NE(m_input, nullptr);
    EXPECT_EQ(m_input->currentDocument(), QString::number(other));
    EXPECT_EQ(m_input->editState(), StockOutEditState::Modify);
    EXPECT_EQ(handOff().CkEditMode, QString());
}

// Site "1": opening the confirmation voids the storeroom's entered out-documents made in
// another month (of any year, transfers too); this month's stay.
TEST_F(StockOutFlowWindowTest, Site1VoidsOtherMonths)
{
    setParam(u"WZ_YYGXH"_s, u"1"_s);
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong now = outDoc(u"21"_s, kWard, {{syringes, u"1"_s}});
    const qlonglong lastYear = outDoc(u"21"_s, kWard, {{syringes, u"1"_s}});
    const qlonglong transfer = outDoc(u"36"_s, kOtherStore, {{syringes, u"1"_s}});
    const qlonglong elsewhere = outDoc(u"21"_s, kWard, {{syringes, u"1"_s}}, kOtherStore);
    his().exec(u"update WZ_RCK000 set KDRQ00 = to_char(clock_timestamp() - interval '1 year',"
               " 'YYYYMMDD') where RCKID0 in (?, ?, ?)"_s,
               {lastYear, transfer, elsewhere});
    his().commit();
    auto *w = open<TfrmWZ_WZCKQR>(u"frmWZ_WZCKQR"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(status(now), u"1"_s);
    EXPECT_EQ(status(lastYear), u"4"_s);
    EXPECT_EQ(status(transfer), u"4"_s);
    EXPECT_EQ(status(elsewhere), u"1"_s);
    EXPECT_EQ(stock(syringes), u"100|50.00"_s);
}

// The audit window lists confirmed documents, narrowed by a number typed; auditing
// stamps them '3' one by one after each question.
TEST_F(StockOutFlowWindowTest, Audited)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong a = outDoc(u"21"_s, kWard, {{syringes, u"1"_s}});
    const qlonglong b = outDoc(u"21"_s, 202, {{syringes, u"2"_s}});
    const qlonglong entered = outDoc(u"21"_s, kWard, {{syringes, u"3"_s}});
    ASSERT_EQ(confirm(a), QString());
    ASSERT_EQ(confirm(b), QString());

    auto *w = open<TfrmWZ_WZCKSH>(u"frmWZ_WZCKSH"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"出库单审核"_s);
    EXPECT_EQ(w->receiverBox()->currentText(), u"所有科室"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 2);
    auto *numberBox = child<QLineEdit>(w, u"EdtRCKDH0"_s);
    numberBox->setFocus();
    numberBox->setText(number(a));
    enter();
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 1);
    numberBox->clear();
    enter();
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 2);

    select(w->documentGrid(), {0, 1});
    scripted().answer({true, false, true, false});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::Question),
              (QStringList {u"该出库单"_s + number(b) + u"将审核正确,是否继续?"_s,
                            u"审核成功!是否打印?"_s,
                            u"该出库单"_s + number(a) + u"将审核正确,是否继续?"_s,
                            u"审核成功!是否打印?"_s}));
    EXPECT_EQ(status(a), u"3"_s);
    EXPECT_EQ(status(b), u"3"_s);
    EXPECT_EQ(status(entered), u"1"_s);
    EXPECT_EQ(checkValue(u"select SHJSR0 from WZ_RCK000 where RCKID0 = ?"_s, {a}), u"8801"_s);
    EXPECT_EQ(w->documentGrid()->gridModel()->rowCount(), 0);
    EXPECT_EQ(stock(syringes), u"97|48.50"_s);
}

// The query lists the lines confirmed in the dates with their status, by type,
// category, reversed and zero lines; its number footer counts documents.
TEST_F(StockOutFlowWindowTest, Query)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong catheters = batch(5, u"10"_s, u"80.00"_s);
    const qlonglong issue = outDoc(u"21"_s, kWard, {{syringes, u"4"_s}, {catheters, u"1"_s}});
    const qlonglong sale = outDoc(u"22"_s, 202, {{syringes, u"2"_s}});
    outDoc(u"21"_s, kWard, {{syringes, u"9"_s}}); // entered only: never listed
    ASSERT_EQ(confirm(issue), QString());
    ASSERT_EQ(confirm(sale), QString());
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '3' where RCKID0 = ?"_s, {sale});
    // A reversed line of the issue.
    his().exec(u"update WZ_RCKMX0 set CXBZ00 = 'C' where RCKID0 = ? and WZID00 = 5"_s, {issue});
    his().commit();

    auto *w = open<TfrmWZ_WZCKCX>(u"frmWZ_WZCKCX"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"消耗品出库查询"_s);
    WzDataGrid *grid = w->lineGrid();
    ASSERT_EQ(grid->gridModel()->rowCount(), 2);
    EXPECT_EQ(shown(grid, 0, u"RCKDH0"_s), number(sale));
    EXPECT_EQ(shown(grid, 0, u"ZTBZ00"_s), u"已审核"_s);
    EXPECT_EQ(shown(grid, 1, u"ZTBZ00"_s), u"已确认"_s);
    const int numbers = grid->logicalColumn(FindGridColumn(*grid, u"RCKDH0"_s));
    EXPECT_EQ(grid->gridModel()->footerText(numbers), u"2"_s);

    // 打印(T): the sheet shows the status as its name, the grid keeps its column.
    PrintSheet sheet;
    scripted().onModal([&](QDialog *dialog) {
        if (auto *print = qobject_cast<TfrmPrintGrid *>(dialog))
            sheet = print->sheet();
        return int(QDialog::Rejected);
    });
    click(w, u"ToolButton1"_s);
    EXPECT_EQ(sheet.text(1, 1), u"消耗品出库报表"_s);
    EXPECT_EQ(sheet.text(3, 1), u"出库状态"_s);
    EXPECT_EQ(sheet.text(4, 1), u"已审核"_s);
    EXPECT_EQ(sheet.text(5, 1), u"已确认"_s);
    EXPECT_EQ(grid->gridColumn(0).fieldName, u"ZTBZ00"_s);
    EXPECT_EQ(shown(grid, 0, u"ZTBZ00"_s), u"已审核"_s);

    child<QCheckBox>(w, u"ChkCxbz"_s)->click();
    QApplication::processEvents();
    ASSERT_EQ(grid->gridModel()->rowCount(), 3);
    EXPECT_EQ(grid->gridModel()->footerText(numbers), u"2"_s);

    auto *types = child<TExpandComboBox>(w, u"ECmbRKLX"_s);
    EXPECT_EQ(types->findText(u"调拨出库"_s), -1);
    types->setCurrentIndex(types->findText(u"销售出库"_s));
    click(w, u"BtnRefresh"_s);
    ASSERT_EQ(grid->gridModel()->rowCount(), 1);
    types->setCurrentIndex(0);

    auto *level1 = child<TExpandComboBox>(w, u"ECmb_WZSX"_s);
    level1->setCurrentIndex(level1->findText(u"医用耗材"_s));
    click(w, u"BtnRefresh"_s);
    ASSERT_EQ(grid->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(grid, 0, u"WZDMBM"_s), u"2010000001"_s);

    // Dates swapped give the same lines; tomorrow nothing was confirmed.
    level1->setCurrentIndex(0);
    auto *start = child<QDateEdit>(w, u"StartDate"_s);
    auto *end = child<QDateEdit>(w, u"EndDate"_s);
    start->setDate(end->date().addDays(1));
    click(w, u"BtnRefresh"_s);
    EXPECT_EQ(grid->gridModel()->rowCount(), 3);
    end->setDate(start->date());
    click(w, u"BtnRefresh"_s);
    EXPECT_EQ(grid->gridModel()->rowCount(), 0);
    EXPECT_EQ(grid->gridModel()->footerText(numbers), u"0"_s);
}

// A long list shows its first page and reads the rest as the grid scrolls; its counts
// and sums wait for the last row, and the print and the filter read every row first.
TEST_F(StockOutFlowWindowTest, QueryReadsLongListsByPages)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong catheters = batch(5, u"10"_s, u"80.00"_s);
    QStringList numbers;
    for (int i = 0; i < 4; ++i) {
        const qlonglong doc = outDoc(u"21"_s, kWard, {{syringes, u"2"_s}, {catheters, u"1"_s}});
        ASSERT_EQ(confirm(doc), QString());
    }
    auto *w = open<TfrmWZ_WZCKCX>(u"frmWZ_WZCKCX"_s);
    ASSERT_NE(w, nullptr);
    WzDataGrid *grid = w->lineGrid();
    WzGridModel *model = grid->gridModel();
    ASSERT_EQ(model->rowCount(), 8);
    const int numberColumn = grid->logicalColumn(FindGridColumn(*grid, u"RCKDH0"_s));
    const int amountColumn = grid->logicalColumn(FindGridColumn(*grid, u"ZJE000"_s));
    const int typeColumn = grid->logicalColumn(FindGridColumn(*grid, u"RCKBMC"_s));
    const QString amount = model->footerText(amountColumn);
    EXPECT_EQ(model->footerText(numberColumn), u"4"_s);
    EXPECT_EQ(model->footerText(typeColumn), u"8"_s);
    QStringList whole;
    for (int r = 0; r < 8; ++r)
        whole << shown(grid, r, u"RCKDH0"_s) + shown(grid, r, u"WZMC00"_s);

    // Pages of three lines: a document's two lines fall on two pages. (The handlers are
    // called directly: between events the grid asks for more rows while it has room.)
    w->lineModel()->setReadAhead(false);
    w->lineModel()->setPageRows(3, 3);
    w->BtnRefreshClick();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->footerText(numberColumn), QString());
    EXPECT_EQ(model->footerText(amountColumn), QString());
    EXPECT_EQ(model->footerText(typeColumn), QString());
    ASSERT_TRUE(model->canFetchMore({}));
    model->fetchMore({});
    EXPECT_EQ(model->rowCount(), 6);
    // The grid, with room for more rows, reads the rest.
    for (int i = 0; i < 20 && model->canFetchMore({}); ++i)
        QApplication::processEvents();
    ASSERT_EQ(model->rowCount(), 8);
    QStringList paged;
    for (int r = 0; r < 8; ++r)
        paged << shown(grid, r, u"RCKDH0"_s) + shown(grid, r, u"WZMC00"_s);
    EXPECT_EQ(paged, whole);
    EXPECT_EQ(model->footerText(numberColumn), u"4"_s);
    EXPECT_EQ(model->footerText(amountColumn), amount);
    EXPECT_EQ(model->footerText(typeColumn), u"8"_s);

    // 打印(T) from the first page prints every line.
    w->BtnRefreshClick();
    ASSERT_EQ(model->rowCount(), 3);
    PrintSheet sheet;
    scripted().onModal([&](QDialog *dialog) {
        if (auto *print = qobject_cast<TfrmPrintGrid *>(dialog))
            sheet = print->sheet();
        return int(QDialog::Rejected);
    });
    w->ToolButton1Click();
    EXPECT_EQ(model->rowCount(), 8);
    EXPECT_EQ(sheet.text(4 + 7, 1), u"已确认"_s);
    EXPECT_EQ(model->footerText(amountColumn), amount);

    // 查找's filter looks at every line too.
    w->BtnRefreshClick();
    ASSERT_EQ(model->rowCount(), 3);
    FilterCondition byNumber;
    byNumber.fieldName = u"RCKDH0"_s;
    byNumber.low = shown(grid, 2, u"RCKDH0"_s);
    model->addFilterCondition(byNumber);
    EXPECT_EQ(model->rowCount(), 2);
    model->clearFilter();
    EXPECT_EQ(model->rowCount(), 8);

    // Left alone, the list reads the rest by itself.
    w->lineModel()->setReadAhead(true);
    w->BtnRefreshClick();
    ASSERT_EQ(model->rowCount(), 3);
    w->lineGrid()->hide();
    for (int i = 0; i < 10 && model->rowCount() < 8; ++i)
        QApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 8);
    EXPECT_EQ(model->footerText(numberColumn), u"4"_s);
}

} // namespace

namespace {

// The confirmation and the audit window open on their first document, chosen: 确认 and
// 审核 act on it without a click on the list.
TEST_F(StockOutFlowWindowTest, FirstDocumentChosenWithoutAClick)
{
    struct Case
    {
        QString window;
        QString toStatus;
        QString question;
    };
    const QList<Case> cases {{u"frmWZ_WZCKQR"_s, u"2"_s, u"将确认出库,是否继续?"_s},
                             {u"frmWZ_WZCKSH"_s, u"3"_s, u"将审核正确,是否继续?"_s}};
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong doc = outDoc(u"21"_s, kWard, {{syringes, u"4"_s}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window.toStdString());
        auto *w = c.window == u"frmWZ_WZCKQR"_s
                      ? static_cast<OutDocumentListWindow *>(open<TfrmWZ_WZCKQR>(c.window))
                      : static_cast<OutDocumentListWindow *>(open<TfrmWZ_WZCKSH>(c.window));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 1);
        scripted().clear();
        scripted().answer({true, false});
        click(w, u"TBtnConfirm"_s);
        EXPECT_EQ(texts(Kind::Question),
                  (QStringList {u"该出库单"_s + number(doc) + c.question,
                                c.toStatus == u"2"_s ? u"确认成功!是否打印?"_s
                                                     : u"审核成功!是否打印?"_s}));
        EXPECT_EQ(status(doc), c.toStatus);
        w->close();
    }
    EXPECT_EQ(stock(syringes), u"96|48.00"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

} // namespace
