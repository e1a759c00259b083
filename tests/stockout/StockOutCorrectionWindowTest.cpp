// "出库单更正" and "出库单修改" inside the main window, opened by their names as the menus
// open them, driven as the storeroom clerk picks and types.
#include "StockOutWindows.h"

#include "documents/DocumentReversal.h"
#include "documents/EditableQueryModel.h"
#include "stockout/TfrmWZ_WZCKTC.h"
#include "stockout/TfrmWZ_WZCKXG.h"

#include <QCheckBox>
#include <QColor>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class StockOutCorrectionWindowTest : public StockOutWindowTest
{
protected:
    qlonglong audited(const QList<QPair<qlonglong, QString>> &lines)
    {
        const qlonglong doc = outDoc(u"21"_s, 202, lines);
        EXPECT_EQ(confirm(doc), QString());
        StockOutWorkflow(*m_dm).audit(doc, kStore, kClerk);
        return doc;
    }

    static void pickLines(WzDataGrid *grid, const QList<int> &rows)
    {
        grid->selectionModel()->clearSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->gridModel()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    static int rows(WzDataGrid *grid) { return grid->gridModel()->rowCount(); }
};

// An audited stock-out of 4 and 6 from batches of 10 and 15: both lines reversed into a
// reversal document, the original corrected, the batches full again.
TEST_F(StockOutCorrectionWindowTest, ReversesAnAuditedStockOut)
{
    const qlonglong b1 = batch(5, u"10"_s, u"80.00"_s, u"C1"_s);
    const qlonglong b2 = batch(5, u"15"_s, u"120.00"_s, u"C2"_s);
    const qlonglong doc = audited({{b1, u"4"_s}, {b2, u"6"_s}});
    auto *w = open<TfrmWZ_WZCKTC>(u"frmWZ_WZCKTC"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"出库单更正"_s);
    EXPECT_EQ(rows(w->documentGrid()), 0); // empty until 刷新
    click(w, u"TBtnRefresh"_s);
    ASSERT_EQ(rows(w->documentGrid()), 1);
    EXPECT_EQ(shown(w->documentGrid(), 0, u"SHBMMC"_s).trimmed(), u"外科"_s);
    ASSERT_EQ(rows(w->lineGrid()), 2);

    scripted().clear();
    click(w, u"TBtnConfirm"_s);
    EXPECT_TRUE(scripted().shown(Kind::Information, u"库存物资管理子系统"_s,
                                 u"请先选择需要冲销的出库批次,再做冲销操作."_s))
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(status(doc), u"3"_s);

    pickLines(w->lineGrid(), {0, 1});
    scripted().clear();
    scripted().answer({false}); // no print
    click(w, u"TBtnConfirm"_s);
    EXPECT_TRUE(scripted().shown(Kind::Information, u"库存物资管理子系统"_s, u"冲销成功."_s))
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted().shown(Kind::Question, u"询问"_s, u"是否打印冲销单?"_s));

    EXPECT_EQ(status(doc), u"5"_s);
    const qlonglong reversal
        = checkValue(u"select RCKID0 from WZ_RCK000 where GZKID0 = ?"_s, {doc}).toLongLong();
    EXPECT_EQ(status(reversal), u"3"_s);
    EXPECT_EQ(checkRows(u"select CRKSL0, CXBZ00 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                        {reversal}),
              (QStringList {u"-4|F"_s, u"-6|F"_s}));
    EXPECT_EQ(checkRows(u"select CXBZ00 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s, {doc}),
              (QStringList {u"F"_s, u"F"_s}));
    EXPECT_EQ(stock(b1), u"10|80.00"_s);
    EXPECT_EQ(stock(b2), u"15|120.00"_s);

    // The list was read again: the corrected document left it, the reversal document is
    // there in red with its red lines.
    ASSERT_EQ(rows(w->documentGrid()), 1);
    const QModelIndex first = w->documentGrid()->gridModel()->index(0, 0);
    EXPECT_EQ(first.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    w->documentGrid()->setCurrentIndex(first);
    QApplication::processEvents();
    ASSERT_EQ(rows(w->lineGrid()), 2);
    EXPECT_EQ(w->lineGrid()->gridModel()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));

    // The reversal document is not reversed in its turn, and the corrected document's
    // lines are not reversed a second time: both refused, nothing changed.
    pickLines(w->lineGrid(), {0});
    scripted().clear();
    click(w, u"TBtnConfirm"_s);
    ASSERT_EQ(scripted().count(Kind::ErrorDialog), 1)
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(scripted().last().caption, u"错误"_s);
    EXPECT_TRUE(scripted().last().text.contains(u"是冲销单，不能再冲销"_s))
        << scripted().last().text.toStdString();
    const QString firstLine
        = checkValue(u"select min(RCKMXH) from WZ_RCKMX0 where RCKID0 = ?"_s, {doc});
    try {
        ReverseDocumentLines(*m_dm, ReversalProcedure::Stock, doc, firstLine + u'*', kClerk,
                             kStore);
        ADD_FAILURE() << "reversed twice";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(u"已更正"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(stock(b1), u"10|80.00"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCK000 where GZKID0 is not null"_s), u"1"_s);
}

// A typed number narrows the list (Enter refreshes), the check box to documents made
// from requisitions; Alt+1 and Alt+2 reach the dates.
TEST_F(StockOutCorrectionWindowTest, NumberAndRequisitionFilters)
{
    const qlonglong b = batch(5, u"20"_s, u"160.00"_s);
    const qlonglong a = audited({{b, u"1"_s}});
    const qlonglong c = audited({{b, u"2"_s}});
    auto *w = open<TfrmWZ_WZCKTC>(u"frmWZ_WZCKTC"_s);
    ASSERT_NE(w, nullptr);
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(rows(w->documentGrid()), 2);
    w->numberEdit()->setFocus();
    w->numberEdit()->setText(
        checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {a}));
    QTest::keyClick(w->numberEdit(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(rows(w->documentGrid()), 1);
    EXPECT_EQ(shown(w->documentGrid(), 0, u"RCKDH0"_s),
              checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {a}));

    w->numberEdit()->clear();
    w->requisitionUndoBox()->click();
    QApplication::processEvents();
    EXPECT_EQ(rows(w->documentGrid()), 0);
    w->requisitionUndoBox()->click();
    QApplication::processEvents();
    EXPECT_EQ(rows(w->documentGrid()), 2);
    EXPECT_EQ(shown(w->documentGrid(), 0, u"RCKDH0"_s),
              checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {c}));

    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w->documentGrid(), Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->startDate());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->endDate());
}

// The type and a quantity in one run: the type is saved and reported first, then the
// question for the lines; the batch, the line and the list follow.
TEST_F(StockOutCorrectionWindowTest, ModifiesTypeAndQuantity)
{
    const qlonglong b = batch(5, u"20"_s, u"160.00"_s, u"M1"_s);
    const qlonglong doc = outDoc(u"21"_s, 202, {{b, u"10"_s}});
    ASSERT_EQ(confirm(doc), QString());
    const QString number
        = checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {doc});
    auto *w = open<TfrmWZ_WZCKXG>(u"frmWZ_WZCKXG"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"出库单修改"_s);
    click(w, u"TBtnRefresh"_s);
    ASSERT_EQ(rows(w->documentGrid()), 1);
    EXPECT_EQ(shown(w->documentGrid(), 0, u"ZTBZMC"_s), u"已确认"_s);
    EXPECT_EQ(shown(w->documentGrid(), 0, u"RCKLX0"_s), u"领用"_s);
    ASSERT_EQ(rows(w->lineGrid()), 1);

    // Not a number, or an issue turned negative: refused at the cell.
    scripted().clear();
    EXPECT_FALSE(w->lineRows()->setText(0, u"CXSL00"_s, u"abc"_s));
    EXPECT_FALSE(w->lineRows()->setText(0, u"CXSL00"_s, u"-1"_s));
    EXPECT_EQ(texts(Kind::Warning), (QStringList {u"修改数量无效！"_s, u"修改数量无效！"_s}));
    EXPECT_FALSE(w->linesChanged());

    ASSERT_TRUE(w->documents()->setText(0, u"RCKLX0"_s, u"25"_s));
    ASSERT_TRUE(w->lineRows()->setText(0, u"CXSL00"_s, u"6.5"_s));
    EXPECT_EQ(w->lineRows()->text(0, u"ZJE000"_s), u"52.00"_s);
    EXPECT_TRUE(w->typeChanged());
    EXPECT_TRUE(w->linesChanged());
    scripted().clear();
    scripted().answer({true});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(
        scripted().texts(),
        (QStringList {u"修改入库类型成功!"_s,
                      u"该出库单"_s + number + u"将修改，并修改库存,是否继续?"_s, u"修改成功!"_s}));
    EXPECT_FALSE(w->typeChanged());
    EXPECT_FALSE(w->linesChanged());
    EXPECT_EQ(checkValue(u"select RCKLX0 from WZ_RCK000 where RCKID0 = ?"_s, {doc}), u"25"_s);
    EXPECT_EQ(checkValue(u"select concat_ws('|', CRKSL0, ZJE000) from WZ_RCKMX0 where RCKID0 = ?"_s,
                         {doc}),
              u"6.5|52.00"_s);
    EXPECT_EQ(stock(b), u"13.5|108.00"_s);
    // The list was read again with what is stored now.
    ASSERT_EQ(rows(w->lineGrid()), 1);
    EXPECT_EQ(w->lineRows()->text(0, u"CRKSL0"_s), u"6.5"_s);

    // More than the batch holds: refused with the stock in the details, nothing changed,
    // the flag cleared.
    ASSERT_TRUE(w->lineRows()->setText(0, u"CXSL00"_s, u"30"_s));
    scripted().clear();
    scripted().answer({true});
    click(w, u"TBtnConfirm"_s);
    ASSERT_EQ(scripted().count(Kind::ErrorDialog), 1);
    EXPECT_EQ(scripted().last().text, u"数据出错,修改减少数量大于库存数."_s);
    EXPECT_TRUE(scripted().last().details.contains(u"库存13.5"_s))
        << scripted().last().details.toStdString();
    EXPECT_FALSE(w->linesChanged());
    EXPECT_EQ(stock(b), u"13.5|108.00"_s);

    // A type into a loss is refused; the flag is cleared and the lines are not asked for.
    ASSERT_TRUE(w->documents()->setText(0, u"RCKLX0"_s, u"27"_s));
    scripted().clear();
    click(w, u"TBtnConfirm"_s);
    ASSERT_EQ(scripted().count(Kind::ErrorDialog), 1);
    EXPECT_FALSE(w->typeChanged());
    EXPECT_EQ(checkValue(u"select RCKLX0 from WZ_RCK000 where RCKID0 = ?"_s, {doc}), u"25"_s);

    // Audited documents leave the list.
    StockOutWorkflow(*m_dm).audit(doc, kStore, kClerk);
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(rows(w->documentGrid()), 0);
}

} // namespace
