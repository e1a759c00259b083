// The grid model without windows: fields, display, filter, footers, sort marks and
// colours, checked by the model tester while they change.

#include "GridTestSupport.h"

#include "common/session/UserOptions.h"
#include "components/GridFilter.h"
#include "components/WzGridModel.h"

#include <QDateTime>
#include <QSqlQueryModel>

using namespace Qt::StringLiterals;
using namespace gridtest;

namespace {

// Checks how the grid model turns the rows of a source model into what a grid shows. The source's
// header supplies field names and types, columns pick their field by name, filter conditions
// decide which rows remain, and formats and footers then work on those rows. Most tests share one
// fixture of four source rows and five columns and change either the source or the model's
// settings in between. Number formatting, condition tests and bound checks are also called
// directly with tables of cases. The last tests attach a query model that has not run a query.
const QMetaType kDouble = QMetaType::fromType<double>();

class GridModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The user options are shared by the whole process, so they are reset before and after
        // each test; otherwise the row colours set by one would leak into the next.
        resetUserOptions();
        // Amounts arrive as decimal texts, as the database's numbers do.
        m_source = makeSource(&m_owner, {u"WZMC00"_s, u"BZSL00"_s, u"ZJE000"_s, u"KDRQ00"_s},
                              {kText, kInt, kDouble, kText},
                              {{u" 医用纱布 "_s, 5, u"12.50"_s, u"20240105"_s},
                               {u"棉签"_s, 20, u"0.125"_s, u"20240210"_s},
                               {u"纱布块"_s, 50, u"1000.005"_s, u"20240301"_s},
                               {u"手套"_s, 8, QVariant(), u""_s}});
        WzGridColumn name = column(u"WZMC00"_s, u"物资名称"_s);
        name.footerKind = FooterKind::Text;
        name.footerText = u"合计："_s;
        // This caption and the next share the part before the bar. The model hands such a caption
        // out whole.
        WzGridColumn qty = column(u"BZSL00"_s, u"数量|入库"_s);
        qty.footerKind = FooterKind::Count;
        qty.alignment = Qt::AlignRight | Qt::AlignVCenter;
        WzGridColumn amount = column(u"ZJE000"_s, u"数量|金额"_s);
        // The format applies to the cells and to the footer sum of this column alike.
        amount.displayFormat = u"0.00"_s;
        amount.footerKind = FooterKind::Sum;
        WzGridColumn date = column(u"KDRQ00"_s, u"开单日期"_s);
        // Shows a stored 20240105 as 2024.01.05, while the edit role still returns the eight
        // digits.
        date.ymdDate = true;
        // The fifth column has no field at all, so the fixture's tests also run with a column that
        // finds nothing in the source.
        m_model.setColumns({name, qty, amount, date, column(QString(), u"空列"_s)});
        m_model.setSourceModel(m_source);
    }
    void TearDown() override { resetUserOptions(); }

    // The text a cell would paint. A value that is not there comes out as an empty string.
    QString shown(int row, int column) const
    {
        return m_model.index(row, column).data(Qt::DisplayRole).toString();
    }

    // Owns the source model. Members are destroyed in reverse order, so the grid model goes first
    // and never outlives its source.
    QObject m_owner;
    QStandardItemModel *m_source = nullptr;
    WzGridModel m_model;
};

// Runs through the kinds of change a source can make while the tester watches the grid model's
// signals and indexes. The order matters: rows are removed and added while a filter is active, so
// the mapping between shown and source rows has to follow.
TEST_F(GridModelTest, ModelTesterStaysQuietThroughChanges)
{
    // Created before the tester and therefore destroyed after it, so it catches the complaints the
    // tester reports as Qt warnings over its whole life.
    WarningCatcher warnings;
    QAbstractItemModelTester tester(&m_model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    // Only two of the four fields get an item, so the model also meets a row with gaps.
    m_source->insertRow(1, {new QStandardItem(u"新行"_s), new QStandardItem(u"3"_s)});
    m_source->setData(m_source->index(0, 1), 6);
    m_model.addFilterCondition({u"WZMC00"_s, u"物资名称"_s, FilterType::Text, u"纱"_s, u"纱"_s});
    // Source row 0 passes the filter, so its removal must also take a shown row away.
    m_source->removeRow(0);
    m_source->appendRow({new QStandardItem(u"纱线"_s)});
    m_model.setSortMarker(1, SortMarker::Down, false);
    m_model.clearFilter();
    // Sorting the source rearranges its rows without adding or removing any, which a model
    // announces differently from an insert or a remove.
    m_source->sort(0);
    // Clearing resets the source and takes its header along, so the columns lose the fields they
    // were bound to. Detaching the source afterwards must be just as quiet.
    m_source->clear();
    m_model.setSourceModel(nullptr);

    EXPECT_TRUE(warnings.messages().isEmpty()) << utf8(warnings.messages().join(u'\n'));
}

// The column asks for bzsl00 and finds BZSL00 at source column 1. A field the source lacks gives
// -1, an invalid value and a cell that cannot be edited, instead of an error.
TEST_F(GridModelTest, FieldsFoundByNameWithoutRegardToCase)
{
    WzGridColumn lower = column(u"bzsl00"_s, u"数量"_s);
    m_model.setColumns({lower, column(u"NOSUCH"_s, u"无"_s)});
    EXPECT_EQ(m_model.sourceColumn(0), 1);
    EXPECT_EQ(m_model.sourceColumn(1), -1);
    EXPECT_EQ(m_model.fieldValue(2, 0).toInt(), 50);
    EXPECT_FALSE(m_model.fieldValue(0, 1).isValid());
    EXPECT_FALSE(m_model.flags(m_model.index(0, 1)).testFlag(Qt::ItemIsEditable));
}

TEST_F(GridModelTest, ValuesShownInTheColumnsFormats)
{
    EXPECT_EQ(utf8(shown(0, 0)), " 医用纱布 ");
    EXPECT_EQ(utf8(shown(0, 2)), "12.50");
    // A half is rounded away from zero: 0.125 becomes 0.13 and, below, 1000.005 becomes 1000.01.
    EXPECT_EQ(utf8(shown(1, 2)), "0.13");
    EXPECT_EQ(utf8(shown(2, 2)), "1000.01");
    // The missing amount stays blank and is not shown as 0.00.
    EXPECT_EQ(utf8(shown(3, 2)), "");
    EXPECT_EQ(utf8(shown(0, 3)), "2024.01.05");
    EXPECT_EQ(utf8(shown(3, 3)), "");
    // The edit role keeps the stored value for the windows' rules.
    EXPECT_EQ(utf8(m_model.index(0, 3).data(Qt::EditRole).toString()), "20240105");
    EXPECT_EQ(m_model.index(0, 1).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(utf8(m_model.headerData(1, Qt::Horizontal).toString()), "数量|入库");
}

TEST_F(GridModelTest, PickListShowsTextsForCodes)
{
    WzGridColumn state = column(u"BZSL00"_s, u"状态"_s);
    // The codes are texts although the source holds integers, so 5 and "5" must meet. The third
    // row holds 50, which has no entry.
    state.pickList = {{u"5"_s, u"已作废"_s}, {u"20"_s, u"已审核"_s}};
    m_model.setColumns({state});
    EXPECT_EQ(utf8(shown(0, 0)), "已作废");
    EXPECT_EQ(utf8(shown(1, 0)), "已审核");
    EXPECT_EQ(utf8(shown(2, 0)), "50"); // no entry: as stored
}

// Formats decimal texts without going through a binary number, which cannot hold a value such as
// 1.005 exactly.
TEST(GridNumberFormat, DecimalTextsRoundedOnTheirDigits)
{
    struct Case
    {
        QString number;
        QString format;
        QString shown;
    };
    // Halves go away from zero, so -2.5 becomes -3. A carry may add a digit, as 9.9999 to 10.000,
    // and a result of zero loses its minus sign. A 0 in the format forces a digit while # leaves
    // it out when it is not needed: 1.10 gives 1.1, but 3 under 0.0# gives 3.0. Text that is no
    // number passes through unchanged.
    const Case cases[] = {
        {u"12.345"_s, u"0.00"_s, u"12.35"_s},
        {u"1.005"_s, u"0.00"_s, u"1.01"_s}, // a double would give 1.00
        {u"-0.004"_s, u"0.00"_s, u"0.00"_s},
        {u"-2.5"_s, u"0"_s, u"-3"_s},
        {u"9.9999"_s, u"0.000"_s, u"10.000"_s},
        {u"1234567.5"_s, u"#,##0.00"_s, u"1,234,567.50"_s},
        {u"-1234.5"_s, u"#,##0.00"_s, u"-1,234.50"_s},
        {u"1.10"_s, u"0.##"_s, u"1.1"_s},
        {u"3"_s, u"0.0#"_s, u"3.0"_s},
        {u".5"_s, u"0.00"_s, u"0.50"_s},
        {u"007"_s, u"0"_s, u"7"_s},
        {u"abc"_s, u"0.00"_s, u"abc"_s},
        {u""_s, u"0.00"_s, u""_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(formatDecimalText(c.number, c.format)), utf8(c.shown))
            << utf8(c.number) << " " << utf8(c.format);
}

// Footers are worked out over the rows that pass the filter and must follow edits of the source
// without being asked.
TEST_F(GridModelTest, FootersFollowTheRowsShown)
{
    EXPECT_TRUE(m_model.hasFooter());
    EXPECT_EQ(utf8(m_model.footerText(0)), "合计：");
    EXPECT_EQ(utf8(m_model.footerText(1)), "4");
    // The stored values are added first and the sum is rounded once. Adding the rounded cells,
    // 12.50, 0.13 and 1000.01, would give 1012.64. The row without an amount adds nothing.
    EXPECT_EQ(utf8(m_model.footerText(2)), "1012.63"); // 12.50 + 0.125 + 1000.005
    EXPECT_EQ(utf8(m_model.footerText(3)), "");
    EXPECT_EQ(m_model.footerValue(1).toInt(), 4);
    EXPECT_DOUBLE_EQ(m_model.footerValue(2).toDouble(), 1012.63);

    m_model.addFilterCondition({u"WZMC00"_s, u"物资名称"_s, FilterType::Text, u"纱"_s, u"纱"_s});
    EXPECT_EQ(utf8(m_model.footerText(1)), "2");
    // 12.50 and 1000.005 remain, and their sum 1012.505 rounds up.
    EXPECT_EQ(utf8(m_model.footerText(2)), "1012.51");

    m_source->setData(m_source->index(0, 2), u"2.5"_s);
    // 2.5 + 1000.005 = 1002.505, again rounded up.
    EXPECT_EQ(utf8(m_model.footerText(2)), "1002.51");

    // A text set by hand takes the place of the count, and the header's footer role returns the
    // same text.
    m_model.setFooterText(1, u"3张"_s);
    EXPECT_EQ(utf8(m_model.footerText(1)), "3张");
    EXPECT_EQ(utf8(m_model.headerData(1, Qt::Horizontal, GridRole::Footer).toString()), "3张");
}

TEST_F(GridModelTest, SumWithoutFormatKeepsTheLargestScale)
{
    WzGridColumn amount = column(u"ZJE000"_s, u"金额"_s);
    amount.footerKind = FooterKind::Sum;
    m_model.setColumns({amount});
    EXPECT_EQ(utf8(m_model.footerText(0)), "1012.630");
}

// Conditions are combined, so each further one can only take rows away.
TEST_F(GridModelTest, FilterConditionsNarrowUntilCleared)
{
    m_model.addFilterCondition({u"WZMC00"_s, u"物资名称"_s, FilterType::Text, u"纱"_s, u"纱"_s});
    ASSERT_EQ(m_model.rowCount(), 2);
    EXPECT_EQ(utf8(m_model.fieldValue(1, 0).toString()), "纱布块");
    // The filter keeps source rows 0 and 2. Shown row 1 is therefore source row 2, and source row
    // 1 maps to -1 because it is hidden.
    EXPECT_EQ(m_model.sourceRow(1), 2);
    EXPECT_EQ(m_model.rowOfSourceRow(1), -1);

    // Of the two rows left, the quantity 5 lies within 1 to 10 and 50 does not.
    m_model.addFilterCondition({u"BZSL00"_s, u"数量"_s, FilterType::Integer, u"1"_s, u"10"_s});
    ASSERT_EQ(m_model.rowCount(), 1);
    EXPECT_EQ(utf8(m_model.fieldValue(0, 0).toString()), " 医用纱布 ");

    // New rows of the source are tested like the others.
    m_source->appendRow({new QStandardItem(u"纱条"_s), new QStandardItem(u"9"_s)});
    // The new row contains the searched text, and its quantity, the text 9, lies within the range,
    // so it passes both conditions.
    EXPECT_EQ(m_model.rowCount(), 2);

    m_model.clearFilter();
    // The four rows of the set-up and the one appended here.
    EXPECT_EQ(m_model.rowCount(), 5);
    EXPECT_TRUE(m_model.filterConditions().isEmpty());
}

// A condition whose field cannot be found rejects the rows rather than being ignored, so the user
// does not take an unfiltered list for a filtered one.
TEST_F(GridModelTest, ConditionOnAFieldTheDataNoLongerHasShowsNothing)
{
    m_model.addFilterCondition({u"GONE00"_s, u"旧列"_s, FilterType::Text, u"a"_s, u"a"_s});
    EXPECT_EQ(m_model.rowCount(), 0);
}

TEST(GridFilterRules, ConditionTests)
{
    struct Case
    {
        FilterCondition condition;
        QVariant value;
        bool accepted;
    };
    // Low and high are the same here because a text condition looks for one piece of text, not for
    // a range.
    const FilterCondition text {u"F"_s, u"C"_s, FilterType::Text, u"ab"_s, u"ab"_s};
    const FilterCondition ints {u"F"_s, u"C"_s, FilterType::Integer, u"10"_s, u"50"_s};
    const FilterCondition floats {u"F"_s, u"C"_s, FilterType::Float, u"0.5"_s, u"1.5"_s};
    const FilterCondition dates {u"F"_s, u"C"_s, FilterType::DateTime, u"2024.03.01"_s,
                                 u"2024.03.31"_s};
    // Text matches anywhere in the value and without regard to case. Both bounds of a range belong
    // to it: 50 passes and 51 does not, and 1.50 equals the bound 1.5. An upper date covers its
    // whole day, so 31 March 23:59:59 passes while midnight of 1 April does not. A missing value
    // is rejected for each type tried here.
    const Case cases[] = {
        {text, u"  xABy "_s, true},
        {text, u"a b"_s, false},
        {text, QVariant(), false},
        {ints, 10, true},
        {ints, 50, true},
        {ints, 51, false},
        {ints, u"30"_s, true},
        {ints, QVariant(), false},
        {floats, u"1.50"_s, true},
        {floats, 0.49, false},
        {dates, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), true},
        {dates, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), true},
        {dates, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), false},
        {dates, QDate(2024, 2, 29), false},
        {dates, QVariant(), false},
    };
    int i = 0;
    for (const Case &c : cases)
        EXPECT_EQ(conditionAccepts(c.condition, c.value), c.accepted) << "case " << i++;
}

// Several value types share one kind of comparison but keep different names. Names such as int,
// Largeint and float are also what checkFilterBounds takes as its first argument, so the spelling
// counts.
TEST(GridFilterRules, TypesTheFilterCompares)
{
    struct Case
    {
        QMetaType type;
        FilterType filter;
        const char *name;
    };
    const Case cases[] = {
        {QMetaType::fromType<QString>(), FilterType::Text, "string"},
        {QMetaType::fromType<short>(), FilterType::Integer, "smallint"},
        {QMetaType::fromType<int>(), FilterType::Integer, "int"},
        {QMetaType::fromType<qlonglong>(), FilterType::Integer, "Largeint"},
        {QMetaType::fromType<double>(), FilterType::Float, "float"},
        {QMetaType::fromType<QDateTime>(), FilterType::DateTime, "date"},
        {QMetaType::fromType<QDate>(), FilterType::DateTime, "date"},
        {QMetaType::fromType<bool>(), FilterType::Unsupported, ""},
        {QMetaType::fromType<QTime>(), FilterType::Unsupported, ""},
        {QMetaType::fromType<QByteArray>(), FilterType::Unsupported, ""},
    };
    for (const Case &c : cases) {
        const FilterFieldType t = filterFieldType(c.type);
        EXPECT_EQ(t.type, c.filter) << c.type.name();
        EXPECT_EQ(utf8(t.name), c.name) << c.type.name();
    }
}

// Bounds are entered as texts. They must fit the column's type, and they come back ordered, so the
// user may type them either way round.
TEST(GridFilterRules, RangeBoundsCheckedAndOrdered)
{
    FilterBounds b = checkFilterBounds(u"float"_s, u"ZJE000"_s, u"50"_s, u"10"_s);
    EXPECT_TRUE(b.ok);
    // 50 and 10 were entered in that order and come back swapped.
    EXPECT_EQ(utf8(b.low), "10");
    EXPECT_EQ(utf8(b.high), "50");

    b = checkFilterBounds(u"int"_s, u"BZSL00"_s, u"abc"_s, u"10"_s);
    EXPECT_FALSE(b.ok);
    // The message quotes both entries, although only the first one is wrong.
    EXPECT_EQ(utf8(b.message), "[abc] 或 [10]不符合 BZSL00 数据类型！");

    // A fraction is refused for an integer field, not cut down to 1.
    b = checkFilterBounds(u"int"_s, u"BZSL00"_s, u"1.5"_s, u"10"_s);
    EXPECT_FALSE(b.ok);

    // Equal bounds are allowed and select a single value.
    b = checkFilterBounds(u"Largeint"_s, u"ID"_s, u"7"_s, u"7"_s);
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(utf8(b.low), "7");

    // Texts compare as numbers, not as texts: "9" < "10".
    b = checkFilterBounds(u"int"_s, u"ID"_s, u"9"_s, u"10"_s);
    EXPECT_EQ(utf8(b.low), "9");
}

// The colour is worked out when a cell asks for it, so switching the option takes effect without
// setting the model up again. Rows alternate by position: 0 and 2 share the darker shade and 1 has
// the lighter one.
TEST_F(GridModelTest, AlternateRowColoursFollowTheUserOption)
{
    userOptions().WZ_DJYS = true;
    EXPECT_EQ(m_model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(0xC4, 0xC4, 0xFF));
    EXPECT_EQ(m_model.index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(0xDD, 0xDD, 0xFF));
    EXPECT_EQ(m_model.index(2, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(0xC4, 0xC4, 0xFF));

    userOptions().WZ_DJYS = false;
    EXPECT_FALSE(m_model.index(0, 0).data(Qt::BackgroundRole).isValid());

    userOptions().WZ_DJYS = true;
    // The option is on again at this point, so the missing colour comes from the model's own
    // switch. Both have to be on.
    m_model.setAlternateRowColours(false);
    EXPECT_FALSE(m_model.index(0, 0).data(Qt::BackgroundRole).isValid());
}

// The last argument says whether a mark joins the existing ones (true) or replaces them (false).
// The list follows the order of marking, not the position of the columns.
TEST_F(GridModelTest, SortMarksKeepTheOrderTheyWereSet)
{
    m_model.setSortMarker(2, SortMarker::Down, false);
    m_model.setSortMarker(0, SortMarker::Up, true);
    EXPECT_EQ(m_model.sortedColumns(), (QList<int> {2, 0}));
    // Column 2 is already marked, so only its direction changes and it stays ahead of column 0.
    m_model.setSortMarker(2, SortMarker::Up, true);
    EXPECT_EQ(m_model.sortedColumns(), (QList<int> {2, 0}));
    EXPECT_EQ(m_model.sortMarker(2), SortMarker::Up);
    // Without the join flag the marks of columns 2 and 0 are dropped.
    m_model.setSortMarker(1, SortMarker::Down, false);
    EXPECT_EQ(m_model.sortedColumns(), (QList<int> {1}));
    EXPECT_EQ(m_model.sortMarker(0), SortMarker::None);
    m_model.setSortMarker(1, SortMarker::None, true);
    EXPECT_TRUE(m_model.sortedColumns().isEmpty());
}

// A window sets up its grid over a query model before the first query is read: the grid
// shows nothing and waits for it.
TEST(GridModelSource, QueryModelWithoutAQueryYet)
{
    // Declared before the grid model, so it is still alive when that is destroyed.
    QSqlQueryModel query;
    WzGridModel model;
    model.setColumns({column(u"WZMC00"_s, u"名称"_s)});
    model.setSourceModel(&query);
    EXPECT_FALSE(model.isOpen());
    EXPECT_EQ(model.rowCount(), 0);
    // The number of columns comes from setColumns and does not depend on the source having any
    // data.
    EXPECT_EQ(model.columnCount(), 1);
}

} // namespace

namespace {

// A query model whose statement never ran keeps saying it could fetch more; setting it
// as the grid's source must not spin.
TEST(GridModelSourceTest, UnrunQueryModelDoesNotHang)
{
    QSqlQueryModel source;
    WzGridModel model;
    model.setColumns({gridtest::column(u"WZMC00"_s, u"物资名称"_s)});
    model.setSourceModel(&source);
    // Getting as far as this check is already part of the test, since an endless fetch inside
    // setSourceModel would never return.
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
