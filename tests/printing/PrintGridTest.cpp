// PrintGrid: the sheet it builds from a data grid, what Save writes and the reader
// reads back, the messages of an empty grid, and the printed pages.

#include "PdfText.h"

#include "components/GridTestSupport.h"
#include "components/SheetReader.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "printing/PrintGridSheet.h"
#include "printing/SheetLayout.h"
#include "printing/PageReplay.h"
#include "printing/TfrmPrintGrid.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTableView>

using namespace Qt::StringLiterals;
using gridtest::kInt;
using gridtest::kText;

namespace {

const QMetaType kNumber = QMetaType::fromType<double>();

// A data grid of materials: code, a hidden remark, name, quantity (summed) and amount.
struct MaterialGrid
{
    explicit MaterialGrid(int rows)
    {
        QList<QVariantList> data;
        for (int i = 1; i <= rows; ++i)
            data << QVariantList {u"%1"_s.arg(i, 4, 10, QChar(u'0')), u"备注"_s,
                                  u"物资%1"_s.arg(i), i, QString::number(i * 1.5, 'f', 4)};
        source = gridtest::makeSource(&grid, {u"WZBM00"_s, u"BZ0000"_s, u"WZMC00"_s, u"SL0000"_s,
                                              u"JE0000"_s},
                                      {kText, kText, kText, kInt, kNumber}, data);
        WzGridColumn remark = gridtest::column(u"BZ0000"_s, u"备注"_s, 60);
        remark.visible = false;
        WzGridColumn quantity = gridtest::column(u"SL0000"_s, u"数量"_s, 50);
        quantity.footerKind = FooterKind::Sum;
        WzGridColumn amount = gridtest::column(u"JE0000"_s, u"金额"_s, 70);
        amount.footerKind = FooterKind::Sum;
        amount.displayFormat = u"0.00"_s;
        WzGridColumn name = gridtest::column(u"WZMC00"_s, u"名称"_s, 120);
        name.footerKind = FooterKind::Text;
        name.footerText = u"合计："_s;
        grid.setColumns({gridtest::column(u"WZBM00"_s, u"编码"_s, 60), remark, name, quantity,
                         amount});
        grid.setSourceModel(source);
    }

    WzDataGrid grid;
    QStandardItemModel *source = nullptr;
};

// Opens PrintGrid, lets the window be inspected while it is shown, and closes it.
void printGridAndLook(QWidget *grid, const QString &title, const QString &subtitle,
                      const QString &footer, const std::function<void(TfrmPrintGrid &)> &look)
{
    scripted().onModal([&look](QDialog *dialog) {
        auto *window = qobject_cast<TfrmPrintGrid *>(dialog);
        EXPECT_NE(window, nullptr);
        if (window)
            look(*window);
        return int(QDialog::Rejected);
    });
    PrintGrid(grid, title, subtitle, footer);
}

TEST(PrintGridTest, SavedWorkbookHoldsTitleCaptionsRowsFooterSumsAndFooterButNoClosingRow)
{
    MaterialGrid m(3);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"grid.xlsx"_s);
    printGridAndLook(&m.grid, u"物资一览表"_s, u"日期:2024.01.01至2024.01.31"_s, u"制表人:张仓管"_s,
                     [&](TfrmPrintGrid &w) {
                         EXPECT_EQ(w.windowTitle(), u"物资一览表"_s);
                         QString error;
                         ASSERT_TRUE(w.saveTo(path, &error)) << utf8(error);
                         // Two saves write the same rows.
                         ASSERT_TRUE(w.saveTo(path, &error)) << utf8(error);
                     });
    WorkbookData book;
    QString error;
    ASSERT_TRUE(ReadWorkbookFile(path, &book, &error)) << utf8(error);
    ASSERT_EQ(book.sheets.size(), 1);
    const SheetData &s = book.sheets.first();
    EXPECT_EQ(s.name, u"物资一览表"_s);
    EXPECT_EQ(s.text(1, 1), u"物资一览表"_s);
    EXPECT_EQ(s.text(2, 1), u"日期:2024.01.01至2024.01.31"_s);
    EXPECT_EQ(s.text(3, 1), u"编码"_s);
    EXPECT_EQ(s.text(3, 2), QString()); // the hidden column keeps its place, empty
    EXPECT_EQ(s.text(3, 3), u"名称"_s);
    EXPECT_EQ(s.text(3, 5), u"金额"_s);
    EXPECT_EQ(s.columnWidth(2), 0.0);
    EXPECT_GT(s.columnWidth(3), 0.0);
    // Data from row 4; numbers as the field holds them, without trailing zeros.
    EXPECT_EQ(s.text(4, 1), u"0001"_s);
    EXPECT_EQ(s.text(4, 2), QString());
    EXPECT_EQ(s.text(4, 3), u"物资1"_s);
    EXPECT_EQ(s.text(6, 4), u"3"_s);
    EXPECT_EQ(s.text(6, 5), u"4.5"_s);
    // The footer sums row, the footer text, and nothing after it.
    EXPECT_EQ(s.text(7, 3), u"合计："_s);
    EXPECT_EQ(s.text(7, 4), u"6"_s);
    EXPECT_EQ(s.text(7, 5), u"9"_s);
    EXPECT_EQ(s.text(8, 1), u"制表人:张仓管"_s);
    EXPECT_EQ(s.rowCount, 8);
    EXPECT_TRUE(s.merges.contains(QRect(QPoint(1, 1), QPoint(5, 1))));
    EXPECT_FALSE(s.rowHeights.contains(9)); // the closing row is not saved
}

TEST(PrintGridTest, FirstDataRowFollowsTitleAndSubtitle)
{
    struct Case
    {
        const char16_t *title;
        const char16_t *subtitle;
        int captionRow;
    };
    // A subtitle keeps row 2 to itself: without a title the captions move to row 3.
    for (const Case &c : {Case {u"", u"", 1}, Case {u"标题", u"", 2}, Case {u"", u"副标题", 3},
                          Case {u"标题", u"副标题", 3}}) {
        MaterialGrid m(2);
        PrintSheet sheet;
        TPrivateReportInfo info;
        TGridData data;
        data.Title = QString::fromUtf16(c.title);
        data.SubTitle = QString::fromUtf16(c.subtitle);
        data.Grid = &m.grid;
        ASSERT_EQ(BuildGridSheet(data, sheet, info), GridSheetResult::Built);
        SCOPED_TRACE(utf8(data.Title + u"/"_s + data.SubTitle));
        EXPECT_EQ(info.FirstDataRow, c.captionRow + 1);
        EXPECT_EQ(sheet.text(c.captionRow, 1), u"编码"_s);
        EXPECT_EQ(sheet.text(c.captionRow + 1, 1), u"0001"_s);
        if (!data.SubTitle.isEmpty()) {
            EXPECT_EQ(sheet.text(2, 1), data.SubTitle);
        }
        // The closing row after the footer row (no footer text), 2 twips high.
        EXPECT_EQ(info.ClosingRow, c.captionRow + 4);
        EXPECT_EQ(sheet.rowHeight(info.ClosingRow), 2);
    }
}

TEST(PrintGridTest, SheetFormatsFollowTheGrid)
{
    MaterialGrid m(2);
    m.source->setData(m.source->index(0, 2), u"2008-01"_s, Qt::EditRole);
    PrintSheet sheet;
    TPrivateReportInfo info;
    TGridData data;
    data.Title = u"表"_s;
    data.SubTitle = QString(200, u'字'); // 400 bytes
    data.Grid = &m.grid;
    ASSERT_EQ(BuildGridSheet(data, sheet, info), GridSheetResult::Built);
    // Widths are grid pixels x 38; the hidden column is 0 wide.
    EXPECT_EQ(sheet.columnWidth(1), 60 * 38);
    EXPECT_EQ(sheet.columnWidth(2), 0);
    // W = (60+120+50+70) x 38 = 11400, W div 310 = 36, 400 div 36 = 11 lines more.
    EXPECT_EQ(sheet.rowHeight(2), 11 * 400 + 400);
    EXPECT_EQ(sheet.rowHeight(3), 500);
    EXPECT_TRUE(sheet.format(3, 1).bold);
    EXPECT_EQ(sheet.format(3, 1).hAlign, Qt::AlignHCenter);
    // Digits, "." and "-" alone count as a number: right-aligned, as the month is.
    EXPECT_EQ(sheet.format(4, 3).hAlign, Qt::AlignRight);
    EXPECT_EQ(sheet.format(5, 3).hAlign, Qt::AlignLeft);
    EXPECT_EQ(sheet.format(4, 4).hAlign, Qt::AlignRight);
    EXPECT_EQ(sheet.rowHeight(4), 300);
    // Thin borders from the captions to the last written row.
    EXPECT_TRUE(sheet.format(3, 1).borderTop);
    EXPECT_TRUE(sheet.format(6, 5).borderBottom);
    EXPECT_FALSE(sheet.format(7, 5).borderTop);
}

TEST(PrintGridTest, NarrowTableTakesALinePer310Units)
{
    MaterialGrid m(1);
    for (int p = 0; p < m.grid.gridColumnCount(); ++p)
        m.grid.setGridColumnVisible(p, false);
    PrintSheet sheet;
    TPrivateReportInfo info;
    TGridData data;
    data.SubTitle = u"ab"_s;
    data.Footer = u"abc"_s;
    data.Grid = &m.grid;
    ASSERT_EQ(BuildGridSheet(data, sheet, info), GridSheetResult::Built);
    EXPECT_EQ(sheet.rowHeight(2), 2 * 400 + 400);
    EXPECT_EQ(sheet.rowHeight(info.ClosingRow - 1), 3 * 300 + 300);
}

TEST(PrintGridTest, OtherGridKindsAndNoGrid)
{
    // A plain table view prints its model's columns, left-aligned, without a footer row.
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({u"甲"_s, u"乙"_s});
    model.setData(model.index(0, 0), u"1"_s);
    model.setData(model.index(1, 1), u"x"_s);
    QTableView view;
    view.setModel(&model);
    PrintSheet sheet;
    TPrivateReportInfo info;
    TGridData data;
    data.Grid = &view;
    ASSERT_EQ(BuildGridSheet(data, sheet, info), GridSheetResult::Built);
    EXPECT_EQ(sheet.text(1, 2), u"乙"_s);
    EXPECT_EQ(sheet.text(2, 1), u"1"_s);
    EXPECT_EQ(sheet.format(2, 1).hAlign, Qt::AlignLeft);
    EXPECT_EQ(info.ClosingRow, 4);

    QWidget notAGrid;
    data.Grid = &notAGrid;
    printGridAndLook(&notAGrid, u"表"_s, {}, {}, [](TfrmPrintGrid &) {});
    ASSERT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 1);
    EXPECT_EQ(scripted().entries().first().caption, u"提示"_s);
    EXPECT_EQ(scripted().entries().first().text, u"参数Grid传入有误！或无法识别的Grid"_s);

    scripted().clear();
    printGridAndLook(nullptr, u"表"_s, {}, {}, [](TfrmPrintGrid &w) {
        EXPECT_EQ(w.sheet().maxRow(), 0);
    });
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Error), 0);
}

class PrintGridDbTest : public DbTest
{
};

TEST_F(PrintGridDbTest, EmptyGridSaysSoAndLeavesTheCallersTransactionAlone)
{
    his().exec(u"insert into WZ_TEMP00 (TJID00, TJPX00) values (-77, 1)"_s);
    ASSERT_TRUE(his().inTransaction());
    MaterialGrid m(0);
    printGridAndLook(&m.grid, u"统计表"_s, u"条件"_s, {}, [](TfrmPrintGrid &w) {
        // What was built before the message stays: title, subtitle, captions.
        EXPECT_EQ(w.sheet().text(1, 1), u"统计表"_s);
        EXPECT_EQ(w.sheet().text(3, 3), u"名称"_s);
    });
    EXPECT_TRUE(scripted().shown(u"没有您要的统计结果！"_s));
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Error), 1);
    EXPECT_TRUE(his().inTransaction());
    EXPECT_EQ(his().scalar(u"select count(*) from WZ_TEMP00 where TJID00 = -77"_s).toInt(), 1);
    his().rollback();
}

TEST(PrintGridPagesTest, FortyFiveRowsOnA4WithCaptionsOnEveryPage)
{
    MaterialGrid m(45);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"grid.pdf"_s);
    RecordedDocument doc;
    printGridAndLook(&m.grid, u"物资一览表"_s, {}, u"制表人:张仓管"_s,
                     [&](TfrmPrintGrid &w) { doc = w.printDocument(); });
    // A4 is 297 mm; the margins of 0.75 inch leave 258.9 mm = 14677 twips. Title 600,
    // captions 400 and 45 rows of 300 take 14500 twips on page 1; the sums row (300)
    // no longer fits and goes to page 2 under the repeated captions, with the footer.
    ASSERT_EQ(doc.pageCount(), 2);
    QString error;
    ASSERT_TRUE(writePdf(path, doc, &error)) << utf8(error);
    EXPECT_EQ(pdftest::pdfPageCount(path), 2);
    const QString page1 = pdftest::pdfText(path, 1, 1);
    const QString page2 = pdftest::pdfText(path, 2, 2);
    EXPECT_TRUE(page1.contains(u"物资一览表"_s)) << utf8(page1);
    EXPECT_TRUE(page1.contains(u"物资45"_s));
    EXPECT_TRUE(page1.contains(u"名称"_s));
    EXPECT_TRUE(page2.contains(u"名称"_s)) << utf8(page2);
    EXPECT_TRUE(page2.contains(u"制表人:张仓管"_s));
    EXPECT_FALSE(page2.contains(u"物资一览表"_s));
    EXPECT_TRUE(page2.contains(u"1035"_s)); // the sum of the quantities
}

} // namespace
