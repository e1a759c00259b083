// The price adjustment confirmation window inside the main window, driven as the
// storeroom clerk selects and clicks.
#include "PriceAdjustData.h"

#include "pricing/PriceAdjustLineModel.h"
#include "pricing/TFrmWZ_WZPCTJ.h"
#include "pricing/TfrmWZ_PCTJCX.h"
#include "pricing/TfrmWZ_PCTJQR.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class PriceAdjustConfirmWindowTest : public PriceAdjustWindowTest
{
protected:
    void registerWindows(WindowRegistry &registry) override { registerPricingWindows(registry); }

    void select(TfrmWZ_PCTJQR *w, std::initializer_list<int> rows)
    {
        WzDataGrid *list = w->listGrid();
        list->clearSelection();
        for (const int r : rows)
            list->selectionModel()->select(list->gridModel()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// The open adjustments with the lines of the current one and their totals; a click
// that one of three refuses confirms none; then all three at once, and the print.
TEST_F(PriceAdjustConfirmWindowTest, ConfirmsTheSelectedAdjustmentsTogether)
{
    const qlonglong b1 = gauzeBatch(u"A1"_s);
    const qlonglong b2 = gauzeBatch(u"A2"_s);
    const qlonglong b3 = gauzeBatch(u"A3"_s);
    const qlonglong a1 = adjustment({line(b1, u"12"_s, u"1.5"_s, u"0.25"_s)});
    const qlonglong a2 = adjustment({line(b2, u"11"_s, u"2"_s)});
    const qlonglong a3 = adjustment({line(b3, u"13"_s, u"2"_s)});

    auto *w = open<TfrmWZ_PCTJQR>(u"frmWZ_PCTJQR"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"调价单确认"_s);
    EXPECT_EQ(w->startDate()->date(), w->endDate()->date().addDays(-7));
    ASSERT_EQ(w->listGrid()->gridModel()->rowCount(), 3);
    EXPECT_EQ(shown(w->listGrid(), 0, u"DJRXM0"_s), u"库房甲"_s);
    ASSERT_EQ(w->lineGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(w->lineGrid(), 0, u"LSZJE0"_s), u"75.00"_s);
    EXPECT_EQ(shown(w->lineGrid(), 0, u"XCGZJE"_s), u"36.00"_s);
    EXPECT_EQ(shown(w->lineGrid(), 0, u"CGJCJ0"_s), u"2.00"_s);

    // Nothing selected: the list is only read again.
    scripted().answer({true});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(state(a1), u"0"_s);

    // The second is confirmed elsewhere meanwhile: none of the three is.
    ASSERT_EQ(confirmAll({a2}).outcome, PriceAdjustConfirmResult::Outcome::Confirmed);
    scripted().clear();
    select(w, {0, 1, 2});
    scripted().answer({true});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().caption, u"确认出错"_s);
    EXPECT_EQ(state(a1), u"0"_s);
    EXPECT_EQ(state(a3), u"0"_s);
    EXPECT_EQ(stock(b1), u"30|30.00"_s);

    click(w, u"TBtnRefresh"_s);
    ASSERT_EQ(w->listGrid()->gridModel()->rowCount(), 2);
    scripted().clear();
    select(w, {1, 0});
    scripted().answer({true, false}); // confirm: yes; print: no
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"确认成功！"_s});
    EXPECT_EQ(texts(Kind::Question), (QStringList {u"是否确认所选单据？"_s, u"是否打印？"_s}));
    EXPECT_EQ(state(a1), u"1"_s);
    EXPECT_EQ(state(a3), u"1"_s);
    EXPECT_EQ(stock(b1), u"30|36.00"_s);
    EXPECT_EQ(stock(b3), u"30|39.00"_s);
    EXPECT_EQ(w->listGrid()->gridModel()->rowCount(), 0);
    EXPECT_TRUE(LedgerHolds(check()));
}

// The query lists each line of the confirmed adjustments once, never an open one;
// two lines of one adjustment selected print it once.
TEST_F(PriceAdjustConfirmWindowTest, QueryListsConfirmedLinesOnce)
{
    const qlonglong b1 = gauzeBatch(u"Q1"_s);
    const qlonglong b2 = gauzeBatch(u"Q2"_s);
    const qlonglong b3 = gauzeBatch(u"Q3"_s);
    const qlonglong two = adjustment({line(b1, u"12"_s, u"1.5"_s), line(b2, u"12"_s, u"1.5"_s)});
    const qlonglong one = adjustment({line(b3, u"11"_s, u"2"_s)});
    adjustment({line(b3, u"15"_s, u"2"_s)}); // stays open
    ASSERT_EQ(confirmAll({two, one}).outcome, PriceAdjustConfirmResult::Outcome::Confirmed);

    auto *w = open<TfrmWZ_PCTJCX>(u"frmWZ_PCTJCX"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"调价单查询"_s);
    ASSERT_EQ(w->grid()->gridModel()->rowCount(), 3);
    EXPECT_EQ(shown(w->grid(), 0, u"ZTBZ00"_s), u"已确认"_s);
    QStringList ids;
    for (int r = 0; r < 3; ++r)
        ids << shown(w->grid(), r, u"TJLSH0"_s);
    EXPECT_EQ(ids.count(QString::number(two)), 2);
    EXPECT_EQ(ids.count(QString::number(one)), 1);
    WzDataGrid *grid = w->grid();
    grid->clearSelection();
    for (int r = 0; r < 3; ++r)
        if (ids[r] == QString::number(two))
            grid->selectionModel()->select(grid->gridModel()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(w->selectedAdjustments(), QString::number(two));

    // A reversed range is read as its swapped range.
    const QDate today = w->endDate()->date();
    w->startDate()->setDate(today);
    w->endDate()->setDate(today.addDays(-3));
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 3);
}

// The input: with no open adjustment the number box shows "0" and 下一单 finds nothing;
// a new adjustment is saved from its lines; the window shows the newest open one and
// moves between them; a save over an adjustment confirmed meanwhile is refused.
TEST_F(PriceAdjustConfirmWindowTest, InputSavesAndMovesBetweenOpenAdjustments)
{
    auto *w = open<TFrmWZ_WZPCTJ>(u"frmWZ_WZPCTJ"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"物资批次调价"_s);
    EXPECT_EQ(w->numberBox()->text(), u"0"_s);
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 0);
    click(w, u"TBtnNext"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"没有相关的记录！"_s});

    const qlonglong b1 = gauzeBatch(u"I1"_s);
    const qlonglong b2 = gauzeBatch(u"I2"_s);
    click(w, u"TBtnAdd"_s);
    EXPECT_EQ(w->editState(), TFrmWZ_WZPCTJ::EditState::Add);
    PriceAdjustLine picked = line(b1, u"10.00"_s, u"2.5"_s);
    picked.XBZDJ0 = picked.BZDJ00;
    picked.XCKLSJ = u"2.5"_s;
    w->lineModel()->setLines({picked});
    const auto cell = [&](const QString &field) {
        return w->lineModel()->index(0, int(PriceAdjustLineModel::fields().indexOf(field)));
    };
    EXPECT_TRUE(w->lineModel()->setData(cell(u"XBZDJ0"_s), u"12"_s));
    EXPECT_TRUE(w->lineModel()->setData(cell(u"XCKLSJ"_s), u"1.5"_s));
    EXPECT_FALSE(w->lineModel()->setData(cell(u"XCKLSJ"_s), u"abc"_s));
    EXPECT_EQ(w->lineModel()->data(cell(u"XWZJCL"_s)).toString(), u"0.25"_s);
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(w->editState(), TFrmWZ_WZPCTJ::EditState::Browse);
    const QString first = checkValue(u"select max(TJLSH0) from WZ_PCTJ00"_s);
    EXPECT_EQ(w->numberBox()->text(), first);
    EXPECT_EQ(checkValue(u"select trim_scale(XBZDJ0) || '|' || trim_scale(XCKLSJ) || '|'"
                         " || trim_scale(WZJCL0) from WZ_PCTJMX where TJLSH0 = ?"_s,
                         {first}),
              u"12|1.5|0.25"_s);

    const qlonglong second = adjustment({line(b2, u"11"_s, u"2"_s)});
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(w->numberBox()->text(), first); // the shown one, while open
    scripted().clear();
    click(w, u"TBtnNext"_s);
    EXPECT_EQ(w->numberBox()->text(), QString::number(second));
    click(w, u"TBtnNext"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"已经是最后一条记录！"_s});
    click(w, u"TBtnPrior"_s);
    EXPECT_EQ(w->numberBox()->text(), first);

    // Modified while another workstation confirms it: the save changes nothing.
    click(w, u"TBtnEdit"_s);
    ASSERT_EQ(w->editState(), TFrmWZ_WZPCTJ::EditState::Modify);
    ASSERT_EQ(confirmAll({first.toLongLong()}).outcome, PriceAdjustConfirmResult::Outcome::Confirmed);
    EXPECT_TRUE(w->lineModel()->setData(cell(u"XBZDJ0"_s), u"13"_s));
    scripted().clear();
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().caption, u"保存错误！"_s);
    EXPECT_EQ(scripted().last().text, u"单据已被其他用户修改，请刷新后重试！"_s);
    EXPECT_EQ(checkValue(u"select trim_scale(XBZDJ0) from WZ_PCTJMX where TJLSH0 = ?"_s, {first}),
              u"12"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// The input as the clerk types: a space on the name cell opens the storeroom's batches,
// Enter takes one; the new package price and retail price typed, the markup, the
// retail total and the stored unit prices follow.
TEST_F(PriceAdjustConfirmWindowTest, InputPicksABatchAndTakesTypedPrices)
{
    const qlonglong b = gauzeBatch(u"K1"_s);
    auto *w = open<TFrmWZ_WZPCTJ>(u"frmWZ_WZPCTJ"_s);
    ASSERT_NE(w, nullptr);
    click(w, u"TBtnAdd"_s);
    w->grid()->setFocus();
    ASSERT_EQ(w->grid()->columnFieldName(w->grid()->selectedGridColumn()), u"WZMC00"_s);
    type(u"yytz"_s);
    enter();
    const auto value = [&](const QString &field) {
        return w->lineModel()
            ->data(w->lineModel()->index(0, int(PriceAdjustLineModel::fields().indexOf(field))))
            .toString();
    };
    EXPECT_EQ(value(u"KCID00"_s), QString::number(b));
    EXPECT_EQ(value(u"LSZJE0"_s), u"75.00"_s);
    enter(); // on to the new package price
    ASSERT_EQ(w->grid()->columnFieldName(w->grid()->selectedGridColumn()), u"XBZDJ0"_s);
    type(u"12"_s);
    enter();
    type(u"1.5"_s);
    enter();
    EXPECT_EQ(value(u"XWZJCL"_s), u"0.25"_s);
    EXPECT_EQ(value(u"XLSZJE"_s), u"45.00"_s);
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(w->editState(), TFrmWZ_WZPCTJ::EditState::Browse)
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(checkValue(u"select concat_ws('|', KCID00, trim_scale(XBZDJ0), trim_scale(XCKLSJ),"
                         " trim_scale(WZJCL0), trim_scale(XCGJ00), trim_scale(XCKPFJ))"
                         " from WZ_PCTJMX"_s),
              u"%1|12|1.5|0.25|1.2|1.2"_s.arg(b));
    EXPECT_TRUE(LedgerHolds(check()));
}

} // namespace
