#include "printing/NoteCanvas.h"

#include "common/session/Session.h"
#include "common/widgets/Printers.h"
#include "printing/PageReplay.h"
#include "printing/PrintFonts.h"
#include "printing/PrintRange.h"
#include "printing/TAbortForm.h"
#include "printing/TfrmPreview.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The resolution the notes are drawn at without a printer.
constexpr int kFallbackDpi = 600;
// Where a note starts on its first page, and on every further page.
constexpr int kFirstTop = 100;
constexpr int kNextTop = 20;

// The font the canvas holds before a note sets its own: it makes the row height, so it
// is one whose line is a tenth of an inch high, which lets the framed rows, two tenths
// apart, meet without overlapping. Its size follows from the face's line spacing.
QFont canvasFont()
{
    PageRecorder measure(kTenthMmPerInch);
    measure.setFont(PrintFont(u"宋体"_s, 10));
    const qreal line = measure.lineHeight(); // tenths of a millimetre at 10 points
    return PrintFont(u"宋体"_s, line > 0 ? 10 * (kTenthMmPerInch / 10) / line : 5);
}

QSizeF defaultPaperInches()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    const QPageSize size = printer.isNull() ? QPageSize(QPageSize::A4) : printer.defaultPageSize();
    return (size.isValid() ? size : QPageSize(QPageSize::A4)).size(QPageSize::Inch);
}

} // namespace

NoteCanvas::NoteCanvas()
    : NoteCanvas(session().PrinterDpiX > 0 ? session().PrinterDpiX : kFallbackDpi,
                 session().PrinterDpiY10 > 0 ? session().PrinterDpiY10 : kFallbackDpi / 10,
                 QSizeF())
{
}

NoteCanvas::NoteCanvas(int dpiX, int dpiY10, const QSizeF &paper)
    : m_dpiX(dpiX > 0 ? dpiX : kFallbackDpi),
      m_dpiY10(dpiY10 > 0 ? dpiY10 : kFallbackDpi / 10),
      m_recorder(m_dpiX)
{
    if (paper.isValid() && !paper.isEmpty()) {
        m_paper = paper;
    } else {
        const QSizeF inches = defaultPaperInches();
        m_paper = QSizeF(inches.width() * m_dpiX, inches.height() * m_dpiY10 * 10);
    }
    // The printer draws from the corner of its printable area, about a sixth of an inch
    // inside the paper.
    m_margin = std::round(m_dpiX / 6.0);
    m_pageHeight = int(m_paper.height() - 2 * m_margin);
    m_recorder.setFont(canvasFont());
}

void NoteCanvas::fitWidth(int right)
{
    if (right + 2 * m_margin <= m_paper.width() || m_paper.width() >= m_paper.height())
        return;
    // The paper is kept in pixels across and down, which may differ in resolution.
    const qreal toDown = m_dpiY10 * 10.0 / m_dpiX;
    m_paper = QSizeF(m_paper.height() / toDown, m_paper.width() * toDown);
    m_pageHeight = int(m_paper.height() - 2 * m_margin);
}

void NoteCanvas::beginDoc(const QString &title)
{
    m_aborted = false;
    m_recorder.setTitle(title);
    m_recorder.newPage(m_paper);
}

void NoteCanvas::newPage()
{
    if (!m_aborted)
        m_recorder.newPage(m_paper);
}

int NoteCanvas::rowHeight() const
{
    PageRecorder measure(m_dpiX);
    measure.setFont(canvasFont());
    return int(std::lround(measure.lineHeight())) + m_dpiY10;
}

QRectF NoteCanvas::onPaper(const QRectF &rect) const
{
    return rect.translated(m_margin, m_margin);
}

namespace {

// The smallest size a text of a note shrinks to before its cell cuts it: still read
// without effort on paper.
constexpr qreal kReadablePoints = 6;
// The text stands this many pixels right of its cell's edge and below its top.
constexpr int kTextLeft = 4;
constexpr int kTextTop = 5;

// How one cell shows its text.
struct ShownCell
{
    QString text;
    QFont font;
    int flags = 0;
    qreal height = 0; // of its lines, pixels
};

// How a cell of width shows text: a figure drops the blanks that right-align it when
// they do not fit, then shrinks as far as it must, never losing a digit. In a framed row
// (the table) any other text too wide wraps onto as many lines as it needs, and the row
// grows to hold them. In an unframed row (title, header, signatures) it shrinks to a
// readable size and, still too wide, loses its middle: its start and end stay.
ShownCell fitCell(PageRecorder &r, const QString &text, const QFont &font, qreal width,
                  bool framed)
{
    ShownCell cell {text, font, int(Qt::AlignLeft | Qt::AlignTop) | TextClip, 0};
    r.setFont(font);
    const auto done = [&] {
        r.setFont(cell.font);
        cell.height = (cell.flags & TextWrap) ? r.wrappedHeight(cell.text, width) : r.lineHeight();
        return cell;
    };
    if (r.textWidth(text) <= width)
        return done();
    if (IsFigureText(text)) {
        cell.text = text.trimmed();
        if (r.textWidth(cell.text) > width)
            cell.font = r.fontFitting(cell.text, width, kSmallestFigurePoints);
        return done();
    }
    if (framed) {
        cell.flags |= TextWrap;
        return done();
    }
    cell.font = r.fontFitting(text, width, kReadablePoints);
    r.setFont(cell.font);
    cell.text = r.textKeepingEnd(text, QSizeF(width, r.lineHeight()), false);
    return done();
}

// The cells of a row as they show, and the height the row takes: a framed row is
// rowHeight tall unless a wrapped text needs more; an unframed row draws no frame and
// takes the height of its tallest text.
struct RowLayout
{
    QList<ShownCell> cells;
    int height = 0;
};

RowLayout layOutRow(NoteCanvas &canvas, const NoteRow &cells, bool framed, const QFont &font,
                    int rowHeight)
{
    PageRecorder &r = canvas.recorder();
    const QFont saved = r.font();
    RowLayout row;
    qreal tallest = 0;
    for (const NoteCell &cell : cells) {
        const int width = int(std::lround(canvas.dpiX() * cell.width / 10.0));
        ShownCell shown;
        if (width > 0 && !cell.text.isEmpty()) {
            shown = fitCell(r, cell.text, font, std::max(0, width - kTextLeft), framed);
            // A framed row keeps its height for texts of one line.
            if (!framed || (shown.flags & TextWrap))
                tallest = std::max(tallest, shown.height);
        }
        row.cells << shown;
    }
    r.setFont(saved);
    const int textHeight = int(std::ceil(kTextTop + tallest));
    row.height = framed ? std::max(rowHeight, tallest > 0 ? textHeight + kTextTop : 0)
                        : textHeight;
    return row;
}

// How far down the next row starts: two tenths of an inch below this one, further when
// this row is taller than the row height (a framed row of wrapped texts), or, unframed,
// than that step (a text in a large font), so that rows never stand on each other.
int rowStep(const NoteCanvas &canvas, const RowLayout &row, bool framed, int rowHeight)
{
    const int step = 2 * canvas.dpiY10();
    return framed ? step + std::max(0, row.height - rowHeight) : std::max(step, row.height);
}

} // namespace

int NoteRowStep(NoteCanvas &canvas, const NoteRow &cells, bool framed, const QFont &font,
                int rowHeight)
{
    return rowStep(canvas, layOutRow(canvas, cells, framed, font, rowHeight), framed, rowHeight);
}

void PrintTextRow(NoteCanvas &canvas, const NoteRow &cells, bool framed, const QFont &font,
                  int rowHeight, int &y, int left)
{
    PageRecorder &r = canvas.recorder();
    const QFont saved = r.font();
    const RowLayout row = layOutRow(canvas, cells, framed, font, rowHeight);
    const int height = framed ? row.height : std::max(rowHeight, row.height);
    int x = left;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const NoteCell &cell = cells[i];
        const ShownCell &shown = row.cells[i];
        const int right = x + int(std::lround(canvas.dpiX() * cell.width / 10.0));
        if (!canvas.aborted() && right > x) {
            const QRectF box = canvas.onPaper(QRectF(x, y, right - x, height));
            if (!shown.text.isEmpty()) {
                const QRectF text(box.left() + kTextLeft, box.top() + kTextTop,
                                  std::max<qreal>(0, box.width() - kTextLeft),
                                  std::max<qreal>(0, box.height() - kTextTop));
                r.setFont(shown.font);
                r.drawText(text, shown.text, shown.flags);
            }
            if (framed)
                r.drawRect(box);
        }
        x = right;
    }
    y += rowStep(canvas, row, framed, rowHeight);
    r.setFont(saved);
}

QFont NoteTitleFont()
{
    return PrintFont(u"宋体"_s, 14);
}

QFont NoteHeaderFont()
{
    return PrintFont(u"宋体"_s, 11);
}

QFont NoteTableFont(qreal points)
{
    return PrintFont(u"宋体"_s, points);
}

namespace {

// Where the widest row of the note ends, from the printable area's left edge: a framed
// row at the edge of its last cell, an unframed one (title, header, signature) where its
// texts end, since its cells draw no more than their texts.
int noteRight(const NoteCanvas &canvas, const NoteContent &note)
{
    PageRecorder measure(canvas.dpiX());
    int widest = 0;
    auto add = [&](const NoteRow &row, bool framed, const QFont &font) {
        measure.setFont(font);
        int left = note.left;
        for (const NoteCell &cell : row) {
            const int right = left + int(std::lround(canvas.dpiX() * cell.width / 10.0));
            if (framed)
                widest = std::max(widest, right);
            else if (!cell.text.isEmpty())
                widest = std::max<int>(
                    widest, std::min<qreal>(right, left + 4 + measure.textWidth(cell.text)));
            left = right;
        }
    };
    add({note.title}, false, NoteTitleFont());
    for (const NoteRow &header : note.headerRows)
        add(header, false, NoteHeaderFont());
    const QFont table = NoteTableFont(note.tablePoints);
    for (const NoteRow &row : {note.captions, note.filler, note.total})
        add(row, true, table);
    for (const NoteRow &line : note.lines)
        add(line, true, table);
    add(note.signature, false, NoteHeaderFont());
    return widest;
}

} // namespace

namespace {

// Starts the job, shows the "取消打印" dialog and draws the rows of the note while it is
// up.
void drawNote(NoteCanvas &canvas, const NoteContent &note, TAbortForm &abortForm)
{
    canvas.fitWidth(noteRight(canvas, note));
    canvas.beginDoc(note.jobTitle);
    abortForm.show();
    QCoreApplication::processEvents();

    const QFont titleFont = NoteTitleFont();
    const QFont headerFont = NoteHeaderFont();
    const QFont tableFont = NoteTableFont(note.tablePoints);
    const int rowHeight = canvas.rowHeight();
    int y = kFirstTop;
    auto print = [&](const NoteRow &cells, bool framed, const QFont &font) {
        // A row that would run off the paper goes to a new page.
        const int height = std::max(rowHeight, NoteRowStep(canvas, cells, framed, font, rowHeight)
                                                   - 2 * canvas.dpiY10() + rowHeight);
        if (height + y > canvas.pageHeight()) {
            y = kNextTop;
            canvas.newPage();
        }
        PrintTextRow(canvas, cells, framed, font, rowHeight, y, note.left);
    };

    print({note.title}, false, titleFont);
    for (const NoteRow &header : note.headerRows)
        print(header, false, headerFont);
    print(note.captions, true, tableFont);
    int printed = 0;
    for (const NoteRow &line : note.lines) {
        // Lets the cancel button of the dialog be pressed between lines.
        QCoreApplication::processEvents();
        if (canvas.aborted())
            break;
        print(line, true, tableFont);
        ++printed;
    }
    for (; printed < note.minimumRows && !canvas.aborted(); ++printed)
        print(note.filler, true, tableFont);
    print(note.total, true, tableFont);
    if (note.hasBreakdown && note.breakdown && !canvas.aborted())
        print(note.breakdown(), true, tableFont);
    print({NoteCell {}}, false, tableFont);
    print(note.signature, false, headerFont);
}

} // namespace

bool PrintNote(NoteCanvas &canvas, const NoteContent &note)
{
    TAbortForm abortForm(canvas);
    drawNote(canvas, note, abortForm);
    abortForm.hide();
    return !canvas.aborted();
}

void PrintOrPreviewNote(const NoteContent &note)
{
    NoteCanvas canvas;
    TAbortForm abortForm(canvas);
    drawNote(canvas, note, abortForm);
    if (canvas.aborted())
        return;
    RecordedDocument doc = canvas.takeDocument();
    if (!printerAvailable()) {
        abortForm.hide();
        PreviewDocument(doc);
        return;
    }
    // The pages go out one by one; the dialog's button still stops the job between them.
    const bool printed = printPages(
        currentPrinter(), doc, 0, doc.pageCount() - 1,
        [](int) { QCoreApplication::processEvents(); }, [&canvas] { return canvas.aborted(); });
    abortForm.hide();
    if (!printed && !canvas.aborted())
        throw std::runtime_error("the printer did not start the print job");
}
