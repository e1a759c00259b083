/*
 * Turns the visible part of a data grid into a formatted .xlsx workbook through libxlsxwriter.
 * ExportGridToExcel settles the target path with the user, gridSheet copies the shown columns,
 * rows and footer into a plain GridSheet, and writeGridWorkbook lays that copy out, so the writing
 * step needs no widget. headerCells supplies the header geometry and Formats the shared cell
 * formats, both in zero-based rows and columns. Writing errors are collected along the way, and
 * the file on disk comes into being only when the workbook is closed.
 */
#include "components/GridExcelExport.h"

#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/db/ServerClock.h"
#include "components/GridColumn.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

// Captions "名称", "数量|入库", "数量|出库" give 名称 over rows 0 to 1 of column 0, 数量 in row 0 over columns 1
// to 2, and 入库 and 出库 in row 1 below it. The first loop has to see every caption before any cell
// is made, because one two-level caption makes the plain ones two rows high.
QList<HeaderCell> headerCells(const QStringList &captions)
{
    QList<HeaderCell> cells;
    bool twoRows = false;
    for (const QString &caption : captions)
        twoRows = twoRows || caption.contains(u'|');
    const int columns = int(captions.size());
    for (int c = 0; c < columns; ++c) {
        const CaptionParts parts = splitCaption(captions[c]);
        if (!twoRows || parts.upper.isEmpty()) {
            cells << HeaderCell {0, twoRows ? 1 : 0, c, c, captions[c]};
            continue;
        }
        // Only direct neighbours join. The same upper caption met again after a different column
        // starts a cell of its own, as one cell over both would cover the column between.
        int last = c;
        while (last + 1 < columns && splitCaption(captions[last + 1]).upper == parts.upper)
            ++last;
        cells << HeaderCell {0, 0, c, last, parts.upper};
        for (int k = c; k <= last; ++k)
            cells << HeaderCell {1, 1, k, k, splitCaption(captions[k]).lower};
        // The whole group is done, so the outer loop goes on after it; otherwise its columns would
        // get overlapping cells.
        c = last;
    }
    return cells;
}

// Walks the grid by position, the order on screen, but reads the model by logical column. The
// columns, each row's values and the footer are filled in the same order, so one index fits all
// three.
GridSheet gridSheet(const WzDataGrid &grid, const QString &title, const QString &subtitle,
                    const QString &closingLine)
{
    const WzGridModel *model = grid.gridModel();
    GridSheet sheet;
    sheet.title = title;
    sheet.subtitle = subtitle;
    sheet.closingLine = closingLine;
    // The logical column behind each entry of sheet.columns, hidden ones left out.
    QList<int> logicals;
    for (int position = 0; position < grid.gridColumnCount(); ++position) {
        if (!grid.isGridColumnVisible(position))
            continue;
        const int logical = grid.logicalColumn(position);
        const WzGridColumn &def = model->column(logical);
        const QMetaType type = model->fieldType(logical);
        GridSheet::Kind kind = GridSheet::Kind::Text;
        // Pick-list codes and 'YYYYMMDD' dates stay texts whatever the field holds.
        if (def.pickList.isEmpty() && !def.ymdDate) {
            if (isIntegerType(type))
                kind = GridSheet::Kind::Integer;
            else if (isNumberType(type))
                kind = GridSheet::Kind::Number;
        }
        sheet.columns << GridSheet::Column {def.caption, grid.gridColumnWidth(position),
                                            def.displayFormat, kind};
        logicals << logical;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        QVariantList values;
        for (int i = 0; i < logicals.size(); ++i) {
            QVariant v = model->fieldValue(row, logicals[i]);
            const int id = v.typeId();
            // Dates become their display text here because writeValue has no date kind. Other
            // values go on as stored, so numbers can still be written as numbers and pick-list
            // columns give their codes.
            if (id == QMetaType::QDate || id == QMetaType::QDateTime)
                v = columnDisplayText(model->column(logicals[i]), v);
            values << v;
        }
        sheet.rows << values;
    }
    sheet.hasFooter = model->hasFooter();
    if (sheet.hasFooter) {
        for (int logical : std::as_const(logicals))
            sheet.footer << model->footerValue(logical);
    }
    return sheet;
}

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Cells of one kind share a format; the border of a cell depends on where it lies in
// the framed block (medium outside, thin inside).
class Formats
{
public:
    enum class Style { Title, Subtitle, Header, Data, FooterFirst, Footer, Closing };

    // The limits are sheet rows and columns, both ends included; the left edge is column 0. The
    // workbook owns the formats made here, so none may be used after it is closed.
    Formats(lxw_workbook *book, int blockTop, int blockBottom, int blockRight)
        : m_book(book), m_top(blockTop), m_bottom(blockBottom), m_right(blockRight)
    {
    }

    // Takes the full extent of a merged cell, so each side is judged by the outer edge. With the
    // block starting at row 1, a subtitle over all columns of row 1 gets medium lines at the top,
    // left and right and a thin one below.
    lxw_format *get(Style style, int firstRow, int lastRow, int firstCol, int lastCol,
                    const QString &numberFormat = {}, Qt::Alignment align = {})
    {
        // The title stands above the framed block and has no border.
        const bool framed = style != Style::Title;
        const uint8_t top = framed ? (firstRow == m_top ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN) : 0;
        const uint8_t bottom
            = framed ? (lastRow == m_bottom ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN) : 0;
        const uint8_t left = framed ? (firstCol == 0 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN) : 0;
        const uint8_t right
            = framed ? (lastCol == m_right ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN) : 0;
        // The key must name everything that shapes the format. A property left out would let cells
        // that differ in it share whichever format was made first.
        const QString key = u"%1/%2/%3/%4/%5/%6/%7"_s.arg(int(style))
                                .arg(top)
                                .arg(bottom)
                                .arg(left)
                                .arg(right)
                                .arg(numberFormat)
                                .arg(int(align));
        // A cached format serves many cells and is written out in its final state, so it must not
        // be changed for a single cell later.
        if (lxw_format *f = m_cache.value(key))
            return f;
        lxw_format *f = workbook_add_format(m_book);
        format_set_top(f, top);
        format_set_bottom(f, bottom);
        format_set_left(f, left);
        format_set_right(f, right);
        // Vertical and horizontal alignment are kept apart by the library, so the horizontal
        // settings below do not undo this one.
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        switch (style) {
        case Style::Title:
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_bold(f);
            format_set_font_name(f, "楷体_GB2312");
            format_set_font_size(f, 20);
            break;
        case Style::Subtitle:
        case Style::Closing:
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_bold(f);
            format_set_font_name(f, "宋体");
            format_set_font_size(f, 12);
            break;
        case Style::Header:
        case Style::FooterFirst:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case Style::Data:
        case Style::Footer:
            // Without a match no horizontal alignment is set, and Excel's default applies: texts
            // left, numbers right.
            if (align & Qt::AlignRight)
                format_set_align(f, LXW_ALIGN_RIGHT);
            else if (align & Qt::AlignHCenter)
                format_set_align(f, LXW_ALIGN_CENTER);
            break;
        }
        if (!numberFormat.isEmpty()) {
            const QByteArray nf = utf8(numberFormat);
            format_set_num_format(f, nf.constData());
        }
        m_cache.insert(key, f);
        return f;
    }

private:
    lxw_workbook *m_book;
    int m_top;
    int m_bottom;
    int m_right;
    QHash<QString, lxw_format *> m_cache;
};

QString lxwText(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// A row-wide text: merged over all columns, or the one cell of a one-column sheet.
lxw_error writeWide(lxw_worksheet *ws, int row, int lastCol, const QString &text, lxw_format *f)
{
    const QByteArray t = utf8(text);
    // worksheet_merge_range refuses a range of one cell, so a one-column sheet needs a plain
    // write.
    if (lastCol == 0)
        return worksheet_write_string(ws, lxw_row_t(row), 0, t.constData(), f);
    return worksheet_merge_range(ws, lxw_row_t(row), 0, lxw_row_t(row), lxw_col_t(lastCol),
                                 t.constData(), f);
}

// The kind is a wish, not a promise: a value that does not parse falls through and is written as
// text. "007" becomes the number 7 in an Integer column but stays "007" in a Text column, and
// "12.5" in an Integer column is written as the text "12.5".
lxw_error writeValue(lxw_worksheet *ws, int row, int col, const QVariant &value,
                     GridSheet::Kind kind, lxw_format *f)
{
    const lxw_row_t r = lxw_row_t(row);
    const lxw_col_t c = lxw_col_t(col);
    // A blank cell still carries the format, so the frame has no gaps and a missing number does
    // not show as 0.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return worksheet_write_blank(ws, r, c, f);
    bool ok = false;
    if (kind == GridSheet::Kind::Integer) {
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return worksheet_write_number(ws, r, c, double(n), f);
    } else if (kind == GridSheet::Kind::Number) {
        const double x = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return worksheet_write_number(ws, r, c, x, f);
    }
    // Texts stay texts, so codes keep their leading zeros and dates stay as written.
    const QByteArray t = utf8(value.toString());
    return worksheet_write_string(ws, r, c, t.constData(), f);
}

} // namespace

// Plans the rows, fills the workbook in memory and closes it. Once the workbook has been created,
// each failure path removes the file at the path before returning false.
bool writeGridWorkbook(const QString &path, const GridSheet &sheet, QString *error)
{
    // The error pointer may be null; the result is false so that callers can return the call
    // itself.
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const int k = int(sheet.columns.size());
    // The last column is k - 1, so everything below relies on at least one column.
    if (k == 0)
        return fail(u"没有可导出的列"_s);
    // Checked before column numbers are narrowed to lxw_col_t. Too many rows are reported by the
    // write calls instead.
    if (k > LXW_COL_MAX)
        return fail(lxwText(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));

    QStringList captions;
    for (const GridSheet::Column &c : sheet.columns)
        captions << c.caption;
    const QList<HeaderCell> header = headerCells(captions);
    int headerRows = 1;
    for (const HeaderCell &cell : header)
        headerRows = qMax(headerRows, cell.lastRow + 1);

    // Title and subtitle take rows 0 and 1. With two header rows, three data rows and a footer,
    // the header is in rows 2 to 3, data in 4 to 6, the footer in 7 and the closing line in 8;
    // without a footer the closing line moves up to 7.
    const int headerTop = 2;
    const int dataTop = headerTop + headerRows;
    const int footerRow = dataTop + int(sheet.rows.size());
    const int closingRow = footerRow + (sheet.hasFooter ? 1 : 0);
    const int lastCol = k - 1;

    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        return fail(lxwText(LXW_ERROR_MEMORY_MALLOC_FAILED));
    // Closing a workbook frees it; every early return goes through here.
    auto abandon = [&](const QString &text) {
        // Closing also writes the file, so the removal has to come after it.
        workbook_close(book);
        QFile::remove(path);
        return fail(text);
    };

    const QByteArray name = utf8(sheet.title);
    if (!name.isEmpty()) {
        // The title doubles as the sheet name and must keep Excel's rules, such as at most 31
        // characters and no "/" or "?". An empty title leaves the naming to the library.
        const lxw_error bad = workbook_validate_sheet_name(book, name.constData());
        if (bad != LXW_NO_ERROR)
            return abandon(lxwText(bad));
    }
    lxw_worksheet *ws = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.constData());
    if (!ws)
        return abandon(lxwText(LXW_ERROR_PARAMETER_VALIDATION));

    // The framed block runs from the subtitle to the closing line.
    Formats formats(book, 1, closingRow, lastCol);
    using Style = Formats::Style;
    lxw_error e = LXW_NO_ERROR;
    // Keeps the first error only. Writing goes on after it, and the result is looked at once,
    // before the workbook is closed.
    auto check = [&e](lxw_error result) {
        if (e == LXW_NO_ERROR)
            e = result;
    };

    worksheet_set_default_row(ws, 25, LXW_FALSE);
    check(worksheet_set_row(ws, 0, 40, nullptr));
    // Excel measures widths in characters, taken here as 7 pixels each: 70 pixels give 10, and 20
    // pixels are raised to the minimum of 4.
    for (int c = 0; c < k; ++c) {
        // Column A is as wide as the report's first column; the others follow the grid.
        const double width = c == 0 ? 20 : qMax(4.0, sheet.columns[c].width / 7.0);
        check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width, nullptr));
    }

    check(writeWide(ws, 0, lastCol, sheet.title, formats.get(Style::Title, 0, 0, 0, lastCol)));
    check(
        writeWide(ws, 1, lastCol, sheet.subtitle, formats.get(Style::Subtitle, 1, 1, 0, lastCol)));

    for (const HeaderCell &cell : header) {
        const int r1 = headerTop + cell.firstRow;
        const int r2 = headerTop + cell.lastRow;
        lxw_format *f = formats.get(Style::Header, r1, r2, cell.firstColumn, cell.lastColumn);
        const QByteArray t = utf8(cell.text);
        // A header cell covering one sheet cell cannot be merged either.
        if (r1 == r2 && cell.firstColumn == cell.lastColumn)
            check(worksheet_write_string(ws, lxw_row_t(r1), lxw_col_t(cell.firstColumn),
                                         t.constData(), f));
        else
            check(worksheet_merge_range(ws, lxw_row_t(r1), lxw_col_t(cell.firstColumn),
                                        lxw_row_t(r2), lxw_col_t(cell.lastColumn), t.constData(),
                                        f));
    }

    for (int i = 0; i < sheet.rows.size(); ++i) {
        const int r = dataTop + i;
        for (int c = 0; c < k; ++c) {
            const GridSheet::Column &col = sheet.columns[c];
            // Alignment follows the kind, not the grid column's own setting.
            const Qt::Alignment align
                = col.kind == GridSheet::Kind::Text ? Qt::AlignLeft : Qt::AlignRight;
            lxw_format *f = formats.get(
                Style::Data, r, r, c, c,
                col.kind == GridSheet::Kind::Text ? QString() : col.numberFormat, align);
            // A row shorter than the columns yields an invalid value, which becomes a blank cell.
            check(writeValue(ws, r, c, sheet.rows[i].value(c), col.kind, f));
        }
    }

    if (sheet.hasFooter) {
        for (int c = 0; c < k; ++c) {
            const QVariant v = sheet.footer.value(c);
            // The value's own type decides here, not the column's kind, so a count under a text
            // column is still written as a number.
            const bool number = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double;
            lxw_format *f = c == 0 ? formats.get(Style::FooterFirst, footerRow, footerRow, c, c)
                                   : formats.get(Style::Footer, footerRow, footerRow, c, c,
                                                 number ? sheet.columns[c].numberFormat : QString(),
                                                 number ? Qt::AlignRight : Qt::AlignLeft);
            check(writeValue(ws, footerRow, c, v,
                             number ? GridSheet::Kind::Number : GridSheet::Kind::Text, f));
        }
    }

    check(writeWide(ws, closingRow, lastCol, sheet.closingLine,
                    formats.get(Style::Closing, closingRow, closingRow, 0, lastCol)));

    if (e != LXW_NO_ERROR)
        return abandon(lxwText(e));
    // The file is written at this point, so an unwritable path shows up only now. The workbook is
    // freed even on failure, which is why abandon, which would close it again, is not used below.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(path);
        return fail(lxwText(closed));
    }
    return true;
}

// A closed model, a cancelled file dialog and a refused overwrite all return an empty text without
// a message; only a failed write shows the error dialog.
QString ExportGridToExcel(const QString &title, const QString &subtitle, const QString &closingLine,
                          WzDataGrid &grid)
{
    if (!grid.gridModel()->isOpen())
        return {};
    const QString proposed
        = title + u'_' + ServerClock::now().toString(u"yyMMddHHmmss"_s) + u".xlsx"_s;
    QString path = presenter().saveFileName(u"导出Excel"_s, proposed, u"Excel文件 (*.xlsx)"_s);
    if (path.isEmpty())
        return {};
    // The ending is added before the existence check, so the question concerns the file really
    // written: "report" is checked as "report.xlsx".
    if (!path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        path += u".xlsx"_s;
    if (QFileInfo::exists(path)) {
        if (!presenter().askYesNo(u"提示"_s, u"已存在文件（"_s + path + u"），是否覆盖？"_s))
            return {};
        QFile::remove(path);
    }
    QString error;
    if (!writeGridWorkbook(path, gridSheet(grid, title, subtitle, closingLine), &error)) {
        ShowErrorDialog(u"错误"_s, error, {});
        return {};
    }
    return path;
}
