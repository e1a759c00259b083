/*
 * Drives StockInLineModel through indexes, flags, setData and row calls, and checks the cell texts
 * together with the signals that come out. A value typed through setData goes to the rules object
 * handed over in SetUp, which accepts it and derives further cells, or refuses it and leaves the
 * line as it was. Editing is off until setEditable(true), so a test that types a value switches it
 * on first. A model tester watches along, so a broken row signal can end a test that has no
 * expectation for it.
 */
#include "stockin/StockInLineModel.h"
#include "stockin/StockInLineRules.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class StockInLineModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This memory does not belong to the fixture, so whatever an earlier test left there has
        // to go first.
        resetStockInMemory();
        m_model.setRules(&m_rules);
        // Attached while the model is still empty, so it follows the row signals from the first
        // line on. Fatal mode aborts the run at the first breach of the model contract.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            &m_model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    QModelIndex at(int row, LineField field) const { return m_model.index(row, int(field)); }

    // Quantity and amount stay empty so that a test can see them filled: 3 packages make 3 x 50.00
    // = 150.00.
    static StockInLine boxLine()
    {
        StockInLine l;
        l[LineField::WZMC00] = u"一次性使用无菌注射器"_s;
        l[LineField::BZBHSL] = u"100"_s;
        l[LineField::WZJCL0] = u"0.10"_s;
        l[LineField::CGJBZ0] = u"50.00"_s;
        return l;
    }

    StockInSettings m_settings;
    // Built from m_settings, so it is declared after it. It stands before m_model, which holds its
    // address: members are destroyed in reverse order, so the rules outlive the model.
    StockInLineRules m_rules {m_settings, nullptr};
    StockInLineModel m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(StockInLineModelTest, ColumnsAreTheFieldsByName)
{
    EXPECT_EQ(m_model.columnCount(), kLineFieldCount);
    // The column number is the enum value, so looking up the header's name must lead back to the
    // same number.
    for (int c = 0; c < kLineFieldCount; ++c) {
        const QString name = m_model.headerData(c, Qt::Horizontal).toString();
        // Has to stop the test on an unknown name, since the next line dereferences the optional.
        ASSERT_TRUE(lineFieldByName(name).has_value()) << name.toStdString();
        EXPECT_EQ(int(*lineFieldByName(name)), c);
    }
    EXPECT_EQ(
        m_model.headerData(int(LineField::CGJBZ0), Qt::Horizontal, StockInLineModel::CaptionRole)
            .toString(),
        u"单价(元)"_s);
    // The grid's columns in design order, then the fields without a column.
    const QList<ColumnCaption> design = designColumnCaptions();
    ASSERT_EQ(design.size(), kLineColumnCount);
    EXPECT_EQ(design.first().caption, u"发票号"_s);
    EXPECT_EQ(design.at(int(LineField::BZ0000)).caption, u"备注"_s);
    EXPECT_EQ(design.last().field, LineField::ZBDJ00);
}

TEST_F(StockInLineModelTest, TypedQuantityUpdatesTheAmountCell)
{
    m_model.setEditable(true);
    m_model.appendLine(boxLine());
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
    QSignalSpy edited(&m_model, &StockInLineModel::lineEdited);

    ASSERT_TRUE(m_model.setData(at(0, LineField::BZSL00), u"3"_s));
    EXPECT_EQ(m_model.data(at(0, LineField::ZJE000)).toString(), u"150.00"_s);
    EXPECT_EQ(m_model.data(at(0, LineField::BZSL00), Qt::EditRole).toString(), u"3"_s);
    ASSERT_EQ(changed.size(), 1);
    // The two arguments are the corners of the changed block. One signal must span at least the
    // typed and the derived column; it may be wider.
    const QModelIndex first = changed.at(0).at(0).value<QModelIndex>();
    const QModelIndex last = changed.at(0).at(1).value<QModelIndex>();
    EXPECT_LE(first.column(), int(LineField::BZSL00));
    EXPECT_GE(last.column(), int(LineField::ZJE000));
    EXPECT_EQ(edited.size(), 1);

    // Typing the same value again changes no cell.
    changed.clear();
    // Still true: the result says that the value was accepted, not that something changed.
    ASSERT_TRUE(m_model.setData(at(0, LineField::BZSL00), u"3"_s));
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(StockInLineModelTest, RefusedValueKeepsTheCell)
{
    m_model.setEditable(true);
    m_model.appendLine(boxLine());
    QSignalSpy refused(&m_model, &StockInLineModel::editRefused);
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(m_model.setData(at(0, LineField::CGJBZ0), u"十元"_s));
    EXPECT_EQ(m_model.value(0, LineField::CGJBZ0), u"50.00"_s);
    EXPECT_EQ(refused.size(), 1);
    EXPECT_EQ(changed.size(), 0);

    // A material without units per package is refused where it is picked.
    QStringList values(30);
    // A name that is not blank makes this a real pick; the rules treat a blank one as nothing
    // picked, which is no error.
    values[0] = u"零转化率物资"_s;
    values[3] = u"0"_s;
    EXPECT_EQ(m_model.pickMaterial(0, values), u"该物资的包装转化率(每包装计量单位数)为零，不能入库！请先在物资字典中改正转化率。"_s);
    EXPECT_EQ(m_model.value(0, LineField::WZMC00), u"一次性使用无菌注射器"_s);
    // The spy was not cleared, so this counts the refused price and the refused pick.
    EXPECT_EQ(refused.size(), 2);
}

TEST_F(StockInLineModelTest, BrowseStateAndDerivedColumnsAreReadOnly)
{
    // The edit switch governs typing, not filling: a line can be appended while setData is still
    // refused.
    m_model.appendLine(boxLine());
    EXPECT_FALSE(m_model.flags(at(0, LineField::BZSL00)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m_model.setData(at(0, LineField::BZSL00), u"3"_s));

    m_model.setEditable(true);
    EXPECT_TRUE(m_model.flags(at(0, LineField::BZSL00)) & Qt::ItemIsEditable);
    // These cells come from the material pick or are calculated, so edit mode does not open them.
    for (LineField f : {LineField::WZMC00, LineField::BZDW00, LineField::WZJCL0, LineField::LSJ000,
                        LineField::ZJE000, LineField::GJMC00, LineField::WZID00, LineField::BZBHSL})
        EXPECT_FALSE(m_model.flags(at(0, f)) & Qt::ItemIsEditable)
            << lineFieldName(f).toStdString();
    m_model.setReadOnlyFields({LineField::PH0000});
    EXPECT_FALSE(m_model.flags(at(0, LineField::PH0000)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m_model.flags(at(0, LineField::SCRQ00)) & Qt::ItemIsEditable);

    // Loading and picking set values as they are.
    EXPECT_TRUE(
        m_model.setData(at(0, LineField::ZJE000), u"1.00"_s, StockInLineModel::PlainValueRole));
    EXPECT_EQ(m_model.value(0, LineField::ZJE000), u"1.00"_s);
}

TEST_F(StockInLineModelTest, RowsComeAndGo)
{
    m_model.setEditable(true);
    StockInLine a = boxLine();
    a[LineField::FPH000] = u"A"_s;
    StockInLine b = boxLine();
    b[LineField::FPH000] = u"B"_s;
    m_model.setLines({a, b});
    EXPECT_EQ(m_model.rowCount(), 2);

    // Two blank rows go in before row 1, which moves B from row 1 to row 3.
    EXPECT_TRUE(m_model.insertRows(1, 2));
    EXPECT_EQ(m_model.rowCount(), 4);
    EXPECT_EQ(m_model.value(3, LineField::FPH000), u"B"_s);
    EXPECT_EQ(m_model.value(1, LineField::FPH000), u""_s);
    EXPECT_TRUE(m_model.removeRows(1, 2));
    // Two rows are left, so both ranges lie outside the model and are refused as a whole; the
    // append below still lands on row 2.
    EXPECT_FALSE(m_model.removeRows(1, 5));
    EXPECT_FALSE(m_model.insertRows(7, 1));

    const int row = m_model.appendLine(StockInLineRules::nextLine(m_model.line(1)));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(m_model.value(2, LineField::FPH000), u"B"_s);
    EXPECT_EQ(m_model.value(2, LineField::WZMC00), u""_s);
    m_model.removeLine(0);
    EXPECT_EQ(m_model.value(0, LineField::FPH000), u"B"_s);

    m_model.applyPick(
        0, {{LineField::CJMC00, u"测试卫生材料有限公司"_s}, {LineField::CJID00, u"2"_s}});
    EXPECT_EQ(m_model.value(0, LineField::CJID00), u"2"_s);
    m_model.clear();
    EXPECT_EQ(m_model.rowCount(), 0);
    // Reading a row that does not exist gives an empty text.
    EXPECT_EQ(m_model.value(0, LineField::CJID00), u""_s);
}

} // namespace
