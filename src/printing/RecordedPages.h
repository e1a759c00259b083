#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Every print of the program is first recorded as pages of simple items in logical
// units, then replayed onto the preview, a printer or a PDF (PageReplay.h). The units
// are tenths of a millimetre (254 to the inch) unless a print works in the printer's
// own pixels; fonts keep their sizes in points whatever the unit.

inline constexpr qreal kTenthMmPerInch = 254.0;

// Flags of a text item, beside its Qt alignment flags.
enum PrintTextFlag : int {
    TextWrap = 0x01000000, // wrapped at word boundaries, or anywhere in a long word
    TextClip = 0x02000000, // clipped to its rectangle
};

struct PageItem
{
    enum class Kind { Text, Line, Rect, Fill, Picture };
    Kind kind = Kind::Text;
    QRectF rect; // text, frame, fill and picture
    QLineF line;
    QString text;
    QFont font;
    QColor color = Qt::black; // of the text, the pen or the fill
    qreal penWidth = 1; // units
    int flags = 0; // Qt alignment and PrintTextFlag
    QImage image;
};

// Every member moves in memory as it is: lists of items grow without copying them.
Q_DECLARE_TYPEINFO(PageItem, Q_RELOCATABLE_TYPE);

struct RecordedPage
{
    QSizeF size; // units
    QList<PageItem> items;

    // The texts of the page in the order they were drawn.
    QStringList texts() const;
    // The text items, for checks of positions.
    QList<PageItem> textItems() const;
};

struct RecordedDocument
{
    qreal unitsPerInch = kTenthMmPerInch;
    QString title; // the print job's name
    QList<RecordedPage> pages;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.isEmpty(); }
    // Every text of every page, page after page.
    QStringList texts() const;
};

// Draws pages into a RecordedDocument. Positions and sizes are in the document's
// units, from the top-left corner of the paper. The recorder also measures texts in
// those units, so layouts can wrap, shrink and break pages before anything is drawn.
class PageRecorder
{
public:
    explicit PageRecorder(qreal unitsPerInch = kTenthMmPerInch);

    qreal unitsPerInch() const { return m_doc.unitsPerInch; }
    void setTitle(const QString &title) { m_doc.title = title; }

    // Starts a new page of the given size; it becomes the current page.
    void newPage(const QSizeF &size);
    int pageCount() const { return m_doc.pageCount(); }
    // 0-based; -1 before the first page.
    int currentPage() const { return m_current; }
    void setCurrentPage(int index);
    QSizeF pageSize() const;

    void setFont(const QFont &font) { m_font = font; }
    const QFont &font() const { return m_font; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    void setPen(const QColor &color, qreal width);

    void drawText(const QRectF &rect, const QString &text, int flags);
    void drawLine(const QPointF &from, const QPointF &to);
    void drawRect(const QRectF &rect);
    void fillRect(const QRectF &rect, const QColor &color);
    void drawImage(const QRectF &rect, const QImage &image);

    // Measures with the current font, in units.
    qreal textWidth(const QString &text) const;
    qreal lineHeight() const;
    // The height of the text wrapped into the width (one line height for an empty text).
    qreal wrappedHeight(const QString &text, qreal width) const;
    int wrappedLineCount(const QString &text, qreal width) const;
    // The text cut to the width with "…" at its end when it is wider.
    QString elidedText(const QString &text, qreal width) const;
    // The current font, made smaller half a point at a time (not below smallestPoints)
    // until the text fits the width; the font itself when it fits.
    QFont fontFitting(const QString &text, qreal width, qreal smallestPoints) const;
    // The text as a box of that size shows it whole, its end always among what shows:
    // unchanged when it fits; on one line its start and end around "…"; wrapped, the
    // lines that fit, the last of them "…" and the text's end. Line breaks in the text
    // stand.
    QString textKeepingEnd(const QString &text, const QSizeF &box, bool wrap) const;

    const RecordedDocument &document() const { return m_doc; }
    RecordedDocument takeDocument();

private:
    void add(PageItem item);

    RecordedDocument m_doc;
    int m_current = -1;
    QFont m_font;
    QColor m_textColor = Qt::black;
    QColor m_penColor = Qt::black;
    qreal m_penWidth = 1;
};

// Made of digits, signs, points, commas and blanks only: a figure (a price, a quantity,
// an amount), which a print shrinks rather than cut, never losing a digit.
bool IsFigureText(const QString &text);
// The smallest size a figure shrinks to.
inline constexpr qreal kSmallestFigurePoints = 2;

// The measuring device of the recorder: a fixed high resolution, so that a text
// measures the same on every machine and at every zoom.
qreal measuringDpi();
