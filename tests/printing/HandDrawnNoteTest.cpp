// The hand-drawn notes: rows of framed cells in the printer's pixels, filler rows up to
// the minimum, totals, breakdowns and signatures, pages that never cut a row, the
// cancel dialog, and the notes of every document kind.

#include "DocumentPrintFixture.h"

#include "common/text/HisPublic.h"
#include "common/session/Parameters.h"
#include "printing/DocumentPrintText.h"
#include "printing/DocumentPrints.h"
#include "printing/NoteCanvas.h"
#include "printing/PrintFonts.h"
#include "PdfText.h"
#include "common/widgets/Printers.h"
#include "printing/TAbortForm.h"
#include "support/TestText.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kDash = u"  ---"_s;

// The width of a padded title in GBK bytes: each en space of the padding counts one.
int titleBytes(const QString &title)
{
    const QChar en(0x2002);
    return int(title.count(en)) + GbkByteLength(QString(title).remove(en));
}

class HandDrawnNoteTest : public DocumentPrintTest
{
protected:
    // A stock-in of n syringe lines of one box at 50.00 each.
    qlonglong stockInOf(int n)
    {
        const qlonglong doc = addDoc();
        for (int i = 0; i < n; ++i)
            addLine(doc, 1, u"1"_s, u"50"_s, u"50"_s);
        return doc;
    }

    RecordedDocument stockInNote(qlonglong doc, int reversal = 0)
    {
        return previewed([&] { PrintStockInNote(QString::number(doc), reversal); });
    }
};

TEST_F(HandDrawnNoteTest, ThreeLinesGetNineFillerRowsAndTheFrameOfTheNote)
{
    nameCategoriesAB();
    const qlonglong doc = addDoc();
    addLine(doc, 1, u"2"_s, u"50"_s, u"100"_s);
    addLine(doc, 3, u"1.5"_s, u"12"_s, u"18"_s);
    addLine(doc, 5, u"3"_s, u"8"_s, u"24"_s);
    const RecordedDocument note = stockInNote(doc);
    ASSERT_EQ(note.pageCount(), 1);
    const QStringList texts = note.texts();

    EXPECT_EQ(utf8(texts.first().trimmed()), "测试一院库存物资入库单");
    // "%60s": the title's 22 bytes right-aligned in 60, padded by half-width spaces.
    EXPECT_EQ(titleBytes(texts.first()), 60);
    EXPECT_TRUE(texts.contains(u"供货单位:测试医药有限公司"_s));
    EXPECT_TRUE(texts.contains(u"入库类型:采购入库"_s));
    EXPECT_TRUE(texts.contains(u"2024年03月16日"_s));
    EXPECT_TRUE(texts.contains(u"     名     称"_s));
    EXPECT_TRUE(texts.contains(u"一次性使用无菌注射器"_s));
    EXPECT_TRUE(texts.contains(PadFigure(u"1.5"_s, 8))) << "quantity in packages, %8s";
    EXPECT_TRUE(texts.contains(PadFigure(u"100.00"_s, 8))) << "line amount, %8.2f";
    EXPECT_EQ(countText(note, kDash), 9);
    EXPECT_TRUE(texts.contains(u"合 计"_s));
    EXPECT_TRUE(texts.contains(PadFigure(u"142.00"_s, 9))) << "total, %9.2f";
    EXPECT_TRUE(texts.contains(u"其中：A(a1:100.00,a2:18.00);B(b1:24.00)"_s));
    EXPECT_TRUE(texts.contains(u"审批:"_s));
    EXPECT_TRUE(texts.contains(u"验收:库房甲"_s));
    EXPECT_TRUE(texts.contains(u"采购:库房甲"_s));
    EXPECT_TRUE(hasTextContaining(note, u"打印日期:"_s));
    EXPECT_FALSE(hasTextContaining(note, u"备注:"_s));
}

TEST_F(HandDrawnNoteTest, FillerRowsMakeUpTwelveRows)
{
    struct Case
    {
        int lines;
        int fillers;
    };
    for (const Case c : {Case {0, 12}, Case {3, 9}, Case {12, 0}, Case {13, 0}}) {
        SCOPED_TRACE(c.lines);
        const RecordedDocument note = stockInNote(stockInOf(c.lines));
        EXPECT_EQ(countText(note, kDash), c.fillers);
    }
}

TEST_F(HandDrawnNoteTest, EmptyDocumentPrintsItsFrameWithZeroTotal)
{
    const RecordedDocument note = stockInNote(addDoc());
    const QStringList texts = note.texts();
    EXPECT_TRUE(texts.contains(u"供货单位:"_s));
    EXPECT_TRUE(texts.contains(PadFigure(u"0.00"_s, 9)));
    EXPECT_TRUE(texts.contains(u"其中：)"_s));
}

TEST_F(HandDrawnNoteTest, ReversalNoteHasItsTitleAndRemarks)
{
    const qlonglong doc = addDoc(u"1"_s, u"01"_s, u"5"_s, u"测试医药有限公司"_s, u"数量录错"_s);
    addLine(doc, 1, u"-1"_s, u"50"_s, u"-50"_s);
    const RecordedDocument note = stockInNote(doc, 1);
    EXPECT_EQ(utf8(note.texts().first().trimmed()), "测试一院库存物资入库冲销单");
    EXPECT_TRUE(note.texts().contains(u"备注:数量录错"_s));
    EXPECT_TRUE(note.texts().contains(PadFigure(u"-50.00"_s, 9)));
}

TEST_F(HandDrawnNoteTest, CellsAreFramedClippedAndPlacedByTenthsOfAnInch)
{
    const qlonglong doc = addDoc();
    addLine(doc, 1, u"1"_s, u"50"_s, u"50"_s, u"FP1"_s,
            u"一个非常非常非常非常非常非常长的物资名称一直写到单元格以外"_s);
    const RecordedDocument note = stockInNote(doc);
    // No printer here: the note is drawn at 600 pixels per inch.
    EXPECT_EQ(note.unitsPerInch, 600);
    const RecordedPage &page = note.pages.first();
    PageItem name;
    for (const PageItem &item : page.textItems()) {
        if (item.text.startsWith(u"一个非常"_s))
            name = item;
    }
    ASSERT_FALSE(name.text.isEmpty());
    EXPECT_TRUE(name.flags & TextClip);
    // Left edge 80 of the printable area, 4 pixels in; the name's cell is 1.5 inches.
    const qreal margin = 100; // a sixth of an inch at 600 dpi
    EXPECT_DOUBLE_EQ(name.rect.left(), margin + 80 + 4);
    EXPECT_DOUBLE_EQ(name.rect.right(), margin + 80 + 900);
    int frames = 0;
    for (const PageItem &item : page.items) {
        if (item.kind == PageItem::Kind::Rect && item.rect.left() == margin + 80
            && item.rect.width() == 900)
            ++frames;
    }
    // Captions, one line, 11 fillers, total: every row of the table is framed.
    EXPECT_EQ(frames, 14);
}

// Prices never lose a digit; long names, sizes and header texts shrink to a readable size
// and are cut at their own cell; every text stands 5 pixels below its cell's top; the
// unit beside a quantity in packages is the package's.
TEST_F(HandDrawnNoteTest, TextsStayWholeOrInsideTheirOwnCells)
{
    his().exec(u"update WZ_WZXX00 set WZGG00 = '7.5cm×7.5cm×8层' where WZID00 = 3"_s);
    const qlonglong doc = addDoc(u"1"_s, u"01"_s, u"2"_s,
                                 u"示范市第一医疗器械医药耗材供应链管理有限责任公司"_s);
    addLine(doc, 5, u"1"_s, u"23456.78"_s, u"23456.78"_s);
    addLine(doc, 1, u"10"_s, u"38"_s, u"380"_s, u"FP20240315"_s, u"一次性使用无菌注射器 带针"_s);
    addLine(doc, 3, u"2"_s, u"12"_s, u"24"_s);
    his().commit();
    const RecordedDocument note = stockInNote(doc);
    ASSERT_EQ(note.pageCount(), 1);
    const RecordedPage &page = note.pages.first();
    PageRecorder measure(note.unitsPerInch);
    auto fits = [&](const PageItem &item) {
        measure.setFont(item.font);
        return measure.textWidth(item.text) <= item.rect.width() + 0.01;
    };
    QList<PageItem> framedTexts;
    for (const PageItem &item : page.textItems()) {
        // The cell of the text: the frame whose left edge lies 4 pixels before it.
        for (const PageItem &frame : page.items) {
            if (frame.kind == PageItem::Kind::Rect && frame.rect.left() + 4 == item.rect.left()
                && frame.rect.top() + 5 == item.rect.top()) {
                framedTexts << item;
                EXPECT_EQ(item.rect.right(), frame.rect.right()) << utf8(item.text);
            }
        }
        if (!fits(item)) {
            EXPECT_GE(item.font.pointSizeF(), 6.0) << utf8(item.text);
        }
        EXPECT_TRUE(item.flags & TextClip) << utf8(item.text);
    }
    EXPECT_GT(framedTexts.size(), 30);
    const QStringList texts = note.texts();
    // The price in full, shrunk as far as it must be.
    bool price = false;
    for (const PageItem &item : page.textItems()) {
        if (item.text.trimmed() == u"23456.78"_s) {
            price = true;
            EXPECT_TRUE(fits(item)) << item.font.pointSizeF();
        }
    }
    EXPECT_TRUE(price) << utf8(texts.join(u'|'));
    EXPECT_TRUE(texts.contains(u"一次性使用无菌注射器 带针"_s));
    EXPECT_TRUE(texts.contains(u"7.5cm×7.5cm×8层"_s));
    // Ten boxes at 38.00: "盒", not the syringes' measuring unit "支".
    int row = -1;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i] == u"一次性使用无菌注射器 带针"_s)
            row = i;
    }
    ASSERT_GE(row, 0);
    EXPECT_EQ(texts.mid(row, 6).join(u'|').contains(u"|盒|"_s), true) << utf8(texts.mid(row, 6).join(u'|'));
    EXPECT_FALSE(texts.mid(row, 6).contains(u"支"_s));
    // No two texts of a row overlap.
    for (qsizetype i = 0; i < framedTexts.size(); ++i) {
        for (qsizetype j = i + 1; j < framedTexts.size(); ++j)
            EXPECT_FALSE(framedTexts[i].rect.intersects(framedTexts[j].rect))
                << utf8(framedTexts[i].text) << " / " << utf8(framedTexts[j].text);
    }
}

// With a printer the note goes straight to it, "取消打印" up while it prints; no preview.
TEST_F(HandDrawnNoteTest, NotesGoStraightToThePrinter)
{
    const qlonglong doc = stockInOf(3);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"note.pdf"_s));
    setCurrentPrinter(&printer);
    bool abortShown = false;
    QTimer::singleShot(0, [&abortShown] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *form = qobject_cast<TAbortForm *>(w))
                abortShown = abortShown || (form->isVisible() && form->windowTitle() == u"取消打印"_s);
        }
    });
    PrintStockInNote(QString::number(doc), 0);
    setCurrentPrinter(nullptr);
    EXPECT_TRUE(abortShown);
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Modal), 0);
    EXPECT_TRUE(pdftest::pdfText(dir.filePath(u"note.pdf"_s)).contains(u"测试一院库存物资入库单"_s));
}

TEST_F(HandDrawnNoteTest, LongNoteContinuesOnNewPagesWithoutCuttingARow)
{
    const RecordedDocument note = stockInNote(stockInOf(120));
    ASSERT_GE(note.pageCount(), 3);
    // Captions are not repeated on the following pages.
    EXPECT_EQ(countText(note, u"     名     称"_s), 1);
    EXPECT_EQ(countText(note, u"一次性使用无菌注射器"_s), 120);
    const qreal paperHeight = note.pages.first().size.height();
    for (const RecordedPage &page : note.pages) {
        for (const PageItem &item : page.items) {
            if (item.kind == PageItem::Kind::Rect) {
                EXPECT_LE(item.rect.bottom(), paperHeight - 100);
            }
        }
    }
    EXPECT_TRUE(note.pages.last().texts().contains(u"合 计"_s));
    EXPECT_TRUE(hasTextContaining(note, u"打印日期:"_s));
}

TEST_F(HandDrawnNoteTest, ResolutionOfTheDefaultPrinter)
{
    session().PrinterDpiX = 300;
    session().PrinterDpiY10 = 30;
    const RecordedDocument note = stockInNote(stockInOf(1));
    EXPECT_EQ(note.unitsPerInch, 300);
}

TEST_F(HandDrawnNoteTest, CancellingStopsTheNoteAndShowsNothing)
{
    const qlonglong doc = stockInOf(5);
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *form = qobject_cast<TAbortForm *>(w)) {
                EXPECT_EQ(utf8(form->windowTitle()), "取消打印");
                form->bbtnAbort->click();
            }
        }
    });
    const RecordedDocument note = stockInNote(doc);
    EXPECT_TRUE(note.isEmpty());
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Modal), 0);
}

TEST_F(HandDrawnNoteTest, SiteVariantTwoUsesTheNarrowLayout)
{
    wzParams().WZ_YYGXH = u"2"_s;
    wzParams().WZ_SFDYDJXM = u"N"_s;
    const RecordedDocument note = stockInNote(stockInOf(1));
    const QStringList texts = note.texts();
    EXPECT_EQ(titleBytes(texts.first()), 55);
    EXPECT_TRUE(texts.contains(u"中标序号"_s));
    EXPECT_TRUE(texts.contains(u"科主任:"_s));
    EXPECT_TRUE(texts.contains(u"仓管员:"_s));
}

TEST_F(HandDrawnNoteTest, SignatureCaptionsFollowTheParameters)
{
    wzParams().WZ_ZJBBHRKDSPRGD = u"Y"_s;
    wzParams().WZ_SFDYDJXM = u"N"_s;
    const RecordedDocument note = stockInNote(stockInOf(1));
    EXPECT_TRUE(note.texts().contains(u"科室负责人:"_s));
    EXPECT_TRUE(note.texts().contains(u"验收:"_s));
}

TEST_F(HandDrawnNoteTest, BatchAndSterilisationColumns)
{
    wzParams().WZ_RKDDKDYSFXSPHHSXRQ = u"Y"_s;
    his().exec(u"insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values ('WZ_WZRKZJMJPHTXM', 'Y', '999')"_s);
    his().exec(u"commit"_s);
    ResetSysParams();
    CreateSysParams(u"K"_s);
    const RecordedDocument note = stockInNote(stockInOf(1));
    const QStringList texts = note.texts();
    EXPECT_TRUE(texts.contains(u"  批号"_s));
    EXPECT_TRUE(texts.contains(u"失效日期"_s));
    EXPECT_TRUE(texts.contains(u"  灭菌批号"_s));
    EXPECT_TRUE(texts.contains(u"20260101"_s));
    // The sterilisation columns widen the caption and line rows, not the filler rows.
    const RecordedPage &page = note.pages.first();
    qreal captionRight = 0;
    qreal fillerRight = 0;
    for (const PageItem &item : page.textItems()) {
        if (item.text == u"  条形码"_s)
            captionRight = item.rect.right();
        if (item.text == kDash)
            fillerRight = std::max(fillerRight, item.rect.right());
    }
    EXPECT_GT(captionRight, fillerRight);
}

TEST_F(HandDrawnNoteTest, InvalidIdsPrintNothing)
{
    for (const QString &id : {u""_s, u"  "_s, u"abc"_s, u"1;drop table WZ_RCK000"_s, u"-3"_s}) {
        PrintStockInNote(id, 0);
        PrintLossNote(id);
    }
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// Every note kind reads its document and prints its title, a line and its total.
TEST_F(HandDrawnNoteTest, EveryNoteKindPrints)
{
    const qlonglong out = addDoc(u"2"_s, u"21"_s);
    addLine(out, 1, u"1"_s, u"50"_s, u"50"_s);
    addLine(out, 3, u"2"_s, u"12"_s, u"24"_s);
    const qlonglong loss = addDoc(u"2"_s, u"27"_s);
    addLine(loss, 3, u"1"_s, u"12"_s, u"12"_s);
    const qlonglong corrected = addDoc(u"1"_s, u"01"_s, u"5"_s);
    addLine(corrected, 1, u"1"_s, u"50"_s, u"50"_s);
    struct Case
    {
        const char *title;
        std::function<void()> print;
        const char *line;
        QString total;
        int fillers;
    };
    const QString id = QString::number(out);
    const Case cases[] = {
        {"测试一院库存物资出库单", [&] { PrintStockOutNote(id, 0); }, "医用脱脂纱布块",
         PadFigure(u"74.00"_s, 9), 10},
        {"测试一院库存物资出库冲销单", [&] { PrintStockOutNote(id, 1); }, "医用脱脂纱布块",
         PadFigure(u"74.00"_s, 9), 10},
        {"测试一院库存物质出库更正单", [&] { PrintStockOutCorrectionNote(id); }, "医用脱脂纱布块",
         PadFigure(u"74.00"_s, 9), 10},
        {"测试一院库存物资入库更正单",
         [&] { PrintStockInCorrectionNote(QString::number(corrected)); }, "一次性使用无菌注射器",
         PadFigure(u"50.00"_s, 9), 11},
        {"测试一院报损单", [&] { PrintLossNote(QString::number(loss)); }, "医用脱脂纱布块",
         PadFigure(u"12.00"_s, 9), 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const RecordedDocument note = previewed(c.print);
        ASSERT_FALSE(note.isEmpty());
        EXPECT_EQ(utf8(note.texts().first().trimmed()), c.title);
        EXPECT_TRUE(note.texts().contains(QString::fromUtf8(c.line)));
        EXPECT_TRUE(note.texts().contains(c.total));
        EXPECT_EQ(countText(note, kDash), c.fillers);
    }
    const RecordedDocument correction
        = previewed([&] { PrintStockInCorrectionNote(QString::number(corrected)); });
    EXPECT_TRUE(correction.texts().contains(
        u"其中：  低值易耗：50.00    卫生材料：0.00    其他材料：0.00"_s));
    EXPECT_TRUE(correction.texts().contains(u"注射器"_s)) << "the most detailed category";
}

TEST_F(HandDrawnNoteTest, PlanNoteFillsUpToFortyFiveRows)
{
    struct Case
    {
        int lines;
        int rows; // framed table rows besides captions and total
    };
    for (const Case c : {Case {3, 45}, Case {39, 45}, Case {40, 40}, Case {44, 44}}) {
        SCOPED_TRACE(c.lines);
        const qlonglong plan = his().scalar(
            u"insert into WZ_CGJH00 (CGKSBH, JHKSBH, JHLB00, CGJHRQ, CGJHBZ, CGQRRQ, CGDJH0)"
            " values (101, 201, '1', '20240301', '0', '20240302', 'CG240301001') returning CGJHDH"_s)
                                     .toLongLong();
        for (int i = 0; i < c.lines; ++i)
            his().exec(u"insert into WZ_CGJHMX (CGJHDH, WZID00, WZMC00, WZSXMC, WZGG00, WZDW00,"
                       " JHSL00, CGDJ00, GYSMC0) values (?, 1, '一次性使用无菌注射器', '卫生材料',"
                       " '5ml', '盒', 2, 50, '测试医药有限公司')"_s,
                       {plan});
        const RecordedDocument note
            = previewed([&] { PrintPurchasePlanNote(QString::number(plan), true); });
        ASSERT_FALSE(note.isEmpty());
        EXPECT_EQ(utf8(note.texts().first().trimmed()), "测试一院库存物资采购计划单");
        EXPECT_TRUE(note.texts().contains(u"科室:物资总库"_s));
        EXPECT_TRUE(note.texts().contains(u"№CG240301001"_s));
        EXPECT_TRUE(note.texts().contains(u"合计"_s));
        EXPECT_TRUE(note.texts().contains(PadFigure(QString::number(c.lines * 100) + u".00"_s, 8)));
        int framed = 0;
        for (const RecordedPage &page : note.pages) {
            for (const PageItem &item : page.items) {
                if (item.kind == PageItem::Kind::Rect && item.rect.width() == 900)
                    ++framed;
            }
        }
        EXPECT_EQ(framed, c.rows + 2);
    }
}

} // namespace

namespace {

// Where the rightmost frame of the pages ends.
qreal rightmost(const RecordedDocument &doc)
{
    qreal right = 0;
    for (const RecordedPage &page : doc.pages) {
        for (const PageItem &item : page.items) {
            if (item.kind == PageItem::Kind::Rect)
                right = std::max(right, item.rect.right());
        }
    }
    return right;
}

// A note wider than portrait A4 (the standard stock-in note's table is 8.3 inches) prints
// across the sheet, every frame on the paper; the plan fits upright with its 45 rows on one
// sheet.
TEST_F(HandDrawnNoteTest, WideNotesPrintAcrossThePaper)
{
    const RecordedDocument wide = stockInNote(stockInOf(30));
    ASSERT_FALSE(wide.isEmpty());
    for (const RecordedPage &page : wide.pages) {
        EXPECT_GT(page.size.width(), page.size.height());
        EXPECT_LE(rightmost(wide), page.size.width() - 100);
    }
    EXPECT_EQ(countText(wide, u"一次性使用无菌注射器"_s), 30);

    const qlonglong plan = his().scalar(
        u"insert into WZ_CGJH00 (CGKSBH, JHKSBH, JHLB00, CGJHRQ, CGJHBZ, CGQRRQ) values"
        " (101, 201, '1', '20240301', '0', '20240302') returning CGJHDH"_s).toLongLong();
    his().exec(u"insert into WZ_CGJHMX (CGJHDH, WZID00, WZMC00, JHSL00, CGDJ00) values"
               " (?, 1, '注射器', 2, 50)"_s, {plan});
    const RecordedDocument upright
        = previewed([&] { PrintPurchasePlanNote(QString::number(plan), true); });
    ASSERT_EQ(upright.pageCount(), 1);
    EXPECT_LT(upright.pages.first().size.width(), upright.pages.first().size.height());
    EXPECT_LE(rightmost(upright), upright.pages.first().size.width() - 100);
}

} // namespace

namespace {

// A name as long as the dictionary allows, its start and end easy to find.
const QString kLongName = u"一次性使用无菌导尿包双腔气囊导尿管硅胶材质成人加长型附引流袋及润滑剂规格十六号尾标ABC-20"_s;

// The words of a PDF page inside a rectangle of the page, given in the note's pixels.
QList<pdftest::PdfWord> wordsWithin(const QList<pdftest::PdfWord> &words, int page,
                                    const QRectF &pixels, qreal unitsPerInch)
{
    const qreal toPoints = 72.0 / unitsPerInch;
    const QRectF area(pixels.topLeft() * toPoints, pixels.bottomRight() * toPoints);
    QList<pdftest::PdfWord> inside;
    for (const pdftest::PdfWord &w : words) {
        if (w.page == page && area.contains(QPointF(w.box.left() + 0.5, w.box.center().y())))
            inside << w;
    }
    return inside;
}

// The loss, return-to-stock and transfer notes with a name longer than its cell, written
// to PDF and read back: the name wraps at the table's size in a row as tall as its lines,
// every character of it inside its cell, the end among them; no word stands on another,
// the title not on the row below it.
TEST_F(HandDrawnNoteTest, LongNamesWrapInRowsAsTallAsTheirLines)
{
    const qlonglong loss = addDoc(u"2"_s, u"27"_s);
    addLine(loss, 3, u"1"_s, u"12"_s, u"12"_s, u"FP001"_s, kLongName);
    const qlonglong returned = addDoc(u"2"_s, u"32"_s);
    his().exec(u"update WZ_RCK000 set FHBMMC = '物资总库', SHBMMC = '内科' where RCKID0 = ?"_s,
               {returned});
    addLine(returned, 3, u"-1"_s, u"12"_s, u"-12"_s, u"FP001"_s, kLongName);
    const qlonglong transfer = addDoc(u"2"_s, u"36"_s);
    addLine(transfer, 3, u"1"_s, u"12"_s, u"12"_s, u"FP001"_s, kLongName);
    his().commit();
    struct Case
    {
        const char *what;
        std::function<void()> print;
    };
    const Case cases[] = {
        {"loss", [&] { PrintLossNote(QString::number(loss)); }},
        {"return to stock", [&] { PrintStockInNote(QString::number(returned), 0); }},
        {"transfer", [&] { PrintStockOutNote(QString::number(transfer), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const RecordedDocument note = previewed(c.print);
        ASSERT_EQ(note.pageCount(), 1);
        const RecordedPage &page = note.pages.first();

        // The name's item, at the table's own size, and its frame holding all its lines.
        PageItem name;
        for (const PageItem &item : page.textItems()) {
            if (item.text == kLongName)
                name = item;
        }
        ASSERT_FALSE(name.text.isEmpty()) << utf8(note.texts().join(u'|'));
        EXPECT_EQ(name.font.pointSizeF(), 9.0);
        PageRecorder measure(note.unitsPerInch);
        measure.setFont(name.font);
        EXPECT_GE(measure.wrappedLineCount(name.text, name.rect.width()), 2);
        const qreal lines = measure.wrappedHeight(name.text, name.rect.width());
        bool framed = false;
        for (const PageItem &frame : page.items) {
            if (frame.kind == PageItem::Kind::Rect && frame.rect.left() + 4 == name.rect.left()
                && frame.rect.top() + 5 == name.rect.top()) {
                framed = true;
                EXPECT_GE(frame.rect.bottom(), name.rect.top() + lines);
            }
        }
        EXPECT_TRUE(framed);
        // No two texts of the page stand on each other: the title clears the date row,
        // a tall row pushes the rows below it down.
        const QList<PageItem> texts = page.textItems();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                const QRectF both = texts[i].rect.intersected(texts[j].rect);
                EXPECT_TRUE(both.isEmpty())
                    << utf8(texts[i].text) << " / " << utf8(texts[j].text);
            }
        }

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"note.pdf"_s);
        ASSERT_TRUE(writePdf(pdf, note));
        const QList<pdftest::PdfWord> words = pdftest::pdfWords(pdf);
        EXPECT_EQ(pdftest::overlappingWords(words), QStringList());
        const QRectF cell(name.rect.left(), name.rect.top(), name.rect.width(), lines);
        const QList<pdftest::PdfWord> inCell = wordsWithin(words, 1, cell, note.unitsPerInch);
        QString read;
        for (const pdftest::PdfWord &w : inCell) {
            read += w.text;
            EXPECT_LE(w.box.right(), name.rect.right() * 72.0 / note.unitsPerInch + 0.5)
                << utf8(w.text);
        }
        EXPECT_EQ(read, kLongName);
    }
}

// A return kept as an out-type document prints on the stock-in note as the goods came
// in: the department that returned them as the supplier, the storeroom where they are
// kept, the quantity and amounts as they moved.
TEST_F(HandDrawnNoteTest, OutTypeReturnPrintsAsGoodsComingIn)
{
    nameCategoriesAB();
    const qlonglong returned = addDoc(u"2"_s, u"32"_s);
    his().exec(u"update WZ_RCK000 set FHBMMC = '物资总库', SHBMMC = '内科' where RCKID0 = ?"_s,
               {returned});
    addLine(returned, 3, u"-2"_s, u"12"_s, u"-24"_s);
    const qlonglong inType = addDoc(u"1"_s, u"07"_s, u"2"_s, u"内科"_s);
    addLine(inType, 3, u"2"_s, u"12"_s, u"24"_s);
    his().commit();
    for (const qlonglong doc : {returned, inType}) {
        SCOPED_TRACE(doc == returned ? "out-type" : "in-type");
        const RecordedDocument note = stockInNote(doc);
        const QStringList texts = note.texts();
        EXPECT_EQ(utf8(texts.first().trimmed()), "测试一院库存物资入库单");
        EXPECT_TRUE(texts.contains(u"供货单位:内科"_s)) << utf8(texts.join(u'|'));
        EXPECT_TRUE(texts.contains(u"物资总库"_s)) << "kept in the storeroom";
        EXPECT_TRUE(texts.contains(PadFigure(u"2"_s, 8)));
        EXPECT_TRUE(texts.contains(PadFigure(u"24.00"_s, 8)));
        EXPECT_TRUE(texts.contains(PadFigure(u"24.00"_s, 9)));
        EXPECT_TRUE(texts.contains(u"其中：A(a2:24.00)"_s)) << utf8(texts.join(u'|'));
        EXPECT_FALSE(hasTextContaining(note, u"-2"_s));
    }
}

} // namespace
