// The stock-out input window inside the main window, driven as the storeroom clerk types
// and clicks: the receiver and the lines through their lookups, the save with the
// confirmation right after it, and walking through entered documents.
#include "StockOutWindows.h"

#include "common/session/UserOptions.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "documents/OutDocumentLineModel.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class StockOutInputTest : public StockOutWindowTest
{
protected:
    TfrmWZ_WZCKSR *openInput()
    {
        m_input = open<TfrmWZ_WZCKSR>(u"frmWZ_WZCKSR"_s);
        return m_input;
    }

    template<class T = QWidget> T *child(const QString &name) const
    {
        return StockOutWindowTest::child<T>(m_input, name);
    }

    void click(const QString &button) { StockOutWindowTest::click(m_input, button); }

    WzDataGrid &grid() const { return *m_input->grid(); }
    OutDocumentLineModel &lines() const { return *m_input->lineModel(); }
    QString currentField() const { return grid().columnFieldName(grid().selectedGridColumn()); }
    int currentRow() const { return grid().currentIndex().row(); }

    // The receiver picked by its initials; Enter goes on to the recipient, and from there
    // to the first line's name.
    void receiver(const QString &initials)
    {
        ASSERT_EQ(QApplication::focusWidget(), child(u"IEdtSHF"_s));
        type(initials);
        enter();
        ASSERT_EQ(QApplication::focusWidget(), child(u"ECmbLYR"_s));
        enter();
        ASSERT_EQ(QApplication::focusWidget(), &grid());
        ASSERT_EQ(currentField(), u"WZMC00"_s);
    }

    // A line typed on the name cell: the batch by the material's initials, Enter, the
    // quantity, Enter.
    void line(const QString &initials, const QString &quantity)
    {
        ASSERT_EQ(currentField(), u"WZMC00"_s);
        type(initials);
        enter();
        ASSERT_EQ(currentField(), u"CRKSL0"_s);
        type(quantity);
        enter();
    }
};

// Two lines from batches of 10 and 15, saved and confirmed right away: the stock goes
// down by exactly the lines, the lines keep their balances.
TEST_F(StockOutInputTest, IssuedToAWardSavedAndConfirmed)
{
    setOption(u"WZ_SFTSQR"_s, u"Y"_s);
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong gauze = batch(3, u"15"_s, u"18.00"_s);
    TfrmWZ_WZCKSR *w = openInput();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"物资出库"_s);
    EXPECT_EQ(w->editState(), StockOutEditState::Browse);
    EXPECT_EQ(child<TExpandComboBox>(u"ECmbRKLX"_s)->currentText(), u"领用"_s);
    EXPECT_FALSE(grid().isGridColumnVisible(FindGridColumn(grid(), u"GGXH00"_s)));
    EXPECT_FALSE(grid().isGridColumnVisible(FindGridColumn(grid(), u"LSJ000"_s)));

    click(u"TBtnAdd"_s);
    EXPECT_EQ(w->editState(), StockOutEditState::Add);
    receiver(u"nk"_s);
    EXPECT_EQ(child<QLineEdit>(u"EditSHFMC"_s)->text(), u"内科"_s);
    EXPECT_EQ(child<TExpandComboBox>(u"ECmbLYR"_s)->currentText(), u"科室乙"_s);
    line(u"ycx"_s, u"4"_s);
    ASSERT_EQ(lines().lineCount(), 2);
    EXPECT_EQ(lines().value(0, CkField::KCID00), QString::number(syringes));
    EXPECT_EQ(lines().value(0, CkField::C_CKJE), u"2.00"_s);
    EXPECT_EQ(child<QLabel>(u"LabKC"_s)->text(), u"10"_s);
    line(u"yyt"_s, u"15"_s);
    EXPECT_EQ(lines().value(1, CkField::KCID00), QString::number(gauze));
    EXPECT_FALSE(w->isSaved());

    scripted().answer({true, false}); // confirm: yes; print: no
    click(u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Question),
              (QStringList {u"是否直接确认，并减少库存？"_s, u"确认成功!是否打印?"_s}))
        << scripted().texts().join(u'\n').toStdString();
    const QString doc = checkValue(u"select max(RCKID0) from WZ_RCK000 where RCKLB0 = '2'"_s);
    const QString number = checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s,
                                      {doc.toLongLong()});
    EXPECT_EQ(texts(Kind::Information), QStringList {u"出库单["_s + number + u"]保存成功！"_s});
    EXPECT_EQ(status(doc.toLongLong()), u"2"_s);
    EXPECT_EQ(stock(syringes), u"6|3.00"_s);
    EXPECT_EQ(stock(gauze), u"<none>"_s);
    EXPECT_EQ(checkRows(u"select CRKSL0, JCS000, JZJE00 from WZ_RCKMX0 where RCKID0 = ?"
                        " order by RCKMXH"_s,
                        {doc.toLongLong()}),
              (QStringList {u"4|6|2.00"_s, u"15|0|18.00"_s}));
    EXPECT_EQ(w->editState(), StockOutEditState::Browse);
    EXPECT_TRUE(w->isSaved());
}

// The columns the clerk may change: Enter goes from the model to the quantity past the
// read-only unit; the batch number typed is stored; the retail amount is stored as
// shown, rounded as amounts are.
TEST_F(StockOutInputTest, EditableColumnsEnterOrderAndStoredRetailAmount)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    his().exec(u"update WZ_KC0000 set CKLSJ0 = 0.55 where KCID00 = ?"_s, {syringes});
    his().commit();
    TfrmWZ_WZCKSR *w = openInput();
    click(u"TBtnAdd"_s);
    receiver(u"nk"_s);
    line(u"ycx"_s, u"3"_s);
    ASSERT_EQ(lines().lineCount(), 2);
    EXPECT_EQ(lines().value(0, CkField::LSJE00), u"1.65"_s);

    const int model = FindGridColumn(grid(), u"WZXH00"_s);
    ASSERT_TRUE(grid().isGridColumnVisible(model));
    grid().setCurrentIndex(grid().gridModel()->index(0, grid().logicalColumn(model)));
    enter();
    EXPECT_EQ(currentField(), u"CRKSL0"_s);
    EXPECT_EQ(currentRow(), 0);
    for (const CkField field : {CkField::PH0000, CkField::BZ0000, CkField::WZXH00})
        EXPECT_TRUE(lines().flags(lines().index(0, int(field))) & Qt::ItemIsEditable);
    EXPECT_FALSE(lines().flags(lines().index(0, int(CkField::WZDW00))) & Qt::ItemIsEditable);
    ASSERT_TRUE(lines().setData(lines().index(0, int(CkField::PH0000)), u"B2024"_s));

    scripted().answer({false});
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0) << scripted().texts().join(u'\n').toStdString();
    const QString doc = checkValue(u"select max(RCKID0) from WZ_RCK000 where RCKLB0 = '2'"_s);
    EXPECT_EQ(checkRows(u"select PH0000, LSJE00, CKLSJ0 from WZ_RCKMX0 where RCKID0 = ?"_s,
                        {doc.toLongLong()}),
              QStringList {u"B2024|1.65|0.55"_s});
    EXPECT_EQ(checkValue(u"select LSJE00 from VW_WZ_RCKMX0 where RCKID0 = ?"_s, {doc.toLongLong()}),
              u"1.65"_s);
    EXPECT_EQ(w->editState(), StockOutEditState::Browse);
}

// A line any other window or routine writes without a retail amount gets it rounded as
// amounts are.
TEST_F(StockOutInputTest, LinesWrittenWithoutARetailAmountGetOne)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong doc = outDoc(u"21"_s, kWard, {{syringes, u"3"_s}});
    his().exec(u"update WZ_RCKMX0 set CKLSJ0 = null, LSJE00 = null where RCKID0 = ?"_s, {doc});
    his().exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, KCID00, CRKSL0, CKPFJ0, CKLSJ0)"
               " values (?, 1, ?, 3, 0.5, 0.5555)"_s,
               {doc, syringes});
    his().commit();
    EXPECT_EQ(checkRows(u"select coalesce(LSJE00::text, '-') from VW_WZ_RCKMX0 where RCKID0 = ?"
                        " order by RCKMXH"_s,
                        {doc}),
              (QStringList {u"-"_s, u"1.67"_s}));
}

// With the automatic audit of stock-outs the document ends audited, and the audit is
// not asked.
TEST_F(StockOutInputTest, AutomaticAuditAfterTheConfirmation)
{
    setOption(u"WZ_SFTSQR"_s, u"Y"_s);
    setParam(u"WZ_WZDJSFZDSH"_s, u"N;N;Y"_s);
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    openInput();
    click(u"TBtnAdd"_s);
    receiver(u"nk"_s);
    line(u"ycx"_s, u"10"_s);
    scripted().answer({true, false});
    click(u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Question),
              (QStringList {u"是否直接确认，并减少库存？"_s, u"确认成功!是否打印?"_s}));
    const QString doc = checkValue(u"select max(RCKID0) from WZ_RCK000 where RCKLB0 = '2'"_s);
    EXPECT_EQ(status(doc.toLongLong()), u"3"_s);
    EXPECT_EQ(checkValue(u"select SHJSR0 from WZ_RCK000 where RCKID0 = ?"_s, {doc.toLongLong()}),
              u"8801"_s);
    EXPECT_EQ(stock(syringes), u"<none>"_s);
}

// A confirmation right after saving that is refused leaves the document saved and
// entered, and the window modifies it from then on: the next 保存 changes that document
// instead of storing a second one.
TEST_F(StockOutInputTest, RefusedConfirmationAfterSavingModifiesTheSavedDocument)
{
    setOption(u"WZ_SFTSQR"_s, u"Y"_s);
    setParam(u"WZ_WZCKSFZJQLCKKC"_s, u"Y"_s);
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    TfrmWZ_WZCKSR *w = openInput();
    click(u"TBtnAdd"_s);
    // The storeroom itself as receiver: the receipt by a storeroom refuses it.
    receiver(u"wzzk"_s);
    line(u"ycx"_s, u"3"_s);
    scripted().answer({true});
    click(u"TBtnSave"_s);
    ASSERT_EQ(scripted().count(Kind::ErrorDialog), 1) << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(scripted().last().caption, u"库房领入"_s);
    EXPECT_TRUE(scripted().last().text.contains(u"不是其他库房"_s));
    const QString doc = checkValue(u"select max(RCKID0) from WZ_RCK000 where RCKLB0 = '2'"_s);
    EXPECT_EQ(status(doc.toLongLong()), u"1"_s);
    EXPECT_EQ(stock(syringes), u"10|5.00"_s);
    EXPECT_EQ(w->editState(), StockOutEditState::Modify);
    EXPECT_EQ(w->currentDocument(), doc);

    scripted().clear();
    scripted().answer({false});
    click(u"TBtnSave"_s);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s, u"RCKLB0 = '2'"_s), 1);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s, u"RCKID0 = ?"_s, {doc.toLongLong()}), 1);
    EXPECT_EQ(w->editState(), StockOutEditState::Browse);
}

// Enter at the end of a line compares the stock with the quantity typed last; too
// much keeps the cursor on the quantity. Zero lines answered "correct" turn red.
TEST_F(StockOutInputTest, QuantityAboveTheStockAndZeroLines)
{
    batch(1, u"10"_s, u"5.00"_s);
    TfrmWZ_WZCKSR *w = openInput();
    click(u"TBtnAdd"_s);
    receiver(u"nk"_s);
    line(u"ycx"_s, u"12"_s);
    EXPECT_EQ(texts(Kind::Plain), QStringList {u"出库数量已大于库存数，请修改！"_s});
    EXPECT_EQ(lines().lineCount(), 1);
    EXPECT_EQ(currentField(), u"CRKSL0"_s);

    type(u"0"_s);
    enter();
    ASSERT_EQ(lines().lineCount(), 2);
    scripted().clear();
    scripted().answer({true}); // correct the zero lines
    click(u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Question), QStringList {u"本单有记录为零，不能保存，是否修改？,选择是：修改，否：删除数量为零的记录！"_s});
    EXPECT_TRUE(lines().zeroLinesMarked());
    EXPECT_TRUE(lines().isZeroLine(0));
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s, u"RCKLB0 = '2'"_s), 0);
    EXPECT_EQ(w->editState(), StockOutEditState::Add);
}

// Entered documents are walked through; one confirmed elsewhere can be neither modified
// nor deleted, one still entered is deleted after the question.
TEST_F(StockOutInputTest, WalkModifyAndDelete)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong older = outDoc(u"21"_s, kWard, {{syringes, u"1"_s}});
    const qlonglong newer = outDoc(u"21"_s, 202, {{syringes, u"2"_s}, {syringes, u"3"_s}});
    TfrmWZ_WZCKSR *w = openInput();
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(w->currentDocument(), QString::number(newer));
    EXPECT_EQ(child<QLineEdit>(u"EditSHFMC"_s)->text(), u"外科"_s);
    EXPECT_EQ(lines().lineCount(), 2);
    EXPECT_FALSE(child<QToolButton>(u"TBtnXYD"_s)->isEnabled());
    click(u"TBtnSYD"_s);
    EXPECT_EQ(w->currentDocument(), QString::number(older));
    EXPECT_EQ(lines().lineCount(), 1);

    // Confirmed on another workstation meanwhile.
    check().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {older});
    click(u"TBtnEdit"_s);
    EXPECT_EQ(texts(Kind::Warning), QStringList {u"该出库单已经确认过，无法修改"_s});
    EXPECT_EQ(w->editState(), StockOutEditState::Browse);
    click(u"TBtnDelete"_s);
    EXPECT_EQ(texts(Kind::Warning).last(), u"该出库单已经确认过，无法删除"_s);

    click(u"TBtnRefresh"_s); // the confirmed one is no longer shown: the newest entered is
    EXPECT_EQ(w->currentDocument(), QString::number(newer));
    scripted().clear();
    scripted().answer({true});
    click(u"TBtnDelete"_s);
    EXPECT_EQ(texts(Kind::Question), QStringList {u"删除当前出库单所有数据，真的吗?"_s});
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s, u"RCKID0 = ?"_s, {newer}), 0);
    EXPECT_EQ(w->currentDocument(), QString());
    EXPECT_EQ(lines().lineCount(), 0);

    // 修改 then 取消 shows the stored document again.
    const qlonglong third = outDoc(u"21"_s, kWard, {{syringes, u"4"_s}});
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(w->currentDocument(), QString::number(third));
    click(u"TBtnEdit"_s);
    EXPECT_EQ(w->editState(), StockOutEditState::Modify);
    EXPECT_TRUE(child(u"IEdtSHF"_s)->isVisible());
    EXPECT_EQ(child<QLineEdit>(u"IEdtSHF"_s)->text(), u"内科"_s);
    click(u"TBtnCancel"_s);
    EXPECT_EQ(w->editState(), StockOutEditState::Browse);
    EXPECT_EQ(lines().value(0, CkField::CRKSL0), u"4"_s);
}

} // namespace
