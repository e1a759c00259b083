// Filled pages of the banded engine (rows per page, empty ruled rows, a page-opening
// line), the GBK-byte wrapping of narrow labels and reports built from a grid's columns.

#include "components/WzDataGrid.h"
#include "printing/BandedReport.h"
#include "printing/FilledPages.h"
#include "printing/GbkWrap.h"
#include "printing/GridReport.h"
#include "support/TestText.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A page header of 200, detail rows of 80 with one ruled box each, a page footer of 100
// on an A4 page with margins of 100: 32 rows fit under the header.
QString layoutText(int rowsPerPage, bool fill, bool footer = true)
{
    // Both keys are left out of the JSON unless asked for, so a test can tell an absent setting
    // from a stated one.
    QString detail = u"{\"type\": \"detail\", \"dataset\": \"d\", \"height\": 80"_s;
    // Only 0 leaves the key out. A negative number is still written, which is how the parser gets
    // the invalid layout it must reject.
    if (rowsPerPage != 0)
        detail += u", \"rowsPerPage\": %1"_s.arg(rowsPerPage);
    if (fill)
        detail += u", \"fillPages\": true"_s;
    // The frame makes each printed row countable, even one without data; the text shows field N of
    // dataset d.
    detail += u", \"objects\": [{\"type\": \"frame\", \"width\": 1000, \"height\": 80},"
              u" {\"type\": \"text\", \"width\": 1000, \"height\": 80, \"text\": \"[d.\\\"N\\\"]\"}]}"_s;
    QString bands = u"{\"type\": \"pageHeader\", \"height\": 200, \"objects\": ["
                    u"{\"type\": \"text\", \"width\": 500, \"height\": 50, \"text\": \"表头\"}]},"_s
        + detail;
    if (footer)
        bands += u", {\"type\": \"pageFooter\", \"height\": 100, \"objects\": ["
                 u"{\"type\": \"text\", \"width\": 500, \"height\": 50, \"text\": \"第[Page]页\"}]}"_s;
    return u"{\"page\": {\"paper\": \"A4\"}, \"bands\": ["_s + bands + u"]}"_s;
}

// Builds a ready report whose rows read 行1, 行2 and so on, so a printed text tells which data row
// it came from.
BandedReport report(int rowsPerPage, bool fill, int rows)
{
    BandedReport r;
    BandedLayout layout;
    QString error;
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function that returns a report.
    EXPECT_TRUE(ParseBandedLayout(layoutText(rowsPerPage, fill), u"t.wzlayout"_s, &layout, &error))
        << utf8(error);
    r.setLayout(layout);
    ReportDataset d;
    d.fields = {u"N"_s};
    for (int i = 1; i <= rows; ++i)
        d.rows << QVariantList {u"行%1"_s.arg(i)};
    // The name must match the "d" that the detail band and its text expression refer to.
    r.setDataset(u"d"_s, d);
    return r;
}

// Per page: the detail slots (ruled boxes) and the texts printed in them.
struct PageSlots
{
    // Counts filled and empty rows alike, so slots minus texts gives the blank rows of a page.
    int slots = 0;
    QStringList texts;
};

// Reads the counts from the recorded drawing, not from the engine's own figures. Only the detail
// band of this layout has a frame, so each rectangle is one row.
QList<PageSlots> slotsOf(const RecordedDocument &doc)
{
    QList<PageSlots> out;
    for (const RecordedPage &page : doc.pages) {
        PageSlots p;
        for (const PageItem &item : page.items) {
            if (item.kind == PageItem::Kind::Rect)
                ++p.slots;
            // Header and footer texts are told apart by their wording alone, so row texts must not
            // begin with 第. An empty text item would be counted, so the tests' text counts also
            // show that blank rows record none.
            if (item.kind == PageItem::Kind::Text && item.text != u"表头"_s
                && !item.text.startsWith(u"第"_s))
                p.texts << item.text;
        }
        // A page without rows is added too, which keeps the list's indexes in step with the pages.
        out << p;
    }
    return out;
}

} // namespace

TEST(FilledPagesTest, RowsPerPageFromTheGeometryOrStated)
{
    BandedLayout layout;
    QString error;
    // (2970 - 200 - 200) / 80 = 32.1: 32 slots, one left for the band under the rows.
    ASSERT_TRUE(ParseBandedLayout(layoutText(0, true), u"t"_s, &layout, &error));
    EXPECT_EQ(ReportRowsPerPage(layout), 31);
    // Without the footer the slot held back above is free again: 32 instead of 31.
    ASSERT_TRUE(ParseBandedLayout(layoutText(0, true, false), u"t"_s, &layout, &error));
    EXPECT_EQ(ReportRowsPerPage(layout), 32);
    // A stated number wins over the 31 that the geometry would give, and the row height stays at
    // 80 instead of being stretched over the page.
    ASSERT_TRUE(ParseBandedLayout(layoutText(27, true), u"t"_s, &layout, &error));
    EXPECT_EQ(ReportRowsPerPage(layout), 27);
    EXPECT_EQ(layout.band(LayoutBand::Kind::Detail)->height, 80);
    EXPECT_FALSE(ParseBandedLayout(layoutText(-1, true), u"t"_s, &layout, &error));
    // A layout that neither states nor fills takes what fits.
    EXPECT_EQ(report(0, false, 3).rowsPerPage(), 0);
}

TEST(FilledPagesTest, PagesAreFilledWithRuledRows)
{
    struct Case
    {
        int rows;
        QList<int> dataPerPage; // data rows on each page
        int blanks; // empty slots on the last page
    };
    // The edges are the point here: 28 rows put a single row and 26 blanks on page two, 54 rows
    // fill two pages with no blank third one, and no rows at all still give one page of 27 empty
    // slots.
    for (const Case &c : {Case {3, {3}, 24}, Case {27, {27}, 0}, Case {28, {27, 1}, 26},
                          Case {0, {0}, 27}, Case {54, {27, 27}, 0}}) {
        SCOPED_TRACE(c.rows);
        const QList<PageSlots> pages = slotsOf(report(27, true, c.rows).render());
        // Must be fatal, because the loop below indexes the expected counts by page.
        ASSERT_EQ(pages.size(), c.dataPerPage.size());
        for (int p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].slots, 27);
            EXPECT_EQ(pages[p].texts.size(), c.dataPerPage[p]);
        }
        EXPECT_EQ(pages.last().slots - pages.last().texts.size(), c.blanks);
    }
    // Without filling, a stated number still breaks the pages, and no blank row follows.
    const QList<PageSlots> plain = slotsOf(report(10, false, 25).render());
    // 25 rows at 10 a page split into 10, 10 and 5.
    ASSERT_EQ(plain.size(), 3);
    EXPECT_EQ(plain[2].slots, 5);
}

TEST(FilledPagesTest, PageOpeningLineTakesTheFirstSlotOfLaterPages)
{
    // 26 of the 30 rows go on page one. Page two holds the opening line and the remaining 4, so 5
    // of its 26 slots are used and 21 stay blank.
    BandedReport r = report(26, true, 30);
    QList<QPair<int, int>> asked;
    // The callback gets the page number and the count of data rows printed before that page. The
    // list it returns stands in for a data row, so it has one value for the one field.
    r.setPageOpeningLine([&asked](int page, int rowsBefore) {
        asked.append({page, rowsBefore});
        return QVariantList {u"承前页"_s};
    });
    const QList<PageSlots> pages = slotsOf(r.render());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].slots, 26);
    EXPECT_FALSE(pages[0].texts.contains(u"承前页"_s));
    EXPECT_EQ(pages[0].texts.last(), u"行26"_s);
    EXPECT_EQ(pages[1].slots, 26);
    EXPECT_EQ(pages[1].texts,
              (QStringList {u"承前页"_s, u"行27"_s, u"行28"_s, u"行29"_s, u"行30"_s}));
    EXPECT_EQ(pages[1].slots - pages[1].texts.size(), 21);
    // Only the request for page 2 after 26 rows is required; how often or for which other pages
    // the engine asks is left open.
    EXPECT_TRUE(asked.contains(QPair<int, int>(2, 26)));
}

TEST(FilledPagesTest, NarrowLabelsWrapByGbkBytes)
{
    EXPECT_EQ(LabelLineBytes(120), 15);
    const QString ascii = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s; // 30 bytes
    EXPECT_EQ(WrapGbkBytes(ascii, 15), u"ABCDEFGHIJKLMNO\nPQRSTUVWXYZ0123"_s);
    // Outer blanks go before the bytes are counted: six characters of 2 bytes and three of 1 make
    // exactly 15, so no break is needed.
    EXPECT_EQ(WrapGbkBytes(u"  一次性注射器5ml  "_s, 15), u"一次性注射器5ml"_s); // 15 bytes
    // Eight characters are 16 bytes, one over the limit, so the eighth moves to a second line.
    EXPECT_EQ(WrapGbkBytes(u"一次性使用注射器"_s, 15), u"一次性使用注射器"_s.left(7)
                                                           + u"\n"_s + u"器"_s);
    // A cut inside a character moves before it: 7 characters (14 bytes), then the rest.
    const QString chinese = u"一次性使用无菌注射器带针头"_s; // 26 bytes
    EXPECT_EQ(WrapGbkBytes(chinese, 15), u"一次性使用无菌\n注射器带针头"_s);
    // The single-byte A shifts the count, so 1 + 7 × 2 fills the 15 bytes exactly and only the
    // last character is left over.
    EXPECT_EQ(WrapGbkBytes(u"A一次性使用无菌注"_s, 15), u"A一次性使用无菌\n注"_s);
    EXPECT_EQ(GbkByteCount(u"A一次性使用无菌"_s), 15);

    EXPECT_EQ(WrapLongName(u" 短缺 "_s), u"短缺"_s); // 4 bytes
    // Lines hold 12 bytes and there are at most two of them, so the last six characters, YZ0123,
    // are dropped.
    EXPECT_EQ(WrapLongName(ascii), u"ABCDEFGHIJKL\nMNOPQRSTUVWX"_s);
    EXPECT_EQ(WrapLongName(u"保管不善过期报废处理"_s), u"保管不善过期\n报废处理"_s);
    EXPECT_EQ(WrapLongName(u"破损丢失"_s), u"破损丢失"_s); // 8 bytes: one line
}

TEST(FilledPagesTest, GridColumnsBecomeReportColumns)
{
    BandedReport r;
    QString error;
    // Needs WZ_SOURCE_DIR to point at the source tree, as the layout is read from its layouts
    // folder.
    ASSERT_TRUE(r.load(qEnvironmentVariable("WZ_SOURCE_DIR")
                           + u"/layouts/TfrmWZ_JSEJ_PRIV.wzlayout"_s,
                       &error))
        << utf8(error);
    EXPECT_EQ(r.layout().pageSize, QSizeF(2799, 2090));

    // The header texts carry the same field names that the grid columns are given below.
    QStandardItemModel source(2, 5);
    const QStringList fields {u"KSMC00"_s, u"A"_s, u"B"_s, u"C"_s, u"ZJE000"_s};
    for (int c = 0; c < 5; ++c)
        source.setHorizontalHeaderItem(c, new QStandardItem(fields[c]));
    for (int row = 0; row < 2; ++row) {
        source.setItem(row, 0, new QStandardItem(u"内科%1"_s.arg(row)));
        for (int c = 1; c < 5; ++c) {
            auto *item = new QStandardItem;
            // Stored as a double, not as text. The value encodes its place: row 1, column 4 gives
            // the 14 looked for in the printed texts. The model takes ownership of the item.
            item->setData(double(row * 10 + c), Qt::EditRole);
            source.setItem(row, c, item);
        }
    }
    // Declared after the model, so it is destroyed first and never points to a model that is gone.
    WzDataGrid grid;
    grid.setColumns({ReadOnlyColumn(u"KSMC00"_s, u"科室"_s, 100), NumberColumn(u"A"_s, u"甲"_s, 50),
                     NumberColumn(u"B"_s, u"乙"_s, 50), NumberColumn(u"C"_s, u"丙"_s, 50),
                     NumberColumn(u"ZJE000"_s, u"合计"_s, 150)});
    grid.setSourceModel(&source);
    // Hides 乙, which must then be missing from the titles, the width shares and the printed texts.
    grid.setGridColumnVisible(2, false);

    BuildQuickRepFromGrid(grid, r, LayoutBand::Kind::PageHeader, LayoutBand::Kind::Detail,
                          u"QRLabel1"_s, u"仓库："_s);
    const LayoutBand *header = r.layout().band(LayoutBand::Kind::PageHeader);
    const LayoutBand *detail = r.layout().band(LayoutBand::Kind::Detail);
    QList<QRectF> boxes;
    QStringList titles;
    for (const LayoutObject &o : header->objects) {
        if (o.kind == LayoutObject::Kind::Frame)
            boxes << o.rect;
        else
            titles << o.text;
    }
    EXPECT_EQ(titles, (QStringList {u"科室"_s, u"甲"_s, u"丙"_s, u"合计"_s}));
    ASSERT_EQ(boxes.size(), 4);
    // The width shared out among the columns, 200 less than the page width checked above.
    const qreal band = 2599;
    // Asked of the grid instead of repeating the widths set above, so the shares follow what the
    // grid reports. Index 2 is skipped because that column is hidden.
    const QList<int> widths {grid.gridColumnWidth(0), grid.gridColumnWidth(1),
                             grid.gridColumnWidth(3), grid.gridColumnWidth(4)};
    const qreal total = widths[0] + widths[1] + widths[2] + widths[3];
    for (int i = 0; i < 4; ++i) {
        // Each box gets its column's share of the band. With widths of 100, 50, 50 and 150, the
        // first would be 2599 × 100 / 350, about 742.6; the tolerance allows for whole units.
        EXPECT_NEAR(boxes[i].width(), band * widths[i] / total, 1.01);
        if (i > 0) {
            EXPECT_EQ(boxes[i].left(), boxes[i - 1].right() - 1); // a shared border
        }
    }
    int right = 0;
    int left = 0;
    for (const LayoutObject &o : detail->objects) {
        if (o.kind != LayoutObject::Kind::Text)
            continue;
        EXPECT_EQ(o.font.size, 9);
        (o.align & Qt::AlignRight ? right : left) += 1;
    }
    // The three visible number columns align right, the department name left.
    EXPECT_EQ(right, 3);
    EXPECT_EQ(left, 1);
    const QStringList texts = r.render().texts();
    for (const QString &t : {u"仓库："_s, u"内科1"_s, u"14"_s, u"合计"_s})
        EXPECT_TRUE(texts.contains(t)) << utf8(t);
    EXPECT_FALSE(texts.contains(u"乙"_s));

    // Without data the layout keeps only its fixed parts.
    BandedReport empty;
    // Loaded afresh, because the first report's bands have already been changed by the build.
    ASSERT_TRUE(empty.load(qEnvironmentVariable("WZ_SOURCE_DIR")
                               + u"/layouts/TfrmWZ_JSEJ_PRIV.wzlayout"_s,
                           &error));
    WzDataGrid noColumns;
    BuildQuickRepFromGrid(noColumns, empty, LayoutBand::Kind::PageHeader, LayoutBand::Kind::Detail,
                          u"QRLabel1"_s, u"仓库："_s);
    EXPECT_TRUE(empty.layout().band(LayoutBand::Kind::PageHeader)->objects.isEmpty());
}
