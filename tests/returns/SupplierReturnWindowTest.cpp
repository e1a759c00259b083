// The supplier return input inside the main window, driven as the storeroom clerk
// types, picks and clicks: goods of the storeroom's own batch go back to their supplier
// as a negative stock-in, confirmed through the stock-in confirmation right after saving.
#include "ReturnData.h"

#include "app/MainActions.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "documents/PackageLineRules.h"
#include "documents/StockInWorkflow.h"
#include "printing/TfrmPreview.h"
#include "returns/ReturnLineModel.h"
#include "returns/SupplierReturn.h"
#include "returns/TfrmWZ_WZTH.h"
#include "stockout/StockOutWindows.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class SupplierReturnWindowTest : public StockOutWindowTest
{
protected:
    static constexpr qlonglong kGauze = 3; // packages of 10 units

    void SetUp() override
    {
        StockOutWindowTest::SetUp();
        // The clerk is a buyer, so he is offered as the returner.
        his().exec(u"update BM_YGBM00 set YGXZ00 = '6' where YGBH00 = ?"_s, {kClerk});
        his().commit();
    }

    void registerWindows(WindowRegistry &registry) override { registerReturnWindows(registry); }

    TfrmWZ_WZTH *openInput()
    {
        m_window = open<TfrmWZ_WZTH>(u"frmwz_wzth"_s);
        return m_window;
    }
    WzDataGrid &grid() const { return *m_window->grid(); }
    QString currentField() const { return grid().columnFieldName(grid().selectedGridColumn()); }

    // 增加, the supplier picked by its code, Enter to 退货人 and on to the grid; then
    // the gauze batch picked by its initials, the packages and, when given, a retyped
    // package price.
    void enterReturn(const QString &packages, const QString &packagePrice = {})
    {
        click(m_window, u"TBtnAdd"_s);
        child<TInputEditBDE>(m_window, u"IEdtTKKS"_s)->setFocus();
        type(u"00001"_s);
        enter();
        enter();
        ASSERT_EQ(currentField(), u"WZMC00"_s);
        type(u"yytz"_s);
        enter();
        ASSERT_EQ(currentField(), u"BZSL00"_s);
        type(packages);
        enter();
        ASSERT_EQ(currentField(), u"CGJBZ0"_s);
        if (!packagePrice.isEmpty()) {
            type(packagePrice);
            enter();
        }
    }

    QString newest()
    {
        return checkValue(u"select coalesce(max(RCKID0)::text, '') from WZ_RCK000 where RCKLX0 = '02'"_s);
    }

    TfrmWZ_WZTH *m_window = nullptr;
};

// 2 packages of 10 at 25.00 from the storeroom's own batch, confirmed right after saving:
// stored negative at the batch's prices, the batch loses 20 units once; the stock-in
// confirmation then refuses the document. A package price retyped to 24.00 changes the
// amount and BZDJ00 only: the 20 units still leave the picked batch, at its cost.
TEST_F(SupplierReturnWindowTest, SavedAndConfirmedRightAway)
{
    setOption(u"WZ_SFTSQR"_s, u"Y"_s);
    struct Case
    {
        const char *what;
        QString typedPrice;
        QString line; // CRKSL0|ZJE000|BZDJ00|CGJ000|CKPFJ0|FHBMBH|CGYGBH
    };
    const Case cases[] = {
        {"batch price", {}, u"-20|-50.00|25|2.5|2.5|1|8801"_s},
        {"retyped price", u"24"_s, u"-20|-48.00|24|2.5|2.5|1|8801"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scripted().clear();
        const qlonglong b = receiveStock(his(), {kStore, kGauze, u"30"_s, u"75.00"_s, u"P001"_s,
                                                 u"25.00"_s});
        TfrmWZ_WZTH *w = openInput();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), u"物资退货"_s);
        EXPECT_TRUE(grid().isGridColumnVisible(FindGridColumn(grid(), u"FPH000"_s)));
        EXPECT_FALSE(grid().isGridColumnVisible(FindGridColumn(grid(), u"FPDWQK"_s)));
        EXPECT_FALSE(grid().isGridColumnVisible(FindGridColumn(grid(), u"CRKSL0"_s)));
        enterReturn(u"2"_s, c.typedPrice);
        EXPECT_EQ(child<QLineEdit>(w, u"IEdtFHBMBH"_s)->text(), u"1"_s);
        EXPECT_EQ(child<TExpandComboBox>(w, u"ECmbTKR"_s)->currentValue(), u"8801"_s);
        if (const QString dir = qEnvironmentVariable("WZ_SCREENSHOT_DIR"); !dir.isEmpty())
            m_main->grab().save(dir + u"/supplier-return.png"_s);

        scripted().answer({true, false}); // confirm, no print
        click(w, u"TBtnSave"_s);
        const QString doc = newest();
        ASSERT_FALSE(doc.isEmpty()) << scripted().texts().join(u'\n').toStdString();
        const qlonglong id = doc.toLongLong();
        const QString number = checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {id});
        EXPECT_EQ(texts(Kind::Information), QStringList {u"退库单[%1]保存成功！"_s.arg(number)});
        EXPECT_EQ(checkValue(u"select concat_ws('|', RCKLB0, ZTBZ00, trim(FHBMMC), SHBMBH) from WZ_RCK000"
                             " where RCKID0 = ?"_s,
                             {id}),
                  u"1|2|测试医药有限公司|101"_s);
        EXPECT_EQ(checkValue(u"select concat_ws('|', m.CRKSL0, m.ZJE000, trim_scale(m.BZDJ00),"
                             " trim_scale(m.CGJ000), trim_scale(m.CKPFJ0), h.FHBMBH, h.CGYGBH)"
                             " from WZ_RCKMX0 m join WZ_RCK000 h on h.RCKID0 = m.RCKID0"
                             " where m.RCKID0 = ?"_s,
                             {id}),
                  c.line);
        // Taken from the picked batch, once, at its cost: the 10 units left are worth 25.00.
        EXPECT_EQ(checkValue(u"select KCID00 || '|' || JZJE00 from WZ_RCKMX0 where RCKID0 = ?"_s, {id}),
                  u"%1|-50.00"_s.arg(b));
        EXPECT_EQ(checkValue(u"select KCZSL0 || '|' || KCZJE0 from WZ_KC0000 where KCID00 = ?"_s, {b}),
                  u"10|25.00"_s);
        EXPECT_EQ(w->editState(), ReturnEditState::Browse);
        EXPECT_TRUE(w->isClean());

        // The stock-in confirmation and a second posting refuse it; nothing moves.
        EXPECT_THROW(StockInWorkflow(*m_dm).confirmStockIn(id, kStore, kClerk), DbError);
        EXPECT_THROW(m_dm->postStockIn(id, 0, kClerk, kStore), DbError);
        his().rollback();
        EXPECT_EQ(checkValue(u"select KCZSL0 from WZ_KC0000 where KCID00 = ?"_s, {b}), u"10"_s);
        EXPECT_TRUE(LedgerHolds(check()));
        // The rest of the batch goes, so that the next round picks a batch of its own.
        EXPECT_EQ(confirm(outDoc(u"21"_s, kWard, {{b, u"10"_s}})), QString());
        resetMain();
    }
    EXPECT_TRUE(LedgerHolds(check()));
}

// Saved without confirming, the return stays entered: the window shows its quantities
// and amount as they were entered, and 修改 saves it again as it was, still negative.
TEST_F(SupplierReturnWindowTest, EnteredReturnShownAndSavedAgain)
{
    setOption(u"WZ_SFTSQR"_s, u"Y"_s);
    const qlonglong b = receiveStock(his(), {kStore, kGauze, u"30"_s, u"75.00"_s, u"P001"_s,
                                             u"25.00"_s});
    TfrmWZ_WZTH *w = openInput();
    ASSERT_NE(w, nullptr);
    enterReturn(u"2"_s);
    scripted().answer({false}); // not confirmed now
    click(w, u"TBtnSave"_s);
    const qlonglong id = newest().toLongLong();
    ASSERT_NE(id, 0);
    const QString stored = u"select concat_ws('|', h.ZTBZ00, m.CRKSL0, m.ZJE000, m.KCID00 is null)"
                           " from WZ_RCKMX0 m join WZ_RCK000 h on h.RCKID0 = m.RCKID0"
                           " where m.RCKID0 = ?"_s;
    EXPECT_EQ(checkValue(stored, {id}), u"1|-20|-50.00|t"_s);
    EXPECT_EQ(w->currentDocument(), QString::number(id));
    EXPECT_EQ(w->lineModel()->value(0, RtField::BZSL00), u"2"_s);
    EXPECT_EQ(w->lineModel()->value(0, RtField::ZJE000), u"50.00"_s);

    click(w, u"ToolButton1"_s);
    ASSERT_EQ(w->editState(), ReturnEditState::Modify);
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(w->editState(), ReturnEditState::Browse) << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(checkValue(stored, {id}), u"1|-20|-50.00|t"_s);
    EXPECT_EQ(checkValue(u"select KCZSL0 from WZ_KC0000 where KCID00 = ?"_s, {b}), u"30"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// More than the batch holds is refused at 保存: nothing is written, the window stays in
// its edit state with the cursor on the quantity.
TEST_F(SupplierReturnWindowTest, MoreThanTheBatchHoldsIsRefused)
{
    const qlonglong b = receiveStock(his(), {kStore, kGauze, u"20"_s, u"50.00"_s, u"P001"_s,
                                             u"25.00"_s});
    TfrmWZ_WZTH *w = openInput();
    ASSERT_NE(w, nullptr);
    enterReturn(u"2.1"_s);
    click(w, u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Warning),
              QStringList {u"物资【医用脱脂纱布块】退货数量超过本批次库存数，不能保存！"_s});
    EXPECT_EQ(newest(), QString());
    EXPECT_EQ(w->editState(), ReturnEditState::Add);
    EXPECT_EQ(currentField(), u"BZSL00"_s);
    EXPECT_EQ(checkValue(u"select KCZSL0 from WZ_KC0000 where KCID00 = ?"_s, {b}), u"20"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// The lines of one batch count together against its stock; an empty price, a missing
// name and units per package of 0 are refused in their order.
TEST(SupplierReturnRules, Validation)
{
    ReturnSettings s;
    ReturnLine gauze;
    gauze[RtField::WZMC00] = u"纱布"_s;
    gauze[RtField::WZID00] = u"3"_s;
    gauze[RtField::PH0000] = u"P001"_s;
    gauze[RtField::CGJ000] = u"2.5"_s;
    gauze[RtField::BZBHSL] = u"10"_s;
    gauze[RtField::CGJBZ0] = u"25"_s;
    gauze[RtField::BZSL00] = u"1"_s;
    auto with = [&](RtField f, const QString &v) {
        ReturnLine l = gauze;
        l[f] = v;
        return l;
    };
    const auto stock20 = [](const ReturnLine &) { return u"20"_s; };
    struct Case
    {
        const char *what;
        std::vector<ReturnLine> lines;
        QString message;
        int row;
    };
    const QString tooMany = u"物资【纱布】退货数量超过本批次库存数，不能保存！"_s;
    const Case cases[] = {
        {"within the stock", {gauze, gauze}, {}, -1},
        {"two lines over it", {gauze, with(RtField::BZSL00, u"1.1"_s)}, tooMany, 1},
        {"another batch counts by itself",
         {with(RtField::BZSL00, u"1.5"_s), with(RtField::PH0000, u"P002"_s), with(RtField::BZSL00, u"0.5"_s)},
         {}, -1},
        {"no name", {with(RtField::WZMC00, {})}, u"物质名称不能为空!"_s, 0},
        {"no packages", {with(RtField::BZSL00, {})}, u"BZSL00不能为空!"_s, 0},
        {"price 0", {with(RtField::CGJBZ0, u"0"_s)}, u"CGJBZ0不能为空!"_s, 0},
        {"no units per package", {with(RtField::BZBHSL, u"0"_s)}, zeroUnitsPerPackageMessage(), 0},
    };
    for (const Case &c : cases) {
        const auto problem = ValidateSupplierReturnLines(c.lines, s, stock20);
        EXPECT_EQ(problem ? problem->message : QString(), c.message) << c.what;
        EXPECT_EQ(problem ? problem->row : -1, c.row) << c.what;
    }
}

// Entry 8 of CustomFormatFlags sends the print to the supplier return note, else entry 1
// to the stock-in template, else the drawn stock-in note.
TEST(SupplierReturnRules, PrintRoute)
{
    SupplierReturnSettings s;
    EXPECT_EQ(SupplierReturnPrintRoute(s), SupplierReturnPrint::StockInNote);
    s.stockInTemplate = u"3"_s;
    EXPECT_EQ(SupplierReturnPrintRoute(s), SupplierReturnPrint::StockInTemplate);
    s.vendorReturnTemplate = u"2"_s;
    EXPECT_EQ(SupplierReturnPrintRoute(s), SupplierReturnPrint::VendorReturnNote);
    s.stockInTemplate = u"N"_s;
    EXPECT_EQ(SupplierReturnPrintRoute(s), SupplierReturnPrint::VendorReturnNote);
}

// The print after the confirmation: the drawn stock-in note without templates, the
// supplier return note with entry 8 set.
TEST_F(SupplierReturnWindowTest, PrintAfterConfirmation)
{
    setOption(u"WZ_SFTSQR"_s, u"Y"_s);
    // The supplier return note's layout, as the program ships it.
    QDir(programDir()).mkpath(u"layouts"_s);
    const QString layout = u"库存物资退货单.wzlayout"_s;
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("WZ_SOURCE_DIR") + u"/layouts/"_s + layout,
                            programDir() + u"layouts/"_s + layout));
    struct Case
    {
        const char *what;
        QString formats;
        QString title;
    };
    const Case cases[] = {
        {"no templates", u"N;N;N;N;N;N;N;N;N"_s, u"库存物资入库单"_s},
        {"supplier return note", u"N;N;N;N;N;N;N;N;5"_s, u"库存物资退货单"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scripted().clear();
        const qlonglong b = receiveStock(his(), {kStore, kGauze, u"30"_s, u"75.00"_s, u"P001"_s,
                                                 u"25.00"_s});
        his().exec(u"delete from XT_XTCS00 where NAME00 = 'WZ_DJSFSYZDYGS'"_s);
        setParam(u"WZ_DJSFSYZDYGS"_s, c.formats);
        TfrmWZ_WZTH *w = openInput();
        ASSERT_NE(w, nullptr);
        enterReturn(u"1"_s);
        QStringList printed;
        scripted().onModal([&printed](QDialog *dialog) {
            if (auto *preview = qobject_cast<TfrmPreview *>(dialog))
                printed = preview->document().texts();
            return int(QDialog::Rejected);
        });
        scripted().answer({true, true}); // confirm, print
        click(w, u"TBtnSave"_s);
        EXPECT_EQ(checkValue(u"select ZTBZ00 from WZ_RCK000 where RCKLX0 = '02' order by RCKID0 desc"
                             " limit 1"_s),
                  u"2"_s);
        EXPECT_TRUE(printed.join(u'\n').contains(c.title))
            << printed.join(u'\n').toStdString() << scripted().texts().join(u'\n').toStdString();
        EXPECT_EQ(confirm(outDoc(u"21"_s, kWard, {{b, u"20"_s}})), QString());
        resetMain();
    }
    EXPECT_TRUE(LedgerHolds(check()));
}

// A delete the database refuses warns and leaves the return shown and stored.
TEST_F(SupplierReturnWindowTest, RefusedDeleteWarnsAndKeepsTheDocument)
{
    setOption(u"WZ_SFTSQR"_s, u"Y"_s);
    receiveStock(his(), {kStore, kGauze, u"30"_s, u"75.00"_s, u"P001"_s, u"25.00"_s});
    TfrmWZ_WZTH *w = openInput();
    ASSERT_NE(w, nullptr);
    enterReturn(u"2"_s);
    scripted().answer({false}); // not confirmed now
    click(w, u"TBtnSave"_s);
    const qlonglong id = newest().toLongLong();
    ASSERT_NE(id, 0);
    returns::expectRefusedDelete(his(), w, [w] { return w->currentDocument(); }, id);
}

} // namespace
