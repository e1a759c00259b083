// The statements of the stock-in query and the stock-in journal run against the
// database: which confirmed and audited stock-ins each filter lists.

#include "StockInQueryData.h"

#include "documents/DocumentQueryLists.h"
#include "documents/DocumentStatus.h"
#include "support/TestText.h"

using namespace Qt::StringLiterals;

namespace {

TEST(StockInQueryRules, LikePatternsMatchTypedTextLiterally)
{
    // An empty prefix leaves just the wildcard, which matches every text.
    EXPECT_EQ(likePrefixPattern(u""_s), u"%"_s);
    EXPECT_EQ(likePrefixPattern(u"101"_s), u"101%"_s);
    // The typed percent sign is escaped and the last one is the wildcard. The C++ literal doubles
    // the backslash, so the pattern itself reads 50\%%.
    EXPECT_EQ(likePrefixPattern(u"50%"_s), u"50\\%%"_s);
    EXPECT_EQ(likePrefixPattern(u"A_B"_s), u"A\\_B%"_s);
    // A typed backslash must be escaped as well, or LIKE would take it as the escape for the
    // character after it. The typed C\D becomes C\\D%.
    EXPECT_EQ(likePrefixPattern(u"C\\D"_s), u"C\\\\D%"_s);
    // A quote is left as it is: the pattern is bound as a parameter and never becomes part of the
    // SQL text.
    EXPECT_EQ(likePrefixPattern(u"O'Brien"_s), u"O'Brien%"_s);
}

// Months and days are padded to two digits, so the text sorts in the same order as the dates.
TEST(StockInQueryRules, DateRangeComesEarlierFirst)
{
    using Range = std::pair<QString, QString>;
    EXPECT_EQ(orderedDateRange(QDate(2024, 1, 5), QDate(2024, 2, 1)),
              Range(u"20240105"_s, u"20240201"_s));
    EXPECT_EQ(orderedDateRange(QDate(2024, 2, 1), QDate(2024, 1, 5)),
              Range(u"20240105"_s, u"20240201"_s));
    // A single day gives the same text at both ends, which an inclusive range reads as that whole
    // day.
    EXPECT_EQ(orderedDateRange(QDate(2024, 3, 9), QDate(2024, 3, 9)),
              Range(u"20240309"_s, u"20240309"_s));
}

TEST(StockInQueryRules, StatusNames)
{
    const QStringList names {u"已开单"_s, u"已确认"_s, u"已审核"_s, u"已作废"_s, u"已更正"_s};
    // The codes start at '1', hence i + 1 for the name at index i.
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(documentStatusName(QString::number(i + 1)), names[i]);
    // A code without a name comes back unchanged, and an empty one stays empty, so unexpected
    // values remain visible.
    EXPECT_EQ(documentStatusName(u"6"_s), u"6"_s);
    EXPECT_EQ(documentStatusName(u""_s), u""_s);
}

// The second argument is already a full code, so it replaces the first rather than being appended
// to it: '1' and '101' give '101', not '1101'. Both '%' and an empty text mean that nothing is
// chosen on that level.
TEST(StockInQueryRules, JournalPrefixTakesTheDeepestChosenLevel)
{
    EXPECT_EQ(journalCategoryPrefix(u"1"_s, u"101"_s), u"101"_s);
    EXPECT_EQ(journalCategoryPrefix(u"1"_s, u"%"_s), u"1"_s);
    EXPECT_EQ(journalCategoryPrefix(u"%"_s, u"%"_s), u""_s);
    // A second level counts even when no first level is chosen.
    EXPECT_EQ(journalCategoryPrefix(u"%"_s, u"201"_s), u"201"_s);
    EXPECT_EQ(journalCategoryPrefix(u""_s, u""_s), u""_s);
}

class StockInQuerySqlTest : public StockInQueryData
{
};

// Only documents that were confirmed are listed, whatever became of them since; never a
// transfer in.
TEST_F(StockInQuerySqlTest, ListsConfirmedAuditedAndVoidedStockInsButNeverEnteredOrTransfers)
{
    standardSet();
    // Highest document number first, so d3 leads. d4 is missing because it was never confirmed,
    // and d5 because it is a transfer in.
    EXPECT_EQ(rows(stockInLineQuery(january()), u"ZTBZMC"_s),
              (QStringList {u"d3:已确认"_s, u"d2:已审核"_s, u"d2:已审核"_s, u"d1:已确认"_s,
                            u"d1:已确认"_s}));
    // A void document keeps its confirmation date, so it stays in the list and only its status
    // name changes.
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '4' where RCKID0 = ?"_s, {d3});
    his().commit();
    EXPECT_EQ(rows(stockInLineQuery(january()), u"ZTBZMC"_s).first(), u"d3:已作废"_s);
}

// The columns the line grid shows come from the views, in packages.
TEST_F(StockInQuerySqlTest, LineColumnsInPackages)
{
    standardSet();
    StockInQueryFilter f = january();
    // Type 05 leaves only d2, so the first row fetched is its needle line, which comes before the
    // catheter.
    f.type = u"05"_s;
    QSqlQuery q = check().select(stockInLineQuery(f).sql, stockInLineQuery(f).params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(u"RCKBMC"_s).toString(), u"捐赠入库"_s);
    EXPECT_EQ(q.value(u"QRRQ00"_s).toString(), u"20240110"_s);
    EXPECT_EQ(q.value(u"FHBMMC"_s).toString().trimmed(), u"测试器械贸易有限公司"_s);
    EXPECT_EQ(q.value(u"WZMC00"_s).toString(), u"一次性使用静脉输液针"_s);
    // 200 pieces at 50 to a box are 4 boxes, and 4 times the box price of 20.00 makes the 80.00
    // below.
    EXPECT_EQ(q.value(u"CRKSL0"_s).toString(), u"4"_s);
    EXPECT_EQ(q.value(u"CGJ000"_s).toString(), u"20.00"_s);
    EXPECT_EQ(q.value(u"ZJE000"_s).toString(), u"80.00"_s);
    EXPECT_EQ(q.value(u"FPDWQK"_s).toString(), u"未到"_s);
    EXPECT_EQ(q.value(u"WZEJFL"_s).toString(), u"注射穿刺类"_s);
    EXPECT_EQ(q.value(u"BZDW00"_s).toString(), u"盒"_s);
    EXPECT_FALSE(q.value(u"PYSM00"_s).toString().isEmpty());

    // Without the category display the column is there, blank.
    f.showCategory = false;
    // The statement is built again because showCategory changes its text, not its parameters.
    q = check().select(stockInLineQuery(f).sql, stockInLineQuery(f).params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(u"WZEJFL"_s).toString().trimmed(), u""_s);
}

// Each filter alone, against the whole of January with every other choice as the
// window opens (reversed lines shown, zero lines hidden).
TEST_F(StockInQuerySqlTest, EachFilterOfTheLineList)
{
    standardSet();
    // The number after the colon is the quantity in packages, different for every line, so it
    // tells which line was listed. d3's cleared gauze line is absent because zero lines are hidden
    // by default.
    const QStringList all {u"d3:1"_s, u"d2:4"_s, u"d2:5"_s, u"d1:3"_s, u"d1:2"_s};
    struct Case
    {
        const char *name;
        std::function<void(StockInQueryFilter &)> change;
        QStringList expected;
    };
    const Case cases[] = {
        {"no filter", [](StockInQueryFilter &) {}, all},
        {"date range",
         [](StockInQueryFilter &f) {
             // Both ends are included: d1 was confirmed on the 5th and d2 on the 10th. Only d3 of
             // the 20th drops out.
             f.startDate = QDate(2024, 1, 5);
             f.endDate = QDate(2024, 1, 10);
         },
         {u"d2:4"_s, u"d2:5"_s, u"d1:3"_s, u"d1:2"_s}},
        {"swapped ends",
         [](StockInQueryFilter &f) {
             f.startDate = QDate(2024, 1, 10);
             f.endDate = QDate(2024, 1, 5);
         },
         {u"d2:4"_s, u"d2:5"_s, u"d1:3"_s, u"d1:2"_s}},
        {"one day",
         [](StockInQueryFilter &f) { f.startDate = f.endDate = QDate(2024, 1, 20); },
         {u"d3:1"_s}},
        {"day without stock-ins",
         [](StockInQueryFilter &f) { f.startDate = f.endDate = QDate(2024, 1, 6); },
         {}},
        {"other storeroom", [](StockInQueryFilter &f) { f.deptId = 102; }, {}},
        {"supplier",
         [](StockInQueryFilter &f) { f.supplier = u"测试器械贸易有限公司"_s; },
         {u"d2:4"_s, u"d2:5"_s}},
        {"supplier with blanks around",
         [](StockInQueryFilter &f) { f.supplier = u"  测试器械贸易有限公司 "_s; },
         {u"d2:4"_s, u"d2:5"_s}},
        {"part of a supplier name", [](StockInQueryFilter &f) { f.supplier = u"测试器械"_s; }, {}},
        {"blank supplier", [](StockInQueryFilter &f) { f.supplier = u"   "_s; }, all},
        {"type", [](StockInQueryFilter &f) { f.type = u"05"_s; }, {u"d2:4"_s, u"d2:5"_s}},
        {"other type",
         [](StockInQueryFilter &f) { f.type = u"01"_s; },
         {u"d3:1"_s, u"d1:3"_s, u"d1:2"_s}},
        {"transfers asked for", [](StockInQueryFilter &f) { f.type = u"35"_s; }, {}},
        {"every type", [](StockInQueryFilter &f) { f.type = u"-1"_s; }, all},
        {"first level",
         [](StockInQueryFilter &f) { f.categoryPrefix = u"1"_s; },
         {u"d3:1"_s, u"d2:4"_s, u"d1:3"_s, u"d1:2"_s}},
        {"second level",
         [](StockInQueryFilter &f) { f.categoryPrefix = u"101"_s; },
         {u"d3:1"_s, u"d2:4"_s, u"d1:3"_s}},
        {"third level",
         [](StockInQueryFilter &f) { f.categoryPrefix = u"10101"_s; },
         {u"d3:1"_s, u"d1:3"_s}},
        {"prefix % is a character", [](StockInQueryFilter &f) { f.categoryPrefix = u"%"_s; }, {}},
        {"prefix _ is a character", [](StockInQueryFilter &f) { f.categoryPrefix = u"_"_s; }, {}},
        {"reversed hidden",
         [](StockInQueryFilter &f) { f.showReversed = false; },
         {u"d3:1"_s, u"d2:4"_s, u"d2:5"_s, u"d1:3"_s}},
        {"zero shown",
         [](StockInQueryFilter &f) { f.showZero = true; },
         {u"d3:1"_s, u"d3:0"_s, u"d2:4"_s, u"d2:5"_s, u"d1:3"_s, u"d1:2"_s}},
        {"tender only", [](StockInQueryFilter &f) { f.tenderOnly = true; }, {u"d2:5"_s}},
        {"invoice arrived",
         [](StockInQueryFilter &f) {
             // Only d1's syringe line was marked '1' by the standard set.
             f.invoiceFilter = true;
             f.invoiceState = u"1"_s;
         },
         {u"d1:3"_s}},
        {"invoice not arrived",
         [](StockInQueryFilter &f) {
             // Only d2's lines carry '0'. d1's gauze and d3's syringe appear neither here nor
             // among the arrived ones, so the two states do not divide the whole list between
             // them.
             f.invoiceFilter = true;
             f.invoiceState = u"0"_s;
         },
         {u"d2:4"_s, u"d2:5"_s}},
        {"every invoice state",
         [](StockInQueryFilter &f) {
             // '%' is the choice of all states here: it adds no condition, and so keeps the lines
             // that have neither '0' nor '1'.
             f.invoiceFilter = true;
             f.invoiceState = u"%"_s;
         },
         all},
        {"invoice state not offered",
         [](StockInQueryFilter &f) {
             // With the filter off the state must be ignored; if it were applied, only d1:3 would
             // be left.
             f.invoiceFilter = false;
             f.invoiceState = u"1"_s;
         },
         all},
        {"several at once",
         [](StockInQueryFilter &f) {
             // Type 01 leaves d1 and d3, and all their items start with 1. Hiding reversed lines
             // then drops d1:2, and showing zero lines adds d3:0.
             f.type = u"01"_s;
             f.categoryPrefix = u"1"_s;
             f.showReversed = false;
             f.showZero = true;
         },
         {u"d3:1"_s, u"d3:0"_s, u"d1:3"_s}},
    };
    for (const Case &c : cases) {
        StockInQueryFilter f = january();
        c.change(f);
        EXPECT_EQ(rows(stockInLineQuery(f), u"CRKSL0"_s), c.expected) << c.name;
    }
}

// The document list of site variant "9" lists a document when one of its lines passes
// the filter; its lines are then all shown.
TEST_F(StockInQuerySqlTest, DocumentListAndItsLines)
{
    standardSet();
    struct Case
    {
        const char *name;
        std::function<void(StockInQueryFilter &)> change;
        QStringList expected;
    };
    const Case cases[] = {
        {"no filter", [](StockInQueryFilter &) {}, {u"d3:"_s, u"d2:"_s, u"d1:"_s}},
        {"date range",
         [](StockInQueryFilter &f) {
             // Swapped ends again: in order they run from the 10th to the 31st, which leaves out
             // d1 of the 5th.
             f.startDate = QDate(2024, 1, 31);
             f.endDate = QDate(2024, 1, 10);
         },
         {u"d3:"_s, u"d2:"_s}},
        {"supplier",
         [](StockInQueryFilter &f) { f.supplier = u"测试医药有限公司"_s; },
         {u"d3:"_s, u"d1:"_s}},
        {"type", [](StockInQueryFilter &f) { f.type = u"05"_s; }, {u"d2:"_s}},
        {"category", [](StockInQueryFilter &f) { f.categoryPrefix = u"2"_s; }, {u"d2:"_s}},
        {"tender only", [](StockInQueryFilter &f) { f.tenderOnly = true; }, {u"d2:"_s}},
        {"invoice arrived",
         [](StockInQueryFilter &f) {
             f.invoiceFilter = true;
             f.invoiceState = u"1"_s;
         },
         {u"d1:"_s}},
        // d1 keeps its syringe line when the reversed gauze line is hidden; d3 its
        // syringe line when the zero line is hidden.
        {"gauze without reversed lines",
         [](StockInQueryFilter &f) {
             // The category and the line flags must hold for the same line. d1's only gauze line
             // is reversed and d3's is zero, so neither document qualifies, although both have a
             // syringe line that would pass the flags.
             f.categoryPrefix = u"102"_s;
             f.showReversed = false;
         },
         {}},
        {"gauze with zero lines",
         [](StockInQueryFilter &f) {
             // Now both gauze lines pass: d3's because zero lines are shown, d1's because reversed
             // lines are shown by default. d5 has gauze too but stays out as a transfer.
             f.categoryPrefix = u"102"_s;
             f.showZero = true;
         },
         {u"d3:"_s, u"d1:"_s}},
    };
    for (const Case &c : cases) {
        StockInQueryFilter f = january();
        c.change(f);
        // The statement has no field NONE, so its value reads as empty text and each entry is just
        // the document's name and a colon. That checks which documents are listed, in what order,
        // and that none appears twice.
        EXPECT_EQ(rows(stockInDocumentQuery(f), u"NONE"_s), c.expected) << c.name;
    }

    // The first row is d3, the document with the highest number.
    QSqlQuery q = check().select(stockInDocumentQuery(january()).sql,
                                 stockInDocumentQuery(january()).params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(u"BMMC00"_s).toString(), u"物资总库"_s);
    EXPECT_EQ(q.value(u"RCKBMC"_s).toString(), u"采购入库"_s);
    EXPECT_EQ(q.value(u"QRRQ00"_s).toString(), u"20240120"_s);
    EXPECT_EQ(q.value(u"RCKLX0"_s).toString(), u"01"_s);

    // The lines of a document: every one, zero and reversed lines too, in line order.
    EXPECT_EQ(rows(stockInDocumentLinesQuery(d3, true), u"CRKSL0"_s),
              (QStringList {u"d3:1"_s, u"d3:0"_s}));
    EXPECT_EQ(rows(stockInDocumentLinesQuery(d1, true), u"CRKSL0"_s),
              (QStringList {u"d1:3"_s, u"d1:2"_s}));
    // Even when asked for by its id, a transfer in gives no lines.
    EXPECT_EQ(rows(stockInDocumentLinesQuery(d5, true), u"CRKSL0"_s), QStringList {});
    // With the category off the column holds a single blank, which rows() does not trim; hence the
    // space after the colon.
    EXPECT_EQ(rows(stockInDocumentLinesQuery(d1, false), u"WZEJFL"_s),
              (QStringList {u"d1: "_s, u"d1: "_s}));
}

// Supplier names carrying the characters LIKE treats specially, and a quote.
class StockInQueryWildcardTest : public StockInQueryData
{
protected:
    void SetUp() override
    {
        // The base class has to set up first, as confirmedOn() works through the database
        // sessions.
        StockInQueryData::SetUp();
        // Most names have a partner that a wrongly handled pattern would also catch: an unescaped
        // A_ would match AXB, and 50% would match 50元. In the literals each pair of backslashes
        // stands for one, so the two C names hold one and two.
        const QString names[] = {u"A_B医药"_s,  u"AXB医药"_s,    u"50%医药"_s,    u"50元医药"_s,
                                 u"C\\D医药"_s, u"C\\\\D医药"_s, u"O'Brien医药"_s};
        for (const QString &name : names) {
            const qlonglong doc = confirmedOn(
                u"20240301"_s, {{1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s}}, u"01"_s, name);
            // Labels each document with its supplier's name, so that rows() yields the names the
            // tests compare.
            m_names.insert(doc, name);
        }
    }

    QStringList journal(const QString &supplier)
    {
        StockInJournalFilter f;
        f.startDate = f.endDate = QDate(2024, 3, 1);
        f.deptId = kStore;
        f.supplier = supplier;
        QStringList names;
        // Each document has a single line, so a supplier appears once. The part before the first
        // colon is the name; none of the names contains a colon.
        for (const QString &row : rows(stockInJournalQuery(f), u"CRKSL0"_s))
            names << row.section(u':', 0, 0);
        return names;
    }

    // Same day, storeroom and supplier as journal(), but through the line list, to show that the
    // two treat the supplier differently. The one package per line keeps the rows from being
    // hidden as zero lines.
    QStringList lines(const QString &supplier)
    {
        StockInQueryFilter f;
        f.startDate = f.endDate = QDate(2024, 3, 1);
        f.deptId = kStore;
        f.supplier = supplier;
        QStringList names;
        for (const QString &row : rows(stockInLineQuery(f), u"CRKSL0"_s))
            names << row.section(u':', 0, 0);
        return names;
    }
};

TEST_F(StockInQueryWildcardTest, JournalSupplierIsALiteralPrefix)
{
    EXPECT_EQ(journal(u"A_"_s), QStringList {u"A_B医药"_s});
    // As a wildcard this would match any name of at least one character; taken literally, no name
    // starts with an underscore.
    EXPECT_EQ(journal(u"_"_s), QStringList {});
    EXPECT_EQ(journal(u"50%"_s), QStringList {u"50%医药"_s});
    EXPECT_EQ(journal(u"%"_s), QStringList {});
    // One backslash followed by D does not match the name with two, where a second backslash
    // follows the first.
    EXPECT_EQ(journal(u"C\\D"_s), QStringList {u"C\\D医药"_s});
    EXPECT_EQ(journal(u"C\\\\"_s), QStringList {u"C\\\\D医药"_s});
    EXPECT_EQ(journal(u"O'Brien"_s), QStringList {u"O'Brien医药"_s});
    EXPECT_EQ(journal(u"O'"_s), QStringList {u"O'Brien医药"_s});
    // Without a supplier, all seven documents of the day are listed.
    EXPECT_EQ(journal(u""_s).size(), 7);
}

TEST_F(StockInQueryWildcardTest, LineListSupplierIsTheWholeName)
{
    EXPECT_EQ(lines(u"A_B医药"_s), QStringList {u"A_B医药"_s});
    EXPECT_EQ(lines(u"50%医药"_s), QStringList {u"50%医药"_s});
    EXPECT_EQ(lines(u"C\\D医药"_s), QStringList {u"C\\D医药"_s});
    EXPECT_EQ(lines(u"O'Brien医药"_s), QStringList {u"O'Brien医药"_s});
    // The line list compares the whole name, so a pattern or the beginning of a name finds
    // nothing.
    EXPECT_EQ(lines(u"%"_s), QStringList {});
    EXPECT_EQ(lines(u"A_"_s), QStringList {});
}

// The journal selects by confirmation or audit date, in the receiving storeroom, without
// a status condition; in order of confirmation.
TEST_F(StockInQuerySqlTest, JournalByDateKindCategoryAndSupplier)
{
    standardSet();
    struct Case
    {
        const char *name;
        std::function<void(StockInJournalFilter &)> change;
        QStringList expected;
    };
    // The journal gives quantities in pieces, so d1's syringes read 300 rather than 3 boxes.
    // Unlike the line list it includes the transfer d5, the reversed gauze of d1 and the zero line
    // of d3. d2 and d5 share the 10th, and d3 of the 20th comes last.
    const QStringList all {u"d1:300"_s, u"d1:20"_s,  u"d2:200"_s, u"d2:5"_s,
                           u"d5:70"_s,  u"d3:100"_s, u"d3:0"_s};
    const Case cases[] = {
        {"confirmation date", [](StockInJournalFilter &) {}, all},
        {"date range",
         [](StockInJournalFilter &f) {
             f.startDate = QDate(2024, 1, 10);
             f.endDate = QDate(2024, 1, 19);
         },
         {u"d2:200"_s, u"d2:5"_s, u"d5:70"_s}},
        {"swapped ends",
         [](StockInJournalFilter &f) {
             f.startDate = QDate(2024, 1, 19);
             f.endDate = QDate(2024, 1, 10);
         },
         {u"d2:200"_s, u"d2:5"_s, u"d5:70"_s}},
        {"audit date",
         [](StockInJournalFilter &f) { f.dateKind = JournalDateKind::Audit; },
         {u"d2:200"_s, u"d2:5"_s}},
        {"audit date outside the range",
         [](StockInJournalFilter &f) {
             // d2 was confirmed on the 10th but audited on the 12th, so the audit date puts it
             // outside this day.
             f.dateKind = JournalDateKind::Audit;
             f.startDate = f.endDate = QDate(2024, 1, 10);
         },
         {}},
        {"other storeroom", [](StockInJournalFilter &f) { f.deptId = 102; }, {}},
        {"first level", [](StockInJournalFilter &f) { f.categoryPrefix = u"2"_s; }, {u"d2:5"_s}},
        {"second level",
         [](StockInJournalFilter &f) { f.categoryPrefix = u"102"_s; },
         {u"d1:20"_s, u"d5:70"_s, u"d3:0"_s}},
        {"supplier",
         [](StockInJournalFilter &f) { f.supplier = u"测试器械"_s; },
         {u"d2:200"_s, u"d2:5"_s}},
        {"supplier's full name",
         [](StockInJournalFilter &f) { f.supplier = u"测试医药有限公司"_s; },
         {u"d1:300"_s, u"d1:20"_s, u"d5:70"_s, u"d3:100"_s, u"d3:0"_s}},
    };
    for (const Case &c : cases) {
        StockInJournalFilter f;
        f.startDate = QDate(2024, 1, 1);
        f.endDate = QDate(2024, 1, 31);
        f.deptId = kStore;
        c.change(f);
        EXPECT_EQ(rows(stockInJournalQuery(f), u"CRKSL0"_s), c.expected) << c.name;
    }

    StockInJournalFilter f;
    // Of the stock-ins confirmed on the 10th, prefix 2 leaves only d2's catheter line, so the row
    // read below is certain.
    f.startDate = f.endDate = QDate(2024, 1, 10);
    f.deptId = kStore;
    f.categoryPrefix = u"2"_s;
    QSqlQuery q = check().select(stockInJournalQuery(f).sql, stockInJournalQuery(f).params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(u"WZDMBM"_s).toString(), u"2010000001"_s);
    EXPECT_EQ(q.value(u"SCCJZW"_s).toString(), u"测试医用制品有限公司"_s);
    // The audit date is shown even though the selection went by confirmation date, and it lies
    // outside the chosen day.
    EXPECT_EQ(q.value(u"SHRQ00"_s).toString(), u"20240112"_s);
    // Four decimals here, where the line list shows two. A catheter package holds one unit, so 5
    // times 8 gives the 40.00 below.
    EXPECT_EQ(q.value(u"CGJ000"_s).toString(), u"8.0000"_s);
    EXPECT_EQ(q.value(u"ZJE000"_s).toString(), u"40.00"_s);
}

// The journal's manufacturer is an outer join: a line without one is still listed.
TEST_F(StockInQuerySqlTest, JournalLineWithoutManufacturer)
{
    const qlonglong doc
        = confirmedOn(u"20240105"_s, {{1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s}});
    // Removes the line's link to its manufacturer after confirmation, so the join finds no
    // partner.
    his().exec(u"update WZ_RCKMX0 set CJID00 = null where RCKID0 = ?"_s, {doc});
    his().commit();
    StockInJournalFilter f;
    f.startDate = f.endDate = QDate(2024, 1, 5);
    f.deptId = kStore;
    m_names.insert(doc, u"doc"_s);
    // The row is there with an empty manufacturer; an inner join would have dropped it and left an
    // empty list.
    EXPECT_EQ(rows(stockInJournalQuery(f), u"SCCJZW"_s), QStringList {u"doc:"_s});
}

class StockInQueryListsTest : public StockInDocTest
{
protected:
    static QStringList texts(const QList<ComboEntry> &entries)
    {
        QStringList list;
        for (const ComboEntry &e : entries)
            list << e.text + u'=' + e.value;
        return list;
    }
};

TEST_F(StockInQueryListsTest, TypesOfferValidInTypesButNoTransfers)
{
    // Type 06 is switched off and must vanish from the list, which leaves the gap between 05 and
    // 07. The first entry's -1 is the value that the line filter treats as every type.
    his().exec(u"update BM_RCKLB0 set SFYX00 = 'N' where RCKBBH = '06'"_s);
    his().commit();
    EXPECT_EQ(texts(stockInTypeEntries(his())),
              (QStringList {u"全部=-1"_s, u"采购入库=01"_s, u"退货入库=02"_s, u"库房领入=03"_s,
                            u"盘盈入库=04"_s, u"捐赠入库=05"_s, u"退库=07"_s}));
}

TEST_F(StockInQueryListsTest, CategoryLevelsAndSuppliers)
{
    EXPECT_EQ(texts(firstLevelCategories(his())), (QStringList {u"卫生材料=1"_s, u"医用耗材=2"_s}));
    // The same level can be offered by id or by code. By id the values are short numbers such as
    // 1; by code they are full prefixes such as 201, usable in a filter directly.
    EXPECT_EQ(texts(secondLevelCategories(his(), u"1"_s, CategoryValue::Id)),
              (QStringList {u"注射穿刺类=1"_s, u"敷料类=2"_s}));
    EXPECT_EQ(texts(secondLevelCategories(his(), u"2"_s, CategoryValue::Code)),
              (QStringList {u"导管类=201"_s}));
    // An empty parent and '%' both mean every first level and give all three entries, while '_' is
    // taken as a plain character and finds none.
    EXPECT_EQ(secondLevelCategories(his(), u""_s, CategoryValue::Id).size(), 3);
    EXPECT_EQ(secondLevelCategories(his(), u"%"_s, CategoryValue::Code).size(), 3);
    EXPECT_EQ(secondLevelCategories(his(), u"_"_s, CategoryValue::Code).size(), 0);
    EXPECT_EQ(texts(thirdLevelCategories(his(), u"1"_s)), (QStringList {u"注射器=1"_s}));
    EXPECT_EQ(texts(thirdLevelCategories(his(), u"3"_s)), QStringList {});
    // Unlike the second level, the third offers nothing until a parent is chosen. The parent is
    // the second level's id, so '1' above means 注射穿刺类.
    EXPECT_EQ(texts(thirdLevelCategories(his(), u""_s)), QStringList {});
    EXPECT_EQ(texts(supplierEntries(his())),
              (QStringList {u"测试医药有限公司=00001"_s, u"测试器械贸易有限公司=00002"_s,
                            u"停用医药公司=00003"_s}));
}

TEST_F(StockInQueryListsTest, StockInPrefixFromTheChosenLevels)
{
    struct Case
    {
        // The second and third choices are ids, not codes, so the prefix has to be looked up in
        // the database rather than joined from the three texts.
        QString first, second, third, prefix;
    };
    // The deepest choice decides. Second-level id 1 has the code 101 and id 3 the code 201, so '2'
    // with '3' gives 201. Third-level id 2 gives 10201, and with nothing chosen the prefix is
    // empty.
    const Case cases[] = {
        {u""_s, u""_s, u""_s, u""_s},         {u"1"_s, u""_s, u""_s, u"1"_s},
        {u"1"_s, u"1"_s, u""_s, u"101"_s},    {u"1"_s, u"1"_s, u"1"_s, u"10101"_s},
        {u"1"_s, u"2"_s, u"2"_s, u"10201"_s}, {u"2"_s, u"3"_s, u""_s, u"201"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(queryCategoryPrefix(his(), c.first, c.second, c.third), c.prefix)
            << utf8(c.first + u'/' + c.second + u'/' + c.third);
}

} // namespace
