#pragma once

#include "components/MergedRanges.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>

// The sheet of the grid-print window: cells with their formats, merged ranges, column
// widths and row heights, in the units of the hospital's workbook: widths in 1/256 of a
// character (a grid pixel is 38 of them), heights in twips (1/1440 inch). Rows and
// columns count from 1.

inline constexpr int kWidthUnitsPerPixel = 38; // at 96 pixels to the inch
inline constexpr int kTwipsPerInch = 1440;

enum class SheetNumberFormat { General, Currency, Percent, Thousands };

struct CellFormat
{
    QString fontName; // empty: the sheet's default font
    qreal fontSize = 0; // points; 0: the sheet's default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // Horizontal: 0 for the general rule (numbers right, texts left).
    Qt::Alignment hAlign = {};
    Qt::Alignment vAlign = Qt::AlignBottom;
    bool wrap = false;
    SheetNumberFormat numberFormat = SheetNumberFormat::General;
    bool borderLeft = false;
    bool borderTop = false;
    bool borderRight = false;
    bool borderBottom = false;
    QColor fill; // invalid: none
};

struct SheetCell
{
    QString text;
    CellFormat format;
};

class PrintSheet
{
public:
    void clear();

    const SheetCell *cell(int row, int column) const;
    SheetCell &cellRef(int row, int column);
    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);
    CellFormat format(int row, int column) const;
    // The cells of a range (first/last row, first/last column, all included).
    QList<QPair<int, int>> cellsIn(const QRect &range) const;

    // Ranges are QRect(column, row, width, height) in sheet numbers.
    void merge(int firstRow, int firstColumn, int lastRow, int lastColumn);
    const QList<QRect> &merges() const { return m_merges.ranges(); }
    // The merged range that covers the cell; a null rectangle when none does.
    QRect mergeAt(int row, int column) const;

    int columnWidth(int column) const; // 1/256 character units
    void setColumnWidth(int column, int width);
    int rowHeight(int row) const; // twips
    void setRowHeight(int row, int twips);
    int defaultRowHeight() const { return m_defaultRowHeight; }
    int defaultColumnWidth() const { return m_defaultColumnWidth; }

    QString defaultFontName() const { return m_defaultFont; }
    void setDefaultFontName(const QString &name) { m_defaultFont = name; }
    qreal defaultFontSize() const { return m_defaultFontSize; }
    void setDefaultFontSize(qreal size) { m_defaultFontSize = size; }
    // The font name and size that apply to a cell.
    QString fontNameOf(const CellFormat &f) const;
    qreal fontSizeOf(const CellFormat &f) const;

    // The used area: the last row and column the sheet holds (the print and the file
    // stop there).
    int maxRow() const { return m_maxRow; }
    int maxColumn() const { return m_maxColumn; }
    void setMaxRow(int row) { m_maxRow = row; }
    void setMaxColumn(int column) { m_maxColumn = column; }
    // Rows 1 .. fixedRows stay in view when the sheet scrolls.
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows) { m_fixedRows = rows; }
    // Rows repeated at the top of every printed page (0 for none).
    int repeatFirstRow() const { return m_repeatFirst; }
    int repeatLastRow() const { return m_repeatLast; }
    void setRepeatRows(int first, int last);

    // Cell borders: every cell of the range framed on all its sides, only the outside
    // of the range, only the lines inside it, or none.
    enum class Borders { None, All, Outside, Inside };
    void setBorders(const QRect &range, Borders borders);

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    QHash<quint64, SheetCell> m_cells;
    MergedRanges m_merges;
    QMap<int, int> m_widths;
    QMap<int, int> m_heights;
    int m_defaultRowHeight = 300;
    int m_defaultColumnWidth = 64 * kWidthUnitsPerPixel;
    QString m_defaultFont = QStringLiteral("宋体");
    qreal m_defaultFontSize = 9;
    int m_maxRow = 0;
    int m_maxColumn = 0;
    int m_fixedRows = 0;
    int m_repeatFirst = 0;
    int m_repeatLast = 0;
};

// A cell's text as its number format shows it: a number with two decimals and "¥" for
// currency, "%" for percent, thousands separators; texts that are no plain decimal
// number stay as they are.
QString formattedCellText(const QString &text, SheetNumberFormat format);
// Whether the text is a plain decimal number ("-12.5", "3"), the kind a workbook keeps
// as a number; a code with leading zeros ("0012") is text.
bool isSheetNumber(const QString &text);

// A name for a worksheet or a file made from a title: at most 31 characters, without
// the characters []:*?/\ that workbooks and file systems refuse.
QString cleanSheetName(const QString &title);
