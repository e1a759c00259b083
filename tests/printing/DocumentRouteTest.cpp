// The statements of the template prints (category breakdown, totals in figures and
// words, detail amounts by the decimals of amounts), the texts the prints write, and
// the database's amount in words, which must agree with the client's.

#include "DocumentPrintFixture.h"
#include "PdfText.h"

#include "common/text/HisPublic.h"
#include "common/widgets/Printers.h"
#include "printing/DocumentPrintText.h"
#include "printing/DocumentPrints.h"
#include "printing/TemplateRoutes.h"
#include "support/AmountWordsCases.h"
#include "support/TestText.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The rounding works on the decimal text and not on a binary number. As a double, 2.675 lies
// slightly below the half and would give 2.67, while the text must give 2.68.
TEST(DocumentPrintText, RoundsDecimalTextsExactly)
{
    struct Case
    {
        const char *text;
        int decimals;
        DecimalRounding rounding;
        const char *expected;
    };
    const auto away = DecimalRounding::HalfAwayFromZero;
    const auto even = DecimalRounding::HalfToEven;
    // HalfToEven differs only on an exact half: 1234.565 stays at .56 because 6 is even, 1234.575
    // goes to .58 because 7 is odd, and 1234.5651 is past the half and goes to .57. A result of
    // zero loses its minus sign, blanks around the number are ignored, and text that is no number,
    // or empty, counts as zero.
    const Case cases[] = {
        {"2.675", 2, away, "2.68"},     {"-2.675", 2, away, "-2.68"},
        {"8", 4, away, "8.0000"},        {"8", 3, away, "8.000"},
        {"0.004", 2, away, "0.00"},      {"-0.004", 2, away, "0.00"},
        {"999.995", 2, away, "1000.00"}, {"1234.565", 2, even, "1234.56"},
        {"1234.575", 2, even, "1234.58"}, {"1234.5651", 2, even, "1234.57"},
        {" 12.5 ", 0, away, "13"},       {"abc", 2, away, "0.00"},
        {"", 2, away, "0.00"},           {".5", 2, away, "0.50"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(RoundDecimalText(QString::fromUtf8(c.text), c.decimals, c.rounding)),
                  c.expected)
            << c.text;
}

TEST(DocumentPrintText, NumbersAndFields)
{
    // Trailing zeros go, together with a point left bare, and a long run of decimals is shortened.
    // Empty text stays empty instead of becoming 0.
    EXPECT_EQ(utf8(NumberText(u"5.0000000000000000"_s)), "5");
    EXPECT_EQ(utf8(NumberText(u"0.5000"_s)), "0.5");
    EXPECT_EQ(utf8(NumberText(u"3.3333333333333333333"_s)), "3.33333333333333");
    EXPECT_EQ(utf8(NumberText(u"-12"_s)), "-12");
    EXPECT_EQ(utf8(NumberText(u""_s)), "");
    // U+2007 is a space as wide as a digit, which keeps figures aligned in a proportional font.
    // 12.50 has 5 characters, so a width of 8 takes 3 of them; a figure longer than the width is
    // left whole.
    EXPECT_EQ(PadFigure(u"12.50"_s, 8), QString(3, QChar(0x2007)) + u"12.50"_s);
    EXPECT_EQ(PadFigure(u"123456789"_s, 8), u"123456789"_s);
    // Four en spaces bring the three characters to a width of 10, which fits counting each Chinese
    // character as two columns.
    EXPECT_EQ(PadTitle(u"入库单"_s, 10), QString(4, QChar(0x2002)) + u"入库单"_s);
    EXPECT_EQ(utf8(LineAmountText(u"8"_s, 4)), utf8(PadFigure(u"8.0000"_s, 10)));
    // The total is passed as a whole number of ten-thousandths, so 80000 is 8 and prints as 8.000
    // with three decimals.
    EXPECT_EQ(utf8(TotalAmountText(80000, 3)), utf8(PadFigure(u"8.000"_s, 9)));
    EXPECT_EQ(utf8(ChineseDate(u"20240305"_s)), "2024年03月05日");
    EXPECT_EQ(utf8(ChineseDate(u""_s)), "");
}

TEST(DocumentPrintText, DocumentIdsAreWholeNumbers)
{
    // Blanks around the number are accepted. Anything that is not one whole number above zero
    // gives no value, including a list or a piece of SQL.
    EXPECT_EQ(DocumentId(u" 42 "_s), 42);
    for (const QString &bad : {u""_s, u"0"_s, u"-1"_s, u"1.5"_s, u"1 or 1=1"_s, u"4,2"_s})
        EXPECT_FALSE(DocumentId(bad).has_value()) << utf8(bad);
    // The order given is kept and a trailing comma is tolerated, but one bad entry refuses the
    // whole list, and a list without any number has no value.
    EXPECT_EQ(DocumentIdList(u"3,1,2,"_s), (QList<qint64> {3, 1, 2}));
    EXPECT_FALSE(DocumentIdList(u"3,x"_s).has_value());
    EXPECT_FALSE(DocumentIdList(u","_s).has_value());
    // The form of a PostgreSQL array literal, so that a whole list can be bound as a single value.
    EXPECT_EQ(utf8(BigintArrayLiteral({3, 1})), "{3,1}");
}

TEST(DocumentPrintText, CategoryBreakdown)
{
    // The stray blanks are deliberate input: "A " and "A" must fall into one group, and " b1" must
    // print without its blank.
    const QList<CategorySum> rows {{u"A "_s, u"a1"_s, u"120.5"_s},
                                   {u"A"_s, u"a2"_s, u"30"_s},
                                   {u"B"_s, u" b1"_s, u"8"_s}};
    CategoryBreakdown b = BuildCategoryBreakdown(rows, 2);
    // The last group is left without its closing bracket. The master row adds it, as the expected
    // QZ0000 and QZ0001 below show.
    EXPECT_EQ(utf8(b.text), "A(a1:120.50,a2:30.00);B(b1:8.00");
    // 120.5+30+8 is 158.5, held as 1585000 ten-thousandths, so the total does not depend on the
    // decimals chosen for the text.
    EXPECT_EQ(b.total, 1585000);
    EXPECT_EQ(utf8(BuildCategoryBreakdown(rows, 4).text), "A(a1:120.5000,a2:30.0000);B(b1:8.0000");
    EXPECT_EQ(utf8(BuildCategoryBreakdown({}, 2).text), "");
}

class DocumentRouteTest : public DocumentPrintTest
{
protected:
    // The values of the statement's first row by column name (the first column of that
    // name), or the rows of one column.
    QSqlRecord firstRow(const TemplateStatement &st)
    {
        // record() carries values only while the query stands on a row, hence the next() before
        // it. The statement runs anew at each call, and a statement without rows is recorded as a
        // failure.
        QSqlQuery q = his().select(st.sql, st.values);
        EXPECT_TRUE(q.next());
        return q.record();
    }
    QStringList column(const TemplateStatement &st, const QString &name)
    {
        // The values keep the order of the statement, so comparing the list also checks the
        // sorting of the lines.
        QSqlQuery q = his().select(st.sql, st.values);
        QStringList values;
        while (q.next())
            values << q.value(name).toString();
        return values;
    }
};

TEST_F(DocumentRouteTest, MasterRowCarriesBreakdownAndTotals)
{
    // This has to precede the lines, because addLine() copies the category name into the line as
    // it is at that moment.
    nameCategoriesAB();
    const qlonglong doc = addDoc();
    // The amount is stored as passed and not computed from the other two. Here they agree: 2.41
    // packages at 50 make 120.5, 2.5 at 12 make 30 and 1 at 8 makes 8, in total 158.50.
    addLine(doc, 1, u"2.41"_s, u"50"_s, u"120.5"_s);
    addLine(doc, 3, u"2.5"_s, u"12"_s, u"30"_s);
    addLine(doc, 5, u"1"_s, u"8"_s, u"8"_s);
    // This only builds the statements and their values; the test runs them itself and prints
    // nothing.
    const TemplatePrintJob job
        = DocumentTemplateJob(doc, QString::fromUtf16(kStockInDetailView), u"0"_s, u"12"_s, 2);
    EXPECT_EQ(utf8(job.templateNo), "12");
    const QSqlRecord master = firstRow(job.master);
    EXPECT_EQ(utf8(master.value(u"QZ0000"_s).toString()),
              "其中：A(a1:120.50,a2:30.00);B(b1:8.00)");
    EXPECT_EQ(utf8(master.value(u"QZ0001"_s).toString()), "A(a1:120.50,a2:30.00);B(b1:8.00)");
    EXPECT_EQ(utf8(master.value(u"ZJEXX0"_s).toString()), "158.50");
    EXPECT_EQ(utf8(master.value(u"ZJEDX0"_s).toString()), "壹佰伍拾捌元伍角整");
    EXPECT_EQ(master.value(u"RCKID0"_s).toLongLong(), doc);
    // This is the date 20240316 that addDoc() stores in QRRQ00, not the 20240315 of KDRQ00.
    EXPECT_EQ(utf8(master.value(u"ZWQRRQ"_s).toString()), "2024年03月16日");
    EXPECT_EQ(utf8(master.value(u"FHBMMC"_s).toString().trimmed()), "测试医药有限公司");
    // The computed columns are pinned by position as well as by name: the breakdown comes first
    // and the total in words fourth.
    EXPECT_EQ(master.indexOf(u"QZ0000"_s), 0);
    EXPECT_EQ(master.indexOf(u"ZJEDX0"_s), 3);
}

// The dates the prints write in Chinese: a real calendar day, with the blanks and
// control characters around a stored date left out; nothing for anything else.
TEST_F(DocumentRouteTest, ChineseDatesOfTheDatabase)
{
    struct Case
    {
        QString stored;
        QString written; // "<null>" for NULL
    };
    // The refused ones are a 29 February outside a leap year, month 13, 31 April, day 00, year
    // 0000, seven digits, and a blank inside the date, which is not removed as the outer ones are.
    const Case cases[] = {
        {u"20240315"_s, u"2024年03月15日"_s},     {u" 20240315\t"_s, u"2024年03月15日"_s},
        {u"\n20240229\r"_s, u"2024年02月29日"_s}, {u"20230229"_s, u"<null>"_s},
        {u"20241301"_s, u"<null>"_s},             {u"20240431"_s, u"<null>"_s},
        {u"20240100"_s, u"<null>"_s},             {u"00000101"_s, u"<null>"_s},
        {u"2024031"_s, u"<null>"_s},              {u"2024 0315"_s, u"<null>"_s},
        {QString(), u"<null>"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(utf8(c.stored));
        // A null string is bound as an explicit SQL NULL, so the function itself meets NULL and
        // not an empty text.
        const QVariant v = his().scalar(u"select wz_zwrq(?)"_s, {c.stored.isNull() ? QVariant() : QVariant(c.stored)});
        EXPECT_EQ(utf8(v.isNull() ? u"<null>"_s : v.toString()), utf8(c.written));
    }
}

// The demo's stock-in template with 40 lines: every page's totals row stays inside the
// grid's area, so no text of a page runs into another (the breakdown under the grid
// above all), and the page sums keep the decimals of the amounts.
TEST_F(DocumentRouteTest, DemoStockInTemplateKeepsEveryTextApart)
{
    // Each file goes to the database whole, in one exec on the connection of his(), so the commit
    // below covers the templates together with the document. The order matters wherever the second
    // file changes what the first one stored.
    for (const char *file : {"0130_demo_print_templates.sql", "0220_demo_template_spacing.sql"}) {
        QFile demo(qEnvironmentVariable("WZ_SOURCE_DIR") + u"/db/demo/"_s + QString::fromLatin1(file));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << file;
        QSqlQuery load(his().database());
        ASSERT_TRUE(load.exec(QString::fromUtf8(demo.readAll()))) << file;
    }
    const qlonglong doc = addDoc();
    // The item rows alternate between 1 and 3, which gives two categories with 20 lines each.
    for (int i = 0; i < 40; ++i)
        addLine(doc, 1 + (i % 2) * 2, u"1"_s, u"4199.655"_s, u"4199.65"_s);
    his().commit();
    // The entries are separated by semicolons and counted from 0, so entry 1, the one for
    // stock-in, selects template 2. The string is split after it is assigned, so that the new
    // entries are the ones in force.
    wzParams().WZ_DJSFSYZDYGS = u"N;2"_s;
    wzParams().SplitListParameters();
    // The "0" leads to the preview, where previewed() takes the pages from the dialog and closes
    // it.
    const RecordedDocument shown
        = previewed([&] { PrintStockInByTemplate(QString::number(doc), u"0"_s); });
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 0)
        << utf8(scripted().texts().join(u'\n'));
    // With fewer pages the totals row of a full page followed by another would hardly be tried.
    ASSERT_GE(shown.pageCount(), 4);
    for (int p = 0; p < shown.pageCount(); ++p) {
        SCOPED_TRACE(p + 1);
        QList<PageItem> items;
        // Blank texts draw nothing, so their rectangles may lie over others.
        for (const PageItem &item : shown.pages[p].textItems()) {
            if (!item.text.trimmed().isEmpty())
                items << item;
        }
        // Starting j behind i tests each pair once and keeps a text from being compared with
        // itself.
        for (qsizetype i = 0; i < items.size(); ++i) {
            for (qsizetype j = i + 1; j < items.size(); ++j)
                EXPECT_FALSE(items[i].rect.intersects(items[j].rect))
                    << utf8(items[i].text) << " / " << utf8(items[j].text);
        }
        // The page sum of the amounts, with two decimals like the amounts.
        bool pageSum = false;
        // The pattern is anchored at both ends: 167986.00 matches, while a figure with three
        // decimals such as 4199.655 does not.
        for (const PageItem &item : items)
            pageSum = pageSum || item.text.contains(QRegularExpression(u"^[0-9]+\\.[0-9]{2}$"_s));
        EXPECT_TRUE(pageSum);
    }
    // 40 lines of 4199.65 make 167986.00, the total over all pages.
    EXPECT_TRUE(shown.texts().contains(u"167986.00"_s)) << utf8(shown.texts().join(u'|'));
}

TEST_F(DocumentRouteTest, DetailAmountsFollowTheDecimalsOfAmounts)
{
    const qlonglong doc = addDoc();
    // Both lines are of one category, so the breakdown has a single entry. The sum 16.12345 reads
    // 16.1235, 16.123 or 16.12, and the second line's 8.12345 becomes 8.1235 with four decimals
    // because the half is rounded up.
    addLine(doc, 5, u"1"_s, u"8"_s, u"8"_s);
    addLine(doc, 5, u"1"_s, u"8"_s, u"8.12345"_s);
    struct Case
    {
        int decimals;
        QStringList amounts;
        const char *breakdown;
    };
    const Case cases[] = {
        {4, {u"8.0000"_s, u"8.1235"_s}, "其中：医用耗材(导管类:16.1235)"},
        {3, {u"8.000"_s, u"8.123"_s}, "其中：医用耗材(导管类:16.123)"},
        {2, {u"8.00"_s, u"8.12"_s}, "其中：医用耗材(导管类:16.12)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decimals);
        const TemplatePrintJob job = DocumentTemplateJob(
            doc, QString::fromUtf16(kStockInDetailView), u"0"_s, u"1"_s, c.decimals);
        EXPECT_EQ(column(job.detail, u"ZJE000"_s), c.amounts);
        EXPECT_EQ(utf8(firstRow(job.master).value(u"QZ0000"_s).toString()), c.breakdown);
        // A total with more decimals is rounded to cents for both of its texts.
        EXPECT_EQ(utf8(firstRow(job.master).value(u"ZJEXX0"_s).toString()), "16.12");
        EXPECT_EQ(utf8(firstRow(job.master).value(u"ZJEDX0"_s).toString()), "壹拾陆元壹角贰分");
    }
}

TEST_F(DocumentRouteTest, EveryDetailViewReadsItsLines)
{
    // One document serves all three views, so the detail statement must find its line whichever
    // view is named, even for a document of direction 2.
    const qlonglong doc = addDoc(u"2"_s, u"27"_s);
    addLine(doc, 3, u"1"_s, u"12"_s, u"12"_s);
    for (const char16_t *view : {kStockInDetailView, kStockOutDetailView, kLossDetailView}) {
        const TemplatePrintJob job
            = DocumentTemplateJob(doc, QString::fromUtf16(view), u"1"_s, u"3"_s, 2);
        EXPECT_EQ(column(job.detail, u"ZJE000"_s), QStringList {u"12.00"_s});
        EXPECT_EQ(column(job.detail, u"WZLBBH"_s), QStringList {u"10201"_s});
    }
}

TEST_F(DocumentRouteTest, NegativeAndEmptyDocuments)
{
    const qlonglong returned = addDoc(u"1"_s, u"02"_s);
    // -4.4375 packages at 8 make -35.5. The words carry the sign as a plain minus in front.
    addLine(returned, 5, u"-4.4375"_s, u"8"_s, u"-35.5"_s);
    QSqlRecord master = firstRow(
        DocumentTemplateJob(returned, QString::fromUtf16(kStockInDetailView), u"0"_s, u"1"_s, 2).master);
    EXPECT_EQ(utf8(master.value(u"ZJEXX0"_s).toString()), "-35.50");
    EXPECT_EQ(utf8(master.value(u"ZJEDX0"_s).toString()), "-叁拾伍元伍角整");

    // A document without lines must still give its master row. The breakdown is empty, so only the
    // fixed texts around it remain, and the total is zero in both forms.
    const qlonglong empty = addDoc();
    master = firstRow(
        DocumentTemplateJob(empty, QString::fromUtf16(kStockInDetailView), u"0"_s, u"1"_s, 2).master);
    EXPECT_EQ(utf8(master.value(u"QZ0000"_s).toString()), "其中：)");
    EXPECT_EQ(utf8(master.value(u"QZ0001"_s).toString()), ")");
    EXPECT_EQ(utf8(master.value(u"ZJEXX0"_s).toString()), "0.00");
    EXPECT_EQ(utf8(master.value(u"ZJEDX0"_s).toString()), "零元");
}

TEST_F(DocumentRouteTest, QuotesInCategoryNamesStayText)
{
    // The doubled quotes are SQL escaping, so the stored name is O'Brien's 类. It must come back
    // with exactly these quotes, neither ending the text of a statement nor being doubled.
    his().exec(u"update BM_WZYJFL set YJFLMC = 'O''Brien''s 类' where YJFLID = 3"_s);
    const qlonglong doc = addDoc();
    addLine(doc, 5, u"1"_s, u"8"_s, u"8"_s);
    const QSqlRecord master = firstRow(
        DocumentTemplateJob(doc, QString::fromUtf16(kStockInDetailView), u"0"_s, u"1"_s, 2).master);
    EXPECT_EQ(utf8(master.value(u"QZ0001"_s).toString()), "医用耗材(O'Brien's 类:8.00)");
}

TEST_F(DocumentRouteTest, PlanStatements)
{
    const qlonglong plan = his().scalar(
        u"insert into WZ_CGJH00 (CGKSBH, JHKSBH, JHLB00, CGJHRQ, CGJHBZ) values (101, 201, '1',"
        " '20240301', '0') returning CGJHDH"_s).toLongLong();
    // Quantities of 3 and 2 at a price of 50 make the plan total of 250. The larger one is
    // inserted first so that the detail order 3, 2 shows the lines were not sorted by quantity.
    for (const char *n : {"3", "2"})
        his().exec(u"insert into WZ_CGJHMX (CGJHDH, WZID00, WZMC00, JHSL00, CGDJ00) values"
                   " (?, 1, '注射器', ?::numeric, 50)"_s,
                   {plan, QString::fromLatin1(n)});
    const TemplatePrintJob job = PlanTemplateJob(plan, u"0"_s, u"4"_s);
    EXPECT_EQ(utf8(firstRow(job.master).value(u"ZWJHRQ"_s).toString()), "2024年03月01日");
    // Compared as a number, so the count of decimals the database returns does not matter.
    EXPECT_EQ(firstRow(job.master).value(u"JHZJE0"_s).toString().toDouble(), 250.0);
    EXPECT_EQ(column(job.detail, u"JHSL00"_s), (QStringList {u"3"_s, u"2"_s}));
}

// The database writes an amount in words exactly as the client does.
TEST_F(DocumentRouteTest, DatabaseAmountInWordsAgreesWithTheClient)
{
    QList<AmountCase> cases(kAmountWordsExamples.begin(), kAmountWordsExamples.end());
    cases += QList<AmountCase>(kAmountWordsRoundNumbers.begin(), kAmountWordsRoundNumbers.end());
    // Beyond the shared examples: the words leave out the sign of a negative amount, unlike ZJEDX0
    // of the master row, and a third decimal is rounded at the half, so 12.345 gives five cents
    // and 12.3449 gives four.
    cases += {AmountCase {"-12.34", "壹拾贰元叁角肆分"}, AmountCase {"12.345", "壹拾贰元叁角伍分"},
              AmountCase {"12.3449", "壹拾贰元叁角肆分"}};
    for (const AmountCase &c : cases) {
        const QString amount = QString::fromUtf8(c.amount);
        // The amount is bound as text and cast to numeric, so no binary rounding comes between the
        // example and the function.
        EXPECT_EQ(utf8(his().scalar(u"select SP_BM_RMB000(?::numeric)"_s, {amount}).toString()),
                  c.words)
            << c.amount;
        EXPECT_EQ(utf8(AmountToChineseWords(amount)), c.words) << c.amount;
    }
    // At ten million million the function gives NULL instead of words, and NULL in gives NULL out.
    EXPECT_TRUE(his().scalar(u"select SP_BM_RMB000(10000000000000)"_s).isNull());
    EXPECT_TRUE(his().scalar(u"select SP_BM_RMB000(null)"_s).isNull());
}

} // namespace

namespace {

// Prints into a PDF file for the life of the object.
class PdfPrinter
{
public:
    // The current printer is set to the address of a member, so the object must stay where it is
    // for as long as anything prints.
    PdfPrinter() : m_printer(QPrinter::HighResolution)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(path());
        setCurrentPrinter(&m_printer);
    }
    // The body of a destructor runs before the members are destroyed, so the pointer is withdrawn
    // while the printer still exists.
    ~PdfPrinter() { setCurrentPrinter(nullptr); }
    QString path() const { return m_dir.filePath(u"printed.pdf"_s); }

private:
    // Declared before the printer and therefore destroyed after it: the directory, which removes
    // the file with it, outlasts the printer writing there. A test must read the PDF while the
    // object lives.
    QTemporaryDir m_dir;
    QPrinter m_printer;
};

// A stock-in of categories A (a1, a2) and B (b1) printed through the fixture's stock-in
// template straight to the printer: the breakdown, the total in figures and words and
// the line amounts with the decimals of amounts.
TEST_F(DocumentRouteTest, StockInPrintsThroughItsTemplate)
{
    nameCategoriesAB();
    const qlonglong doc = addDoc();
    addLine(doc, 1, u"2.41"_s, u"50"_s, u"120.5"_s);
    addLine(doc, 3, u"2.5"_s, u"12"_s, u"30"_s);
    addLine(doc, 5, u"1"_s, u"8"_s, u"8"_s);
    his().exec(u"commit"_s);
    wzParams().WZ_DJSFSYZDYGS = u"N;940"_s;
    wzParams().SplitListParameters();
    struct Case
    {
        const char *decimals;
        const char *line;
    };
    // Every round has its own PdfPrinter and with it a new directory, so the text read belongs to
    // this setting alone.
    for (const Case c : {Case {"4", "120.5000"}, Case {"3", "120.500"}, Case {"2", "120.50"}}) {
        SCOPED_TRACE(c.decimals);
        wzParams().WZ_SYDJJEBLSWXS = QString::fromLatin1(c.decimals);
        PdfPrinter pdf;
        // With "1" the print goes to the current printer without a preview, which here means into
        // the PDF.
        PrintStockInByTemplate(QString::number(doc), u"1"_s);
        EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 0)
            << utf8(scripted().texts().join(u'\n'));
        // Text taken from a PDF may be split by line breaks and blanks at places that depend on
        // the layout. All of them are removed, so the texts searched for below must contain no
        // blanks either.
        const QString text = pdftest::pdfText(pdf.path()).simplified().remove(u' ');
        EXPECT_TRUE(text.contains(u"库存物资入库单"_s)) << utf8(text);
        EXPECT_TRUE(text.contains(u"测试医药有限公司"_s));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.line)));
        EXPECT_TRUE(text.contains(u"158.50"_s));
        EXPECT_TRUE(text.contains(u"壹佰伍拾捌元伍角整"_s));
        // The breakdown, in the PDF as in the preview.
        const QString breakdown = std::strcmp(c.decimals, "2") == 0
            ? u"其中：A(a1:120.50,a2:30.00);B(b1:8.00)"_s
            : std::strcmp(c.decimals, "3") == 0 ? u"其中：A(a1:120.500,a2:30.000);B(b1:8.000)"_s
                                                : u"其中：A(a1:120.5000,a2:30.0000);B(b1:8.0000)"_s;
        const RecordedDocument shown
            = previewed([&] { PrintStockInByTemplate(QString::number(doc), u"0"_s); });
        // In the preview the breakdown must be one whole text, while in the PDF it is searched for
        // as a part of the joined text.
        EXPECT_TRUE(shown.texts().contains(breakdown)) << utf8(shown.texts().join(u'|'));
        EXPECT_TRUE(text.contains(breakdown)) << utf8(text);
    }
}

// Entry 9 sends the stock-in note to the template of entry 1 even when that entry is
// "N" (template 0): no note is drawn.
TEST_F(DocumentRouteTest, NoteSwitchGoesToTheTemplate)
{
    const qlonglong doc = addDoc();
    addLine(doc, 5, u"1"_s, u"8"_s, u"8"_s);
    his().exec(u"commit"_s);
    // Counted from 0, entry 1 is N and entry 9, the last of the ten, is Y.
    wzParams().WZ_DJSFSYZDYGS = u"N;N;N;N;N;N;N;N;N;Y"_s;
    wzParams().SplitListParameters();
    const RecordedDocument shown = previewed([&] { PrintStockInNote(QString::number(doc), 0); });
    for (const QString &t : shown.texts())
        EXPECT_FALSE(t.contains(u"库存物资入库单"_s));
    EXPECT_EQ(countText(shown, u"  ---"_s), 0);
}

} // namespace
