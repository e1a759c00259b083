// The price adjustment confirmation window inside the main window, driven as the
// storeroom clerk selects and clicks.
#include "PriceAdjustData.h"

#include "pricing/TfrmWZ_PCTJQR.h"

#include <QDateEdit>
#include <QItemSelectionModel>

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

} // namespace
