// The banded layout engine: the shipped example with two groups and a page per group,
// the loader's messages, growing rows, named texts and the export to a workbook.

#include "components/SheetReader.h"
#include "printing/BandedReport.h"
#include "support/TestText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// WZ_SOURCE_DIR has to name the root of the source tree. When it is unset the path starts at
// /layouts, and the load in exampleReport() reports the failure.
QString examplePath()
{
    return qEnvironmentVariable("WZ_SOURCE_DIR") + u"/layouts/物资分类明细示例.wzlayout"_s;
}

// Category 01 with three lines, category 02 with two.
ReportDataset lines()
{
    // A row's values belong to the fields by position, so both lists change together. The tests
    // below rest on the sums: category 01 has quantity 3+2+10=15 and amount 150.5+30+80.25=260.75,
    // category 02 has 4+1=5 and 48+2.5=50.5, together 20 and 311.25.
    ReportDataset d;
    d.fields = {u"WZLBBH"_s, u"WZLBMC"_s, u"WZMC00"_s, u"GG0000"_s, u"BZDW00"_s, u"CRKSL0"_s,
                u"ZJE000"_s};
    d.rows = {{u"01"_s, u"注射穿刺类"_s, u"注射器"_s, u"5ml"_s, u"盒"_s, u"3"_s, u"150.5"_s},
              {u"01"_s, u"注射穿刺类"_s, u"输液针"_s, u"7#"_s, u"盒"_s, u"2"_s, u"30"_s},
              {u"01"_s, u"注射穿刺类"_s, u"留置针"_s, u"22G"_s, u"支"_s, u"10"_s, u"80.25"_s},
              {u"02"_s, u"敷料类"_s, u"纱布块"_s, u"8cm"_s, u"包"_s, u"4"_s, u"48"_s},
              {u"02"_s, u"敷料类"_s, u"棉签"_s, u"10cm"_s, u"包"_s, u"1"_s, u"2.5"_s}};
    return d;
}

// A failed load is recorded with EXPECT because the ASSERT macros cannot be used in a function
// that returns a value. The dataset is bound under the name the layout's bands refer to.
BandedReport exampleReport()
{
    BandedReport report;
    QString error;
    EXPECT_TRUE(report.load(examplePath(), &error)) << utf8(error);
    report.setDataset(u"frxDBDataset1"_s, lines());
    return report;
}

TEST(BandedReportTest, ExampleGroupsStartNewPagesWithSumsAndGrandTotal)
{
    BandedReport report = exampleReport();
    // The text is set before render(). The result tells whether the layout has an object of that
    // name, so an unknown name is reported by false.
    EXPECT_TRUE(report.setMemoText(u"MemoSubtitle"_s, u"入库日期:2024.01.01至2024.01.31"_s));
    EXPECT_FALSE(report.setMemoText(u"NoSuchMemo"_s, u"x"_s));
    const RecordedDocument doc = report.render();
    // ASSERT, because both pages are indexed below.
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList page1 = doc.pages[0].texts();
    const QStringList page2 = doc.pages[1].texts();
    // The title on the first page only, the captions on both.
    EXPECT_TRUE(page1.contains(u"物资分类明细表"_s)) << utf8(page1.join(u'|'));
    EXPECT_TRUE(page1.contains(u"入库日期:2024.01.01至2024.01.31"_s));
    EXPECT_FALSE(page2.contains(u"物资分类明细表"_s));
    EXPECT_TRUE(page1.contains(u"名称"_s));
    EXPECT_TRUE(page2.contains(u"名称"_s));
    // One group per page, its header, its lines and its sums.
    EXPECT_TRUE(page1.contains(u"类别：01 注射穿刺类"_s));
    EXPECT_FALSE(page1.contains(u"类别：02 敷料类"_s));
    EXPECT_TRUE(page1.contains(u"留置针"_s));
    EXPECT_TRUE(page1.contains(u"小计：3项"_s));
    // contains() on the list compares whole texts, so "15" is the quantity sum 3+2+10 and is not
    // satisfied by "150.50".
    EXPECT_TRUE(page1.contains(u"15"_s));
    EXPECT_TRUE(page1.contains(u"260.75"_s));
    EXPECT_TRUE(page1.contains(u"150.50"_s)); // the amount format of the lines
    EXPECT_TRUE(page2.contains(u"类别：02 敷料类"_s));
    EXPECT_TRUE(page2.contains(u"小计：2项"_s));
    EXPECT_TRUE(page2.contains(u"50.50"_s));
    // The grand total after the last group, the page sums and numbers in the footers.
    EXPECT_TRUE(page2.contains(u"合计"_s));
    EXPECT_TRUE(page2.contains(u"20"_s));
    EXPECT_TRUE(page2.contains(u"311.25"_s));
    // Each group fills exactly one page here, so the page sums equal the group sums.
    EXPECT_TRUE(page1.contains(u"本页金额：260.75"_s));
    EXPECT_TRUE(page2.contains(u"本页金额：50.50"_s));
    EXPECT_TRUE(page1.contains(u"第1页 共2页"_s));
    EXPECT_TRUE(page2.contains(u"第2页 共2页"_s));

    // The group sum stands below the group's last line.
    qreal lastLine = 0;
    // Starting at zero makes a missing subtotal fail the comparison. That the last line is there
    // was checked above.
    qreal subtotal = 0;
    for (const PageItem &item : doc.pages[0].textItems()) {
        if (item.text == u"留置针"_s)
            lastLine = item.rect.top();
        if (item.text == u"小计：3项"_s)
            subtotal = item.rect.top();
    }
    EXPECT_GT(subtotal, lastLine);
}

TEST(BandedReportTest, LongRowsGrowAndManyRowsRunOnUnderThePageHeader)
{
    BandedReport report = exampleReport();
    ReportDataset many = lines();
    many.rows.clear();
    // All 80 rows share one category, so no change of group starts a page and the second page
    // comes from the rows running out of room.
    for (int i = 0; i < 80; ++i)
        many.rows << QVariantList {u"01"_s, u"注射穿刺类"_s, u"物资%1"_s.arg(i), u"g"_s, u"盒"_s,
                                   u"1"_s, u"1"_s};
    many.rows[0][2] = QString(60, u'长'); // wraps in its 70 mm column
    report.setDataset(u"frxDBDataset1"_s, many);
    const RecordedDocument doc = report.render();
    // Only a lower bound, since the exact count depends on the row heights and the page size.
    ASSERT_GE(doc.pageCount(), 2);
    EXPECT_TRUE(doc.pages[1].texts().contains(u"名称"_s));
    EXPECT_TRUE(doc.texts().contains(u"物资79"_s));
    EXPECT_TRUE(doc.pages.last().texts().contains(u"合计"_s));
    // The wrapped first line is taller than a plain one.
    qreal first = 0;
    qreal second = 0;
    for (const PageItem &item : doc.pages[0].textItems()) {
        if (item.text == QString(60, u'长'))
            first = item.rect.height();
        // The whole text is compared, so 物资10 to 物资19 are not taken for the plain row.
        if (item.text == u"物资1"_s)
            second = item.rect.height();
    }
    EXPECT_GT(first, second);
}

TEST(BandedReportTest, LoaderNamesFileAndLine)
{
    // The line counts from 1 within the text, and the reason is only a part of the expected
    // message.
    struct Case
    {
        const char16_t *text;
        int line;
        const char16_t *reason;
    };
    for (const Case &c :
         {Case {u"{\n  \"bands\": [\n    {\"type\": \"detail\", \"height\": 50}\n  ]\n}", 3,
                u"数据带区缺少 \"dataset\""},
          Case {u"{\n\"bands\": [\n{\"type\": \"middle\", \"height\": 5}]}", 3, u"\"type\" 应是"},
          Case {u"{\n\"bands\": [\n{\"type\": \"title\"}\n]}", 3, u"缺少 \"height\""},
          Case {u"{\n\"bands\": [\n{\"type\": \"groupFooter\", \"field\": \"A\", \"height\": 5},\n"
                u"{\"type\": \"detail\", \"dataset\": \"d\", \"height\": 5}]}",
                3, u"分组页脚没有同一字段的分组页眉"},
          Case {u"{\n\"bands\": [\n{\"type\": \"title\", \"height\": 5,\n\"objects\": [\n"
                u"{\"type\": \"text\", \"font\": {\"size\": \"big\"}}]}]}",
                5, u"\"size\" 应是数字"},
          Case {u"{\n\"bands\": [\n  {\"type\": \"title\" \"height\": 5}]}", 3, u"成员之间应是逗号"}}) {
        BandedLayout layout;
        QString error;
        EXPECT_FALSE(ParseBandedLayout(QString::fromUtf16(c.text), u"坏布局.wzlayout"_s, &layout,
                                       &error));
        EXPECT_TRUE(error.startsWith(u"坏布局.wzlayout:%1: "_s.arg(c.line))) << utf8(error);
        EXPECT_TRUE(error.contains(QString::fromUtf16(c.reason))) << utf8(error);
    }
    // Nested without end, a file is refused by its depth, not by the end of the stack.
    {
        BandedLayout layout;
        QString error;
        const QString deep = u"{\n\"bands\": "_s + QString(100000, u'[');
        EXPECT_FALSE(ParseBandedLayout(deep, u"坏布局.wzlayout"_s, &layout, &error));
        EXPECT_TRUE(error.startsWith(u"坏布局.wzlayout:2: "_s)) << utf8(error);
        EXPECT_TRUE(error.contains(u"嵌套层数超过"_s)) << utf8(error);
    }
    BandedLayout layout;
    QString error;
    // A file that cannot be opened has no line to name, so the message starts with the path and a
    // colon alone.
    EXPECT_FALSE(LoadBandedLayout(u"/nonexistent/x.wzlayout"_s, &layout, &error));
    EXPECT_TRUE(error.startsWith(u"/nonexistent/x.wzlayout: "_s)) << utf8(error);
}

TEST(BandedReportTest, ExportsOneRowPerBand)
{
    BandedReport report = exampleReport();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.xlsx"_s);
    QString error;
    // No subtitle was set, and render() was not called first: the export works from the loaded
    // layout and the dataset.
    ASSERT_TRUE(report.exportXlsx(path, &error)) << utf8(error);
    WorkbookData book;
    ASSERT_TRUE(ReadWorkbookFile(path, &book, &error)) << utf8(error);
    const SheetData &s = book.sheets.first();
    EXPECT_EQ(s.name, u"物资分类明细"_s);
    // Title, subtitle (empty: no row), captions, group 01, 3 lines, subtotal, group 02,
    // 2 lines, subtotal, total.
    EXPECT_EQ(s.text(1, 1), u"物资分类明细表"_s);
    // text() takes row, then column, both from 1. The captions are in row 2, the lines of group 01
    // in rows 4 to 6, its subtotal in row 7 and the grand total in row 12.
    EXPECT_EQ(s.text(2, 1), u"名称"_s);
    EXPECT_EQ(s.text(2, 5), u"金额"_s);
    EXPECT_EQ(s.text(3, 1), u"类别：01 注射穿刺类"_s);
    EXPECT_EQ(s.text(4, 1), u"注射器"_s);
    // The cell reads 150.5 where the printed page shows 150.50, so the amount format of the page
    // is not part of the cell's text.
    EXPECT_EQ(s.text(4, 5), u"150.5"_s);
    EXPECT_EQ(s.text(7, 5), u"260.75"_s);
    EXPECT_EQ(s.text(12, 1), u"合计"_s);
    EXPECT_EQ(s.text(12, 5), u"311.25"_s);
    // The points are column and row, the reverse of text(): the title is merged over columns 1 to
    // 5 of row 1.
    EXPECT_TRUE(s.merges.contains(QRect(QPoint(1, 1), QPoint(5, 1))));
}

} // namespace
