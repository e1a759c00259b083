/*
 * Carries sheets to and from workbook files. WriteSheetXlsx() hands a sheet to libxlsxwriter:
 * columns and rows first, then the single cells, then the merged ranges, with FormatCache turning
 * cell formats into workbook formats on the way. LoadSheetData() goes the other way and fills a
 * sheet from data already read. Sheet numbers count from 1 and the library's from 0, and sizes
 * change between the sheet's fine units and the file's characters and points.
 */
#include "printing/SheetXlsx.h"

#include "common/messages/Presenter.h"
#include "components/SheetReader.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Two formats get the same key when their fields agree. A field that FormatCache::get() writes but
// this key left out would make cells share the wrong look.
QString formatKey(const CellFormat &f)
{
    return u"%1|%2|%3%4%5%6|%7|%8|%9|%10|%11%12%13%14|%15"_s.arg(f.fontName)
        .arg(f.fontSize)
        .arg(f.bold)
        .arg(f.italic)
        .arg(f.underline)
        .arg(f.strikeOut)
        .arg(int(f.hAlign))
        .arg(int(f.vAlign))
        .arg(f.wrap)
        .arg(int(f.numberFormat))
        .arg(f.borderLeft)
        .arg(f.borderTop)
        .arg(f.borderRight)
        .arg(f.borderBottom)
        .arg(f.fill.isValid() ? f.fill.name() : QString());
}

// Makes one workbook format per distinct cell format instead of one per cell. The workbook owns
// the formats, so the cached pointers are good only until it is closed.
class FormatCache
{
public:
    FormatCache(lxw_workbook *book, const PrintSheet &sheet) : m_book(book), m_sheet(sheet) {}

    lxw_format *get(const CellFormat &f)
    {
        const QString key = formatKey(f);
        if (lxw_format *cached = m_cache.value(key))
            return cached;
        lxw_format *x = workbook_add_format(m_book);
        const QByteArray font = m_sheet.fontNameOf(f).toUtf8();
        format_set_font_name(x, font.constData());
        format_set_font_size(x, m_sheet.fontSizeOf(f));
        if (f.bold)
            format_set_bold(x);
        if (f.italic)
            format_set_italic(x);
        if (f.underline)
            format_set_underline(x, LXW_UNDERLINE_SINGLE);
        if (f.strikeOut)
            format_set_font_strikeout(x);
        // Without a horizontal alignment nothing is set, and the spreadsheet program places
        // numbers right and texts left by itself.
        if (f.hAlign & Qt::AlignLeft)
            format_set_align(x, LXW_ALIGN_LEFT);
        else if (f.hAlign & Qt::AlignHCenter)
            format_set_align(x, LXW_ALIGN_CENTER);
        else if (f.hAlign & Qt::AlignRight)
            format_set_align(x, LXW_ALIGN_RIGHT);
        if (f.vAlign & Qt::AlignTop)
            format_set_align(x, LXW_ALIGN_VERTICAL_TOP);
        else if (f.vAlign & Qt::AlignVCenter)
            format_set_align(x, LXW_ALIGN_VERTICAL_CENTER);
        else
            format_set_align(x, LXW_ALIGN_VERTICAL_BOTTOM);
        if (f.wrap)
            format_set_text_wrap(x);
        // The number format changes the display only; the cell keeps its plain number.
        switch (f.numberFormat) {
        case SheetNumberFormat::General:
            break;
        case SheetNumberFormat::Currency:
            format_set_num_format(x, "\xC2\xA5#,##0.00");
            break;
        case SheetNumberFormat::Percent:
            format_set_num_format(x, "0.00%");
            break;
        case SheetNumberFormat::Thousands:
            format_set_num_format(x, "#,##0.00");
            break;
        }
        if (f.borderLeft)
            format_set_left(x, LXW_BORDER_THIN);
        if (f.borderTop)
            format_set_top(x, LXW_BORDER_THIN);
        if (f.borderRight)
            format_set_right(x, LXW_BORDER_THIN);
        if (f.borderBottom)
            format_set_bottom(x, LXW_BORDER_THIN);
        if (f.fill.isValid()) {
            format_set_pattern(x, LXW_PATTERN_SOLID);
            // Drops the alpha byte, as the library expects a plain RGB value: 0xFFFFCC00 becomes
            // 0xFFCC00.
            format_set_bg_color(x, lxw_color_t(f.fill.rgb() & 0xFFFFFF));
        }
        m_cache.insert(key, x);
        return x;
    }

private:
    lxw_workbook *m_book;
    const PrintSheet &m_sheet;
    QHash<QString, lxw_format *> m_cache;
};

void writeCell(lxw_worksheet *ws, int row, int column, const QString &text, lxw_format *format)
{
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(column - 1);
    // An empty cell is still written, since its borders and fill would be missing from the file
    // otherwise.
    if (text.isEmpty())
        worksheet_write_blank(ws, r, c, format);
    else if (isSheetNumber(text))
        worksheet_write_number(ws, r, c, text.toDouble(), format);
    else
        worksheet_write_string(ws, r, c, text.toUtf8().constData(), format);
}

} // namespace

bool WriteSheetXlsx(const PrintSheet &sheet, int lastRow, const QString &sheetName,
                    const QString &path, QString *error)
{
    QString ignored;
    // Gives the code below one place to write the reason, whether or not the caller wants it.
    QString &reason = error ? *error : ignored;
    // An existing file that cannot be removed is reported here, before the workbook is built.
    if (QFile::exists(path) && !QFile::remove(path)) {
        reason = u"文件无法覆盖：%1"_s.arg(path);
        return false;
    }
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book) {
        reason = u"无法创建文件：%1"_s.arg(path);
        return false;
    }
    QString name = cleanSheetName(sheetName);
    if (name.isEmpty())
        name = u"Sheet1"_s;
    lxw_worksheet *ws = workbook_add_worksheet(book, name.toUtf8().constData());
    // The library refuses names that are not valid for a sheet; with no name given it picks its
    // own.
    if (!ws)
        ws = workbook_add_worksheet(book, nullptr);
    worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
    FormatCache formats(book, sheet);
    const int lastColumn = sheet.maxColumn();

    for (int c = 1; c <= lastColumn; ++c) {
        const int width = sheet.columnWidth(c);
        lxw_row_col_options hidden {};
        // Width 0 is the sheet's way of hiding a column, which the file records as a flag of its
        // own.
        hidden.hidden = width == 0 ? 1 : 0;
        // The file counts widths in characters and the sheet in 256ths of one: 2560 is written as
        // 10.
        worksheet_set_column_opt(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), width / 256.0, nullptr,
                                 &hidden);
    }
    for (int r = 1; r <= lastRow; ++r) {
        // The file wants points, and the sheet counts twentieths of a point: 300 is written as 15.
        if (sheet.rowHeight(r) != sheet.defaultRowHeight())
            worksheet_set_row(ws, lxw_row_t(r - 1), sheet.rowHeight(r) / 20.0, nullptr);
    }
    for (int r = 1; r <= lastRow; ++r) {
        for (int c = 1; c <= lastColumn; ++c) {
            // Cells in merged ranges are left to the loop below, where the library writes the
            // whole range at once.
            if (!sheet.mergeAt(r, c).isNull())
                continue;
            const SheetCell *cell = sheet.cell(r, c);
            if (cell)
                writeCell(ws, r, c, cell->text, formats.get(cell->format));
        }
    }
    for (const QRect &m : sheet.merges()) {
        if (m.top() > lastRow)
            continue;
        // The range is cut at the last row written: rows 5 to 7 with lastRow 5 leave row 5 alone.
        const int bottom = std::min(m.bottom(), lastRow);
        const SheetCell *cell = sheet.cell(m.top(), m.left());
        lxw_format *format = formats.get(cell ? cell->format : CellFormat());
        const QByteArray text = cell ? cell->text.toUtf8() : QByteArray();
        // The library rejects a merge of a single cell, which the cut above can leave over, so
        // such a cell is written normally.
        if (m.left() == m.right() && m.top() == bottom)
            writeCell(ws, m.top(), m.left(), cell ? cell->text : QString(), format);
        else
            worksheet_merge_range(ws, lxw_row_t(m.top() - 1), lxw_col_t(m.left() - 1),
                                  lxw_row_t(bottom - 1), lxw_col_t(m.right() - 1),
                                  text.constData(), format);
    }
    if (sheet.fixedRows() > 0)
        worksheet_freeze_panes(ws, lxw_row_t(sheet.fixedRows()), 0);

    // The file is put together here, so most write errors show up now. The call also frees the
    // workbook, its sheet and its formats, even when it fails.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        reason = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

void LoadSheetData(const SheetData &data, PrintSheet *sheet)
{
    sheet->clear();
    for (auto it = data.cells.cbegin(); it != data.cells.cend(); ++it)
        sheet->setText(it.key().first, it.key().second, data.text(it.key().first, it.key().second));
    // Characters become 256ths: a width of 8.43 gives 2158.08, rounded to 2158.
    for (auto it = data.columnWidths.cbegin(); it != data.columnWidths.cend(); ++it)
        sheet->setColumnWidth(it.key(), int(std::lround(it.value() * 256)));
    // After the widths, because a hidden column may also have a width in the data, and 0 has to
    // win.
    for (int c : data.hiddenColumns)
        sheet->setColumnWidth(c, 0);
    // Points become twentieths: a height of 13.5 gives 270.
    for (auto it = data.rowHeights.cbegin(); it != data.rowHeights.cend(); ++it)
        sheet->setRowHeight(it.key(), int(std::lround(it.value() * 20)));
    for (const QRect &m : data.merges)
        sheet->merge(m.top(), m.left(), m.bottom(), m.right());
    int lastRow = data.rowCount;
    int lastColumn = data.columnCount;
    // A merged range may reach past the last counted row or column; the sheet's used area is
    // widened to hold it whole.
    for (const QRect &m : data.merges) {
        lastRow = std::max(lastRow, m.bottom());
        lastColumn = std::max(lastColumn, m.right());
    }
    sheet->setMaxRow(lastRow);
    sheet->setMaxColumn(lastColumn);
}

QString AskWorkbookFileName(const QString &caption, const QString &title)
{
    QString name = cleanSheetName(title);
    if (name.isEmpty())
        name = u"Book1"_s;
    QString path = presenter().saveFileName(caption, QDir::home().filePath(name + u".xlsx"_s),
                                            u"Excel文件 (*.xlsx)"_s);
    // An empty path stays empty, so the caller can tell that no file was chosen. "report" becomes
    // "report.xlsx", while "Report.XLSX" is kept as it is.
    if (!path.isEmpty() && !path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        path += u".xlsx"_s;
    return path;
}
