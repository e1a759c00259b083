// The preview window: page ranges, printing to the current printer, PDF output, page
// box and zoom list.

#include "PdfText.h"

#include "common/widgets/Printers.h"
#include "printing/PrintRange.h"
#include "printing/RecordedPages.h"
#include "printing/TPageRangeDialog.h"
#include "printing/TfrmPreview.h"
#include "support/ScriptedPresenter.h"
#include "support/TestText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A document of count A4 pages, each saying its number.
RecordedDocument numberedPages(int count)
{
    // Pages are measured in tenths of a millimetre, so 2100 x 2970 is A4. The number in each text
    // lets a test tell from the PDF which pages were printed.
    PageRecorder r;
    for (int i = 1; i <= count; ++i) {
        r.newPage(QSizeF(2100, 2970));
        r.drawText(QRectF(200, 200, 1700, 100), u"第%1页内容"_s.arg(i), Qt::AlignLeft);
        r.drawLine(QPointF(200, 320), QPointF(1900, 320));
    }
    return r.takeDocument();
}

// Prints into a PDF file for the life of the object.
class PdfPrinter
{
public:
    PdfPrinter() : m_printer(QPrinter::HighResolution)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(path());
        setCurrentPrinter(&m_printer);
    }
    // The destructor body runs before the members are destroyed, so the current printer is cleared
    // while m_printer still exists.
    ~PdfPrinter() { setCurrentPrinter(nullptr); }
    QString path() const { return m_dir.filePath(u"printed.pdf"_s); }

private:
    // Declared before m_printer and so destroyed after it: the directory is removed only once the
    // printer is gone.
    QTemporaryDir m_dir;
    QPrinter m_printer;
};

TEST(PrintRangeTest, TypedRanges)
{
    struct Case
    {
        const char16_t *typed;
        int pages;
        int first;
        int last;
    };
    // Bounds are brought into the document: "5-12" of 7 pages ends at 7, "0-2" starts at 1 and
    // "99" of 3 pages gives page 3. Empty text means all pages, and text without a number means
    // page 1.
    for (const Case &c : {Case {u"5-12", 7, 5, 7}, Case {u"", 7, 1, 7}, Case {u"3", 7, 3, 3},
                          Case {u"abc", 7, 1, 1}, Case {u"0-2", 7, 1, 2}, Case {u"99", 3, 3, 3}}) {
        const PageRange r = pageRangeFromText(QString::fromUtf16(c.typed), c.pages);
        SCOPED_TRACE(utf8(QString::fromUtf16(c.typed)));
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.last, c.last);
    }
    // A reversed range is not turned round; it selects no page.
    EXPECT_TRUE(pageRangeFromText(u"12-5"_s, 7).isEmpty());
}

TEST(PreviewTest, RangeFiveToTwelveOfSevenPagesPrintsFiveToSeven)
{
    PdfPrinter printer;
    TfrmPreview preview;
    preview.setDocument(numberedPages(7));
    scripted().onModal([](QDialog *dialog) {
        auto *ask = qobject_cast<TPageRangeDialog *>(dialog);
        EXPECT_NE(ask, nullptr);
        // The lambda must return a result, so a fatal assertion, which returns nothing, cannot be
        // used here; a wrong dialog is rejected instead.
        if (!ask)
            return int(QDialog::Rejected);
        EXPECT_EQ(ask->windowTitle(), u"指定打印页码范围"_s);
        EXPECT_TRUE(ask->RbAll->isChecked());
        ask->RbRange->setChecked(true);
        ask->EdtRange->setText(u"5-12"_s);
        return int(QDialog::Accepted);
    });
    // Tag 3 asks for the range first, whereas tag 2 prints all pages without asking.
    preview.printByTag(3);
    // Pages 5, 6 and 7 remain of the typed 5 to 12.
    EXPECT_EQ(pdftest::pdfPageCount(printer.path()), 3);
    const QString text = pdftest::pdfText(printer.path());
    EXPECT_TRUE(text.contains(u"第5页内容"_s)) << utf8(text);
    EXPECT_TRUE(text.contains(u"第7页内容"_s));
    EXPECT_FALSE(text.contains(u"第4页内容"_s));
    EXPECT_EQ(preview.windowTitle(), u"打印预览"_s);
}

// Each block has its own PdfPrinter and so a new directory; no block can find a file that another
// one printed.
TEST(PreviewTest, CurrentPageAllPagesAndCancelledRange)
{
    {
        PdfPrinter printer;
        TfrmPreview preview;
        preview.setDocument(numberedPages(3));
        preview.PrintPreview->setCurrentPage(2);
        EXPECT_EQ(preview.printRange(clampPageRange(2, 2, 3)), 1);
        EXPECT_TRUE(pdftest::pdfText(printer.path()).contains(u"第2页内容"_s));
    }
    {
        PdfPrinter printer;
        TfrmPreview preview;
        preview.setDocument(numberedPages(3));
        preview.printByTag(2);
        EXPECT_EQ(pdftest::pdfPageCount(printer.path()), 3);
    }
    {
        PdfPrinter printer;
        TfrmPreview preview;
        preview.setDocument(numberedPages(3));
        scripted().onModal([](QDialog *) { return int(QDialog::Rejected); });
        preview.printByTag(3);
        // The file would exist as soon as a print had been written, so its absence shows that
        // cancelling ends the job before any output.
        EXPECT_FALSE(QFile::exists(printer.path()));
    }
}

TEST(PreviewTest, PageBoxAndZoomList)
{
    TfrmPreview preview;
    preview.setDocument(numberedPages(3));
    // A number past the end goes to the last page and the box is corrected to match; text that is
    // no number goes to page 1.
    preview.EdtPage->setText(u"99"_s);
    preview.goToTypedPage();
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_EQ(preview.EdtPage->text(), u"3"_s);
    preview.EdtPage->setText(u"x"_s);
    preview.goToTypedPage();
    EXPECT_EQ(preview.currentPage(), 1);

    EXPECT_EQ(preview.cbbZoomComboBox->count(), 14);
    EXPECT_EQ(preview.cbbZoomComboBox->currentText(), u"100%"_s);
    preview.actPageWidth->trigger();
    EXPECT_EQ(preview.cbbZoomComboBox->currentText(), u"适合宽度"_s);
    EXPECT_EQ(preview.PrintPreview->zoomMode(), PagePreview::Zoom::PageWidth);
    preview.actFullPage->trigger();
    // The full page entry stands first in the list.
    EXPECT_EQ(preview.cbbZoomComboBox->currentIndex(), 0);
    preview.actOrg->trigger();
    EXPECT_EQ(preview.PrintPreview->zoomPercent(), 100);
}

// One thumbnail per page under its number, each as high as its picture (drawn when its
// row comes into view); choosing one shows its page.
TEST(PreviewTest, ThumbnailsOfEveryPage)
{
    TfrmPreview preview;
    preview.setDocument(numberedPages(40));
    QListWidget *thumbs = preview.PrintPreview->thumbnails();
    ASSERT_EQ(thumbs->count(), 40);
    EXPECT_EQ(thumbs->item(0)->text(), u"1"_s);
    EXPECT_EQ(thumbs->item(39)->text(), u"40"_s);
    // Row 39 has its full height even before its picture is drawn, so the list does not shift as
    // pictures arrive.
    EXPECT_GE(thumbs->sizeHintForRow(39), thumbs->iconSize().height());
    // Rows count from 0 and pages from 1, so row 29 is page 30.
    thumbs->setCurrentRow(29);
    EXPECT_EQ(preview.currentPage(), 30);
}

// The preview opens over the free area of its screen, also where no window manager
// maximizes it.
TEST(PreviewTest, OpensOverTheWholeScreen)
{
    TfrmPreview preview;
    // The window is never shown here, so its geometry must already be set when it is constructed.
    const QRect area = preview.screen()->availableGeometry();
    EXPECT_EQ(preview.geometry(), area);
}

TEST(PreviewTest, SavesEveryPageAsPdf)
{
    QTemporaryDir dir;
    // The chosen name has no extension; savePdf appends ".pdf" and returns the path it really
    // wrote.
    const QString path = dir.filePath(u"out"_s);
    scripted().chooseFiles({path});
    TfrmPreview preview;
    preview.setDocument(numberedPages(2));
    EXPECT_EQ(preview.savePdf(), path + u".pdf"_s);
    EXPECT_EQ(pdftest::pdfPageCount(path + u".pdf"_s), 2);
}

} // namespace
