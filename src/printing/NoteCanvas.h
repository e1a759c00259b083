#pragma once

#include "printing/RecordedPages.h"

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>

// The hand-drawn notes: tables of framed text cells drawn row by row in the printer's
// own pixels. The rows are recorded as pages and go straight to the printer (the
// preview opens only where there is none).

// One cell of a row: its text and its width in tenths of an inch. A cell of width 0
// draws nothing; a row of one such cell is a blank row.
struct NoteCell
{
    QString text;
    int width = 0;
};
using NoteRow = QList<NoteCell>;

// The print job of one note: the pages, the printer's resolution and paper, and whether
// the user cancelled it. Without a printer the notes are drawn at 600 dpi on A4, never
// at 0 dpi.
class NoteCanvas
{
public:
    // The default printer's resolution (PrinterDpiX, PrinterDpiY10 of the session) and
    // paper.
    NoteCanvas();
    // dpiX pixels per inch across, dpiY10 pixels per tenth of an inch down, the paper's
    // size in pixels.
    NoteCanvas(int dpiX, int dpiY10, const QSizeF &paper);

    int dpiX() const { return m_dpiX; }
    int dpiY10() const { return m_dpiY10; }
    // The height that rows may take on a page, from the top of the printable area.
    int pageHeight() const { return m_pageHeight; }

    // Turns the paper to landscape when a row reaching right (pixels from the printable
    // area's left edge) would run past the portrait paper's printable width: the notes
    // are laid out in fixed widths that can be wider than a portrait A4 sheet. Call
    // before beginDoc.
    void fitWidth(int right);
    // Starts the job with its first page.
    void beginDoc(const QString &title);
    void newPage();
    // Cancelled by the user: nothing more is drawn, no page started, the job not ended.
    bool aborted() const { return m_aborted; }
    void abort() { m_aborted = true; }

    // The height of every cell: "X" in the canvas's own font plus a tenth of an inch.
    int rowHeight() const;
    // Where a rectangle of the printable area lies on the paper.
    QRectF onPaper(const QRectF &rect) const;

    PageRecorder &recorder() { return m_recorder; }
    RecordedDocument takeDocument() { return m_recorder.takeDocument(); }

private:
    int m_dpiX;
    int m_dpiY10;
    QSizeF m_paper;
    int m_pageHeight = 0;
    qreal m_margin = 0;
    bool m_aborted = false;
    PageRecorder m_recorder;
};

// Draws one row of cells at y from left, each cell's text 4 pixels in and 5 below its
// top and, when framed, its frame; then moves y down by two tenths of an inch, or by
// more when the row is taller. A figure too wide shrinks, never losing a digit; other
// text too wide wraps in a framed row, which grows as tall as its lines, and in an
// unframed row shrinks to a readable size and then keeps its start and end around "…".
void PrintTextRow(NoteCanvas &canvas, const NoteRow &cells, bool framed, const QFont &font,
                  int rowHeight, int &y, int left);
// How far PrintTextRow would move y down for the row.
int NoteRowStep(NoteCanvas &canvas, const NoteRow &cells, bool framed, const QFont &font,
                int rowHeight);

// The fonts of the notes, all "宋体": 14 points for the title, 11 for the header and
// signature rows, 9 for the table (11 in the purchase plan).
QFont NoteTitleFont();
QFont NoteHeaderFont();
QFont NoteTableFont(qreal points = 9);

// One note as the frame prints it: the title cell, the header rows, the captions, the
// lines, filler rows up to the minimum, the total, the breakdown row (when there is
// one), a blank row and the signature row.
struct NoteContent
{
    QString jobTitle;
    int left = 80;
    NoteCell title;
    QList<NoteRow> headerRows;
    NoteRow captions;
    QList<NoteRow> lines;
    qreal tablePoints = 9;
    int minimumRows = 12;
    NoteRow filler;
    NoteRow total;
    bool hasBreakdown = false;
    // Built after the lines, as the note reads it then.
    std::function<NoteRow()> breakdown;
    NoteRow signature;
};

// Prints the note on the canvas: starts the job, shows the "取消打印" dialog while the
// rows are drawn (the user can cancel between lines) and keeps every row on a page: a
// row that would run off the paper starts a new one, captions are not repeated; a note
// wider than the paper prints across it (landscape).
// Returns false when the user cancelled.
bool PrintNote(NoteCanvas &canvas, const NoteContent &note);

// Prints the note on the printer, with the "取消打印" dialog up until the last page went
// out; without a printer it opens in the preview instead, where it can be saved as a
// PDF. Nothing when the user cancelled. Throws std::runtime_error when the printer
// does not start.
void PrintOrPreviewNote(const NoteContent &note);
