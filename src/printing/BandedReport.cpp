/*
 * Lays a banded layout and its datasets out on pages and hands the result to the preview, the
 * printer, a PDF or an Excel sheet. BandRenderer::run() walks the detail rows, opens and closes
 * groups as their fields change, and sends the bands through place(), which breaks pages.
 * drawBand() fills in the texts, records the drawing and keeps a list of what it printed, from
 * which exportSheet() builds its rows. The layout, datasets, memo texts and variables have to be
 * set before an output call, as each such call lays the report out anew from them.
 */
#include "printing/BandedReport.h"

#include "common/text/AmountRounding.h"
#include "common/text/HisPublic.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/db/ServerClock.h"
#include "components/GridColumn.h"
#include "printing/FilledPages.h"
#include "printing/PageReplay.h"
#include "printing/PrintFonts.h"
#include "printing/PrintRange.h"
#include "printing/SheetXlsx.h"
#include "printing/TemplateData.h"
#include "printing/TfrmPreview.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <set>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kTextPadding = 10; // 1 mm left and right of a text

using Kind = LayoutBand::Kind;

// Where the values of a text come from: the current row and the rows aggregates run
// over (first .. last of the detail dataset; none when last < first).
struct EvalContext
{
    // -1 means no current row: detail fields then print empty.
    int row = -1;
    int first = 0;
    int last = -1;
    int page = 1;
    int totalPages = 0;
    bool blank = false; // an empty ruled row: every text prints empty
    const QVariantList *values = nullptr; // the detail fields of a page-opening line
};

// Fixed-width texts come padded; the layouts show them without the blanks.
QString valueText(const QVariant &v)
{
    // Only blanks at the end go; leading ones stay, as they may align a figure. Group changes are
    // compared through this too, so "A" and "A  " belong to one group.
    QString s = templateValueText(v);
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

// "ds."FIELD"", "<ds."FIELD">" or "ds.FIELD" -> (ds, FIELD); false for anything else.
// Dataset names may be Chinese ("主数据Dataset").
bool fieldReference(QString text, QString *dataset, QString *field)
{
    text = text.trimmed();
    if (text.startsWith(u'<') && text.endsWith(u'>'))
        text = text.mid(1, text.size() - 2).trimmed();
    // The dataset ends at the first dot, while the field may hold further dots: <ds."NAME"> gives
    // ds and NAME, and a.b.c gives a and b.c. When nothing matches, both outputs are left
    // untouched.
    static const QRegularExpression ref(u"^([^\\s.\"<>()]+)\\.\"?([^\"]+)\"?$"_s);
    const QRegularExpressionMatch m = ref.match(text);
    if (!m.hasMatch())
        return false;
    *dataset = m.captured(1);
    *field = m.captured(2);
    return true;
}

// Writes one text into columns first to last of a row. The text goes into the first cell alone,
// but the format is given to each cell of the merged range, so that its borders reach the far
// edge.
void exportCell(PrintSheet &sheet, int row, int first, int last, const LayoutObject &object,
                const QString &text)
{
    SheetCell &cell = sheet.cellRef(row, first);
    cell.text = text;
    CellFormat &f = cell.format;
    f.fontName = object.font.name;
    f.fontSize = object.font.size;
    f.bold = object.font.bold;
    f.italic = object.font.italic;
    f.underline = object.font.underline;
    f.hAlign = object.align & Qt::AlignHorizontal_Mask;
    f.vAlign = object.align & Qt::AlignVertical_Mask;
    f.wrap = object.wrap;
    f.borderLeft = object.frame & LayoutObject::Left;
    f.borderTop = object.frame & LayoutObject::Top;
    f.borderRight = object.frame & LayoutObject::Right;
    f.borderBottom = object.frame & LayoutObject::Bottom;
    for (int c = first + 1; c <= last; ++c)
        sheet.cellRef(row, c).format = f;
    sheet.merge(row, first, row, last);
}

} // namespace

// Lays the bands of a report out on pages.
class BandRenderer
{
public:
    // One band as it was drawn, with its grown height. The pointers lead into the report's layout,
    // so the list is usable only while the report lives and its layout is unchanged.
    struct Printed
    {
        const LayoutBand *band;
        QList<QPair<const LayoutObject *, QString>> texts;
        qreal height;
    };

    // countOnly: the pages are laid out but nothing is drawn on them, which is all the
    // count of pages needs.
    BandRenderer(const BandedReport &report, int totalPages, bool countOnly = false)
        : m_report(report), m_layout(report.m_layout), m_totalPages(totalPages),
          m_countOnly(countOnly)
    {
        // Without a detail band, or when its dataset was never set, m_rows stays null and the
        // report is laid out as one without rows.
        m_detail = m_layout.band(Kind::Detail);
        if (m_detail)
            m_rows = m_report.dataset(m_detail->dataset);
        m_pageHeader = m_layout.band(Kind::PageHeader);
        m_pageFooter = m_layout.band(Kind::PageFooter);
        m_perPage = report.rowsPerPage();
        m_recorder.setTitle(m_layout.title);
    }

    // Serves one run per renderer, as the row counters aren't reset at its start. The title stands
    // above the page header on the first page; later pages get their header from newPage().
    RecordedDocument run()
    {
        const int count = m_rows ? m_rows->rowCount() : 0;
        startPage();
        // The title and the first page header show the fields of row 0 and aggregate over all
        // rows; without data the row is -1 and the range is empty.
        if (const LayoutBand *title = m_layout.band(Kind::Title))
            place(*title, context(count > 0 ? 0 : -1, 0, count - 1));
        if (m_pageHeader)
            place(*m_pageHeader, context(count > 0 ? 0 : -1, 0, count - 1));
        m_bodyPrinted = false;

        const QList<const LayoutBand *> groups = m_layout.groupHeaders();
        QList<int> starts(groups.size(), 0);
        for (int r = 0; r < count && m_detail; ++r) {
            // The outermost group whose value changed starts again, with every group
            // inside it.
            int changed = r == 0 ? 0 : int(groups.size());
            // With groups department and type, a change in type alone gives changed = 1, so only
            // the inner group restarts. No change leaves 2, the number of groups, and both loops
            // below do nothing.
            for (int g = 0; g < groups.size() && r > 0; ++g) {
                if (valueText(m_rows->value(r, groups[g]->field))
                    != valueText(m_rows->value(r - 1, groups[g]->field))) {
                    changed = g;
                    break;
                }
            }
            // Footers go from the innermost group outwards, and before the headers, because those
            // overwrite starts[g], the first row of the group being closed.
            if (r > 0) {
                for (int g = int(groups.size()) - 1; g >= changed; --g)
                    closeGroup(groups[g]->field, starts[g], r - 1);
            }
            for (int g = changed; g < groups.size(); ++g) {
                starts[g] = r;
                // The test of m_bodyPrinted keeps the first group from leaving an empty page
                // behind the title.
                if (groups[g]->newPage && m_bodyPrinted)
                    newPage();
                // A group header knows its first row only, so an aggregate in it covers that
                // single row and not the group.
                place(*groups[g], context(r, r, r));
            }
            // The range from row 0 makes aggregates in the detail band run on: for 5, 7 and 3 a
            // SUM prints 5, 12 and 15.
            placeDetail(context(r, 0, r));
            // Moved on only after the row is placed. If placing it starts a new page, the footer
            // of the old page still covers the rows before it, and this row becomes the first of
            // the new page.
            m_lastRow = r;
        }
        // The last group of each level has no following change to close it.
        for (int g = int(groups.size()) - 1; g >= 0 && count > 0; --g)
            closeGroup(groups[g]->field, starts[g], count - 1);
        if (m_detail && m_detail->fillPages) {
            // Empty ruled rows down to the end of the last page (of the first, when
            // there is no data), as long as they fit.
            EvalContext blank = context(-1, 0, -1);
            blank.blank = true;
            // With 20 slots a page and 5 used on the last, up to 15 empty rows follow. They come
            // after the group footers and before the summary. The 0.01 absorbs rounding in the
            // summed heights, here and in the other page tests.
            while (m_slots < m_perPage && m_y + m_detail->height <= bottomLimit() + 0.01) {
                blank.page = m_recorder.pageCount();
                placeDetail(blank);
            }
        }
        // Shows the last row and aggregates over all of them. Without data the range is empty, and
        // a SUM over the detail rows is worked out from zero.
        if (const LayoutBand *summary = m_layout.band(Kind::Summary))
            place(*summary, context(count - 1, 0, count - 1));
        finishPage();
        return m_recorder.takeDocument();
    }

    // Stays empty after a countOnly run, as drawBand() returns before it collects anything.
    const QList<Printed> &printed() const { return m_printed; }

private:
    // Takes the page as it is now; a band that then moves to a new page has its page number
    // corrected in place().
    EvalContext context(int row, int first, int last) const
    {
        EvalContext c;
        c.row = row;
        c.first = first;
        c.last = last;
        c.page = m_recorder.pageCount();
        c.totalPages = m_totalPages;
        return c;
    }

    // One slot of the detail band: a new page when this one holds its rows, the
    // page-opening line first on a page after the first.
    void placeDetail(const EvalContext &ctx)
    {
        // Slots count the page-opening line and the empty ruled rows as well as the data rows.
        const bool full = m_perPage > 0 && m_slots >= m_perPage;
        // This uses the plain band height; a band that stretches is measured again in place(). A
        // row that follows no body band is never moved, so one taller than the page can't start
        // pages without end.
        if (full || (m_bodyPrinted && m_y + m_detail->height > bottomLimit() + 0.01))
            newPage();
        EvalContext at = ctx;
        at.page = m_recorder.pageCount();
        if (m_slots == 0 && at.page > 1 && m_report.m_pageOpening) {
            // m_lastRow + 1 is the number of rows printed on the pages before, as well as the
            // index of the next row.
            const QVariantList values = m_report.m_pageOpening(at.page, m_lastRow + 1);
            EvalContext opening = at;
            // An empty ruled row can be the first slot of a later page, when a group footer has
            // moved there; the opening line must still show its values.
            opening.blank = false;
            // Points at the local list above, so this context must not outlive the place() call
            // below.
            opening.values = &values;
            place(*m_detail, opening);
            ++m_slots;
            if (m_perPage > 0 && m_slots >= m_perPage)
                newPage();
            at.page = m_recorder.pageCount();
        }
        place(*m_detail, at);
        ++m_slots;
    }

    // The current row is the group's last one, so fields in the footer show the values of the
    // group that ends and not those of the next. A group without a footer prints nothing.
    void closeGroup(const QString &field, int first, int last)
    {
        if (const LayoutBand *footer = m_layout.groupFooter(field))
            place(*footer, context(last, first, last));
    }

    // The lowest point a body band may reach: on a page 2970 high with a bottom margin of 100 and
    // a footer of 80 it is 2790.
    qreal bottomLimit() const
    {
        return m_layout.pageSize.height() - m_layout.margins.bottom()
            - (m_pageFooter ? m_pageFooter->height : 0);
    }

    // m_pageFirstRow becomes the first row not yet printed, from which the page footer aggregates.
    void startPage()
    {
        m_recorder.newPage(m_layout.pageSize);
        m_y = m_layout.margins.top();
        m_pageFirstRow = m_lastRow + 1;
        m_bodyPrinted = false;
        m_slots = 0;
    }

    // Draws the footer at its fixed place above the bottom margin. It bypasses place(), since it
    // stands below bottomLimit() and would be moved to another page. Its aggregates cover this
    // page's rows: with rows 20 to 39 printed here, a SUM is their subtotal.
    void finishPage()
    {
        if (!m_pageFooter)
            return;
        EvalContext c = context(m_lastRow, m_pageFirstRow, m_lastRow);
        const qreal top = m_layout.pageSize.height() - m_layout.margins.bottom()
            - m_pageFooter->height;
        drawBand(*m_pageFooter, c, top, m_pageFooter->height, false);
    }

    // The old page gets its footer before startPage() moves m_pageFirstRow on.
    void newPage()
    {
        finishPage();
        startPage();
        if (m_pageHeader) {
            // The header shows the row about to be printed: after row 19 of 45 that is row 20.
            // When the rows are used up, as for a summary that moved to its own page, it shows the
            // last one again.
            const int next = m_rows && m_lastRow + 1 < m_rows->rowCount() ? m_lastRow + 1
                                                                          : m_lastRow;
            place(*m_pageHeader, context(next, 0, m_rows ? m_rows->rowCount() - 1 : -1));
        }
        m_bodyPrinted = false;
    }

    // Measures the band, moves it to a new page if it doesn't fit, draws it and advances m_y. Page
    // headers are exempt from the move, because newPage() places them through this same method. A
    // band too tall for a page is drawn where it is when no body band stands above it.
    void place(const LayoutBand &band, const EvalContext &ctx)
    {
        const qreal height = bandHeight(band, ctx);
        const bool pageBand = band.kind == Kind::PageHeader;
        if (!pageBand && m_y + height > bottomLimit() + 0.01 && m_bodyPrinted) {
            newPage();
            EvalContext moved = ctx;
            moved.page = m_recorder.pageCount();
            drawBand(band, moved, m_y, height, true);
        } else {
            drawBand(band, ctx, m_y, height, true);
        }
        m_y += height;
        // Title and page header don't count as body, so the band right after them stays on their
        // page instead of leaving it with headings alone.
        if (!pageBand && band.kind != Kind::Title)
            m_bodyPrinted = true;
    }

    // Also runs when the pages are only counted, since the grown heights decide where they break.
    // Example: a band of 60 with a wrapped text at top 5 that needs 110 grows to 5 + 110 + 5 =
    // 120. The width is narrowed by the same padding as in drawBand(), so the lines break alike.
    qreal bandHeight(const LayoutBand &band, const EvalContext &ctx)
    {
        qreal height = band.height;
        if (!band.stretch)
            return height;
        for (const LayoutObject &o : band.objects) {
            if (o.kind != LayoutObject::Kind::Text || !o.wrap)
                continue;
            m_recorder.setFont(fontOf(o));
            const qreal needed = o.rect.top()
                + m_recorder.wrappedHeight(evaluate(o, ctx), o.rect.width() - 2 * kTextPadding)
                + kTextPadding / 2;
            height = std::max(height, needed);
        }
        return height;
    }

    // An object's font, made once per object and run.
    QFont fontOf(const LayoutObject &o)
    {
        // Keyed by the object's address, which holds because the layout doesn't change during a
        // run.
        auto it = m_fonts.constFind(&o);
        if (it == m_fonts.cend()) {
            QFont f = PrintFont(o.font.name, o.font.size, o.font.bold, o.font.italic);
            f.setUnderline(o.font.underline);
            it = m_fonts.insert(&o, f);
        }
        return it.value();
    }

    // Draws the band's objects with its top edge at the given height. When keep is false the band
    // isn't listed in m_printed; finishPage() asks for that, so page footers don't reach the
    // exported sheet.
    void drawBand(const LayoutBand &band, const EvalContext &ctx, qreal top, qreal height,
                  bool keep)
    {
        // m_y advances in place(), so leaving here changes no page break.
        if (m_countOnly)
            return;
        const qreal left = m_layout.margins.left();
        // For a band of 60 grown to 120, a text filling it from 0 to 60 becomes 120 high, while
        // one from 0 to 30 keeps its height.
        const qreal grow = height - band.height;
        Printed printed {&band, {}, height};
        for (const LayoutObject &o : band.objects) {
            QRectF r = o.rect.translated(left, top);
            // Texts and frames that reach the band's bottom grow with it.
            if (grow > 0 && o.kind != LayoutObject::Kind::Line
                && o.rect.bottom() >= band.height - 0.5)
                r.setHeight(r.height() + grow);
            // Set for texts too, as their frame sides are drawn with this pen.
            m_recorder.setPen(o.color, o.penWidth);
            switch (o.kind) {
            case LayoutObject::Kind::Line:
                m_recorder.drawLine(r.topLeft(), r.bottomRight());
                break;
            case LayoutObject::Kind::Frame:
                m_recorder.drawRect(r);
                break;
            case LayoutObject::Kind::Text: {
                QString text = evaluate(o, ctx);
                // The measuring calls below take no font of their own, so this one has to be set
                // before them.
                m_recorder.setFont(fontOf(o));
                m_recorder.setTextColor(o.color);
                int flags = int(o.align) | TextClip;
                if (o.wrap)
                    flags |= TextWrap;
                // The padding narrows the text alone; the frame sides below follow the full box.
                const QRectF box = r.adjusted(kTextPadding, 0, -kTextPadding, 0);
                if (o.keepEnd && !text.isEmpty())
                    text = m_recorder.textKeepingEnd(text, box.size(), o.wrap);
                // A figure wider than its box drops the blanks that align it, then
                // shrinks into the box rather than run into the next one or lose a digit.
                if (!o.wrap && IsFigureText(text) && m_recorder.textWidth(text) > box.width()) {
                    text = text.trimmed();
                    m_recorder.setFont(
                        m_recorder.fontFitting(text, box.width(), kSmallestFigurePoints));
                }
                if (!text.isEmpty())
                    m_recorder.drawText(box, text, flags);
                if (o.frame & LayoutObject::Top)
                    m_recorder.drawLine(r.topLeft(), r.topRight());
                if (o.frame & LayoutObject::Bottom)
                    m_recorder.drawLine(r.bottomLeft(), r.bottomRight());
                if (o.frame & LayoutObject::Left)
                    m_recorder.drawLine(r.topLeft(), r.bottomLeft());
                if (o.frame & LayoutObject::Right)
                    m_recorder.drawLine(r.topRight(), r.bottomRight());
                // Keeps the text as drawn, after any cutting or trimming. Empty ones are listed as
                // well, since exportSheet() takes its columns from their boxes too.
                printed.texts.append({&o, text});
                break;
            }
            }
        }
        if (keep)
            m_printed << printed;
    }

    // Replaces each [placeholder] in the object's text, or in the memo text set for its name. What
    // isn't recognised stays as written, brackets included: on page 2 of 5, "[Page]/[TotalPages]
    // [x]" becomes "2/5 [x]", if no variable is called x. Inserted values aren't searched again,
    // so brackets in the data do no harm.
    QString evaluate(const LayoutObject &o, const EvalContext &ctx) const
    {
        if (ctx.blank)
            return {};
        const QString source = m_report.m_memos.value(o.name.toLower(), o.text);
        static const QRegularExpression placeholder(u"\\[([^\\[\\]]*)\\]"_s);
        QString out;
        qsizetype at = 0;
        for (auto it = placeholder.globalMatch(source); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += source.mid(at, m.capturedStart() - at);
            bool known = false;
            const QString value = placeholderValue(m.captured(1), o.format, ctx, &known);
            out += known ? value : m.captured(0);
            at = m.capturedEnd();
        }
        out += source.mid(at);
        return out;
    }

    // A value that doesn't parse as a decimal is returned unchanged, so words in a formatted
    // column still print.
    QString formatted(const QString &value, const QString &format) const
    {
        long double x = 0;
        if (format.isEmpty() || !ParseDecimal(value, &x))
            return value;
        return formatDecimalText(value.trimmed(), format);
    }

    QString placeholderValue(const QString &expression, const QString &format,
                             const EvalContext &ctx, bool *known) const
    {
        *known = true;
        // The order decides between equal names: built-in words first, then aggregates, dataset
        // fields and last the variables. A variable named Page would therefore never show.
        const QString e = expression.trimmed();
        if (e.compare(u"Page"_s, Qt::CaseInsensitive) == 0 || e == u"Page#"_s)
            return QString::number(ctx.page);
        if (e.compare(u"TotalPages"_s, Qt::CaseInsensitive) == 0 || e == u"TotalPages#"_s)
            return QString::number(ctx.totalPages);
        if (e.compare(u"Date"_s, Qt::CaseInsensitive) == 0)
            return DateToYMD(true, ServerClock::now().date());
        static const QRegularExpression aggregate(u"^(SUM|COUNT|AVG|MIN|MAX)\\s*\\((.*)\\)$"_s,
                                                  QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch a = aggregate.match(e);
        if (a.hasMatch())
            return formatted(aggregateValue(a.captured(1).toUpper(), a.captured(2), ctx), format);
        QString dataset;
        QString field;
        // A reference to an unknown dataset or field isn't an error here; it falls through and may
        // still name a variable.
        if (fieldReference(e, &dataset, &field)) {
            const ReportDataset *data = m_report.dataset(dataset);
            if (data && data->fieldIndex(field) >= 0) {
                const bool detail = data == m_rows;
                // The page-opening line has no row in the dataset, so its values are taken by the
                // position of the field.
                if (detail && ctx.values)
                    return formatted(valueText(ctx.values->value(data->fieldIndex(field))), format);
                // Datasets other than the detail one have no current row and show their first.
                const int row = detail ? ctx.row : 0;
                // The field exists but has no row, so it prints empty and counts as known;
                // otherwise the placeholder itself would appear on paper.
                if (row < 0 || row >= data->rowCount())
                    return {};
                return formatted(valueText(data->value(row, field)), format);
            }
        }
        // Variable names are matched exactly, case included, unlike datasets and fields.
        const auto var = m_report.m_variables.constFind(e);
        if (var != m_report.m_variables.cend())
            return var.value();
        *known = false;
        return {};
    }

    // Works out an aggregate over the context's rows for the detail dataset, and over all rows for
    // any other. An unknown dataset gives an empty text.
    QString aggregateValue(const QString &function, const QString &argument,
                           const EvalContext &ctx) const
    {
        QString dataset;
        QString field;
        const ReportDataset *data = nullptr;
        // An argument without a field, such as COUNT(<ds>), is taken as a bare dataset name once
        // its angle brackets are removed.
        if (fieldReference(argument, &dataset, &field))
            data = m_report.dataset(dataset);
        else
            data = m_report.dataset(argument.trimmed().remove(u'<').remove(u'>'));
        if (!data)
            return {};
        const bool detail = data == m_rows;
        const int first = detail ? ctx.first : 0;
        const int last = detail ? ctx.last : data->rowCount() - 1;
        // Counts rows, whatever they hold: 3 to 7 gives 5. The empty range 0 to -1 gives 0.
        if (function == u"COUNT"_s)
            return QString::number(std::max(0, last - first + 1));
        long double sum = 0;
        long double low = 0;
        long double high = 0;
        int n = 0;
        for (int r = std::max(0, first); r <= last && r < data->rowCount(); ++r) {
            const long double x = DecimalOrZero(valueText(data->value(r, field)));
            sum += x;
            // The first row sets both bounds. Starting from 0 instead would give -5 and -2 a
            // maximum of 0 rather than -2.
            low = n == 0 ? x : std::min(low, x);
            high = n == 0 ? x : std::max(high, x);
            ++n;
        }
        // Divides by the number of rows visited; the test avoids a division by zero on an empty
        // range.
        if (function == u"AVG"_s)
            return FormatNumber(n > 0 ? sum / n : 0);
        if (function == u"MIN"_s)
            return FormatNumber(low);
        if (function == u"MAX"_s)
            return FormatNumber(high);
        return FormatNumber(sum);
    }

    // Both references lead into the caller's report, which has to outlive the renderer and stay
    // unchanged during the run.
    const BandedReport &m_report;
    const BandedLayout &m_layout;
    const int m_totalPages;
    const bool m_countOnly;
    QHash<const LayoutObject *, QFont> m_fonts;
    const LayoutBand *m_detail = nullptr;
    const LayoutBand *m_pageHeader = nullptr;
    const LayoutBand *m_pageFooter = nullptr;
    const ReportDataset *m_rows = nullptr;
    PageRecorder m_recorder;
    QList<Printed> m_printed;
    // Where the next band starts, measured from the top edge of the paper.
    qreal m_y = 0;
    // The last data row already placed; -1 before the first.
    int m_lastRow = -1;
    int m_pageFirstRow = 0;
    // Whether a band other than title and page header stands on this page. The page breaks depend
    // on it: without it a band is never moved on.
    bool m_bodyPrinted = false;
    int m_perPage = 0; // detail rows a page; 0: what fits
    int m_slots = 0; // detail slots printed on this page
};

// Case is ignored, and of two fields with one name the first is found.
int ReportDataset::fieldIndex(const QString &field) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// An unknown field or a row out of range gives an invalid value instead of failing, which callers
// treat as empty.
QVariant ReportDataset::value(int row, const QString &field) const
{
    const int i = fieldIndex(field);
    if (i < 0 || row < 0 || row >= rows.size())
        return {};
    return rows[row].value(i);
}

// Expects a query that has been executed, and reads it from its first row even if it was stepped
// before. The field names are filled in without any rows too, so a placeholder on an empty result
// prints empty and not as its own text.
ReportDataset ReportDataset::fromQuery(QSqlQuery &query)
{
    ReportDataset d;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        d.fields << record.fieldName(i);
    if (query.isSelect() && query.first()) {
        do {
            QVariantList row;
            for (int i = 0; i < record.count(); ++i)
                row << query.value(i);
            d.rows << row;
        } while (query.next());
    }
    return d;
}

// The column captions become the field names, so a layout has to refer to them as they stand in
// the header. Values are read in the edit role, not as the text shown on screen.
ReportDataset ReportDataset::fromModel(const QAbstractItemModel &model)
{
    ReportDataset d;
    for (int c = 0; c < model.columnCount(); ++c)
        d.fields << model.headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row << model.index(r, c).data(Qt::EditRole);
        d.rows << row;
    }
    return d;
}

// Replaces the layout only; datasets, memo texts and variables set earlier stay.
bool BandedReport::load(const QString &path, QString *error)
{
    return LoadBandedLayout(path, &m_layout, error);
}

// Stored in lower case, as dataset() looks it up, so the case of a name in the layout doesn't
// matter. Setting the same name again replaces the data.
void BandedReport::setDataset(const QString &name, const ReportDataset &data)
{
    m_datasets.insert(name.toLower(), data);
}

// The pointer leads into the report's own store; don't keep it across a setDataset() call.
const ReportDataset *BandedReport::dataset(const QString &name) const
{
    const auto it = m_datasets.constFind(name.toLower());
    return it == m_datasets.cend() ? nullptr : &it.value();
}

// Needs the layout loaded first, as a name it doesn't hold is refused. The text may contain
// placeholders, which evaluate() fills in.
bool BandedReport::setMemoText(const QString &objectName, const QString &text)
{
    if (!m_layout.object(objectName))
        return false;
    m_memos.insert(objectName.toLower(), text);
    return true;
}

// 0 means the page takes as many rows as fit. A fixed count applies when the detail band names one
// or asks for filled pages.
int BandedReport::rowsPerPage() const
{
    const LayoutBand *detail = m_layout.band(Kind::Detail);
    if (!detail || (detail->rowsPerPage <= 0 && !detail->fillPages))
        return 0;
    return ReportRowsPerPage(m_layout);
}

// The name is given without brackets and must match the placeholder exactly.
void BandedReport::setVariable(const QString &name, const QString &value)
{
    m_variables.insert(name, value);
}

RecordedDocument BandedReport::render() const
{
    // A first run counts the pages for [TotalPages].
    const int pages = BandRenderer(*this, 0, true).run().pageCount();
    // The second run draws, now knowing the total.
    return BandRenderer(*this, pages).run();
}

// Builds a sheet from the printed bands instead of the pages. Each distinct left edge of a text
// starts a column, and texts at one height in a band form a row. Page breaks leave no trace, apart
// from the order of the bands.
PrintSheet BandedReport::exportSheet() const
{
    BandRenderer renderer(*this, 0);
    renderer.run();
    // A set, so the edges come out sorted and without repeats, as the binary search in columnOf
    // needs.
    std::set<qreal> starts;
    qreal right = 0;
    for (const BandRenderer::Printed &p : renderer.printed()) {
        for (const auto &[object, text] : p.texts) {
            starts.insert(std::round(object->rect.left()));
            right = std::max(right, object->rect.right());
        }
    }
    const QList<qreal> xs(starts.begin(), starts.end());
    // Gives the 1-based column that holds x: with edges 0, 300 and 700, x = 300 gives 2 and x =
    // 299 gives 1.
    auto columnOf = [&xs](qreal x) {
        return int(std::upper_bound(xs.begin(), xs.end(), std::round(x) + 0.5) - xs.begin());
    };
    PrintSheet sheet;
    for (int c = 0; c < xs.size(); ++c) {
        // A column reaches to the next edge, the last one to the rightmost end of a text: edges 0,
        // 300, 700 and an end at 1000 give 300, 400 and 300.
        const qreal width = (c + 1 < xs.size() ? xs[c + 1] : right) - xs[c];
        sheet.setColumnWidth(c + 1, int(std::lround(width / kTenthMmPerInch * 96 * kWidthUnitsPerPixel)));
    }
    int row = 0;
    bool pageHeaderDone = false;
    for (const BandRenderer::Printed &p : renderer.printed()) {
        if (p.band->kind == Kind::PageHeader) {
            if (pageHeaderDone)
                continue; // the page header once, at the top
            pageHeaderDone = true;
        }
        // Texts standing at one height make one row; rows of empty texts are left out.
        std::set<qreal> tops;
        for (const auto &[object, text] : p.texts)
            tops.insert(std::round(object->rect.top()));
        for (auto top = tops.begin(); top != tops.end(); ++top) {
            QList<QPair<const LayoutObject *, QString>> line;
            bool empty = true;
            for (const auto &[object, text] : p.texts) {
                if (std::round(object->rect.top()) == *top) {
                    line.append({object, text});
                    empty = empty && text.isEmpty();
                }
            }
            if (empty)
                continue;
            ++row;
            const auto next = std::next(top);
            // A row reaches down to the next height in the band, even if the texts there are
            // empty, and the last one to the band's grown bottom: heights 0 and 50 in a band of
            // 120 give 50 and 70.
            const qreal height = (next == tops.end() ? p.height : *next) - *top;
            sheet.setRowHeight(row, int(std::lround(height / kTenthMmPerInch * kTwipsPerInch)));
            // One unit is taken off the right edge so that a box ending at 300 doesn't spill into
            // the column starting there. The larger of the two columns is used because a box
            // without width would otherwise end before it starts.
            for (const auto &[object, text] : line)
                exportCell(sheet, row, columnOf(object->rect.left()),
                           std::max(columnOf(object->rect.left()), columnOf(object->rect.right() - 1)),
                           *object, text);
        }
    }
    sheet.setMaxRow(row);
    sheet.setMaxColumn(int(xs.size()));
    return sheet;
}

bool BandedReport::exportXlsx(const QString &path, QString *error) const
{
    const PrintSheet sheet = exportSheet();
    return WriteSheetXlsx(sheet, sheet.maxRow(), m_layout.title, path, error);
}

// The pages are rendered once, before the window opens, while the export lays the report out
// again. Its action refers to this report, which stays alive because the window is modal. An empty
// path ends the export without a message.
void BandedReport::preview(QWidget *parent) const
{
    TfrmPreview window(parent);
    window.setDocument(render());
    window.addExportAction(u"导出Excel"_s, [this] {
        const QString path = AskWorkbookFileName(u"导出Excel"_s, m_layout.title);
        QString error;
        if (!path.isEmpty() && !exportXlsx(path, &error))
            ShowErrorDialog(u"错误"_s, u"导出Excel文件失败！"_s, error);
    });
    presenter().execModal(&window);
}

// Prints from the first to the last page, without asking for a range.
int BandedReport::print() const
{
    const RecordedDocument doc = render();
    return printDocumentRange(doc, clampPageRange(1, doc.pageCount(), doc.pageCount()));
}

bool BandedReport::writePdf(const QString &path, QString *error) const
{
    // The leading :: is needed: inside the class the plain name finds this method, not the free
    // function.
    return ::writePdf(path, render(), error);
}
