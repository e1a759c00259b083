/*
 * Turns stocktake query rows into datasets of finished text for the banded layouts, and adapts the
 * count sheet's layout and names to the paper. Each row function runs one select, reads the fields
 * by name and passes the numbers through the text functions, so blank zeros, decimals and padding
 * are settled here and not in the layout. Values are appended by position, so a row's values must
 * stay in the order of rows.fields. The form chosen for a profit and loss table decides its
 * filter, the place of its total row, its number style and its layout file.
 */
#include "stocktake/StocktakePrints.h"

#include "common/db/SqlSession.h"
#include "common/text/AmountRounding.h"
#include "printing/GbkWrap.h"
#include "stocktake/FieldsByName.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The value without trailing zeros ("2.500" -> "2.5", "3.0" -> "3").
QString trimmed(const QString &value)
{
    QString s = value.trimmed();
    // Only text with a point loses zeros; otherwise "100" would become "1". "0.00" goes to "0."
    // and then "0", and "-0.0" ends as "-0", which the next step turns into "0".
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == u"-0"_s || s.isEmpty())
        s = s.isEmpty() ? s : u"0"_s;
    return s;
}

// Text that ParseDecimal rejects counts as zero too, so QuantityText prints it blank.
bool isZero(const QString &value)
{
    long double x = 0;
    return !ParseDecimal(value, &x) || x == 0;
}

// Pads on the left and never cuts: "12.50" at width 8 gets three spaces, while a text longer than
// the width is returned whole and widens the column.
QString padded(const QString &text, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), u' ') + text;
}

QString cell(FieldsByName &q, const char *field)
{
    const QVariant v = q.value(field);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString QuantityText(const QString &value)
{
    if (isZero(value))
        return {};
    return trimmed(value);
}

QString PlainNumberText(const QString &value, bool blankZero)
{
    // Tested before the zero case, so that a missing value stays blank and does not print as "0".
    if (value.trimmed().isEmpty())
        return {};
    if (isZero(value))
        return blankZero ? QString() : u"0"_s;
    QString s = trimmed(value);
    // Works on the trimmed text: "-0.50" is "-0.5" by now, and removing the character at index 1
    // gives "-.5".
    if (s.startsWith(u"0."_s))
        s.remove(0, 1);
    else if (s.startsWith(u"-0."_s))
        s.remove(1, 1);
    return s;
}

// Each width leaves five places before the point, sign included (10 - 5, 9 - 4, 8 - 3), so amounts
// up to 99999 line up. With "3", 12.5 becomes "12.500" behind three spaces.
QString PrintAmountText(const QString &value, const QString &WZ_SYDJJEBLSWXS)
{
    const long double x = DecimalOrZero(value);
    const QString p = WZ_SYDJJEBLSWXS.trimmed();
    if (p == u"4"_s)
        return padded(FormatFixed(x, 4), 10);
    if (p == u"3"_s)
        return padded(FormatFixed(x, 3), 9);
    return padded(FormatFixed(x, 2), 8);
}

// Unlike PrintAmountText it does not pad, and the decimals do not depend on a setting.
QString SummaryAmountText(const QString &value)
{
    return FormatFixed(DecimalOrZero(value), 3);
}

ReportDataset CountSheetRows(SqlSession &db, qint64 sheetId, bool skipZeroBook)
{
    // The book quantity filter also drops lines where ZMSBZ0 is NULL, since a comparison with NULL
    // is not true in SQL.
    QSqlQuery q = db.select(u"select WZMC00, WZSXMC, WZGG00, WZXH00, BZDW00, DJBZ00, ZMSBZ0"
                            "  from VW_WZ_PDMX00 where PDID00 = ?"_s
                                + (skipZeroBook ? u" and ZMSBZ0 <> 0"_s : QString())
                                + u" order by PDMXID"_s,
                            {sheetId});
    FieldsByName f(q);
    ReportDataset rows;
    rows.fields = {u"WZMC00"_s, u"WZSXMC"_s, u"WZGG00"_s, u"WZXH00"_s, u"BZDW00"_s,
                   u"DJBZ00"_s, u"ZMSBZ0"_s};
    while (q.next()) {
        rows.rows << QVariantList {cell(f, "WZMC00"), cell(f, "WZSXMC"), cell(f, "WZGG00"),
                                   cell(f, "WZXH00"), cell(f, "BZDW00"),
                                   QuantityText(cell(f, "DJBZ00")),
                                   QuantityText(cell(f, "ZMSBZ0"))};
    }
    return rows;
}

QString ProfitLossLayout(ProfitLossForm form)
{
    switch (form) {
    case ProfitLossForm::Gains:
        return u"TfrmWZ_PDPYDY"_s;
    case ProfitLossForm::Losses:
        return u"TfrmWZ_PDPKDY"_s;
    case ProfitLossForm::Site3:
        return u"TfrmWZ_PDSYDY_VY"_s;
    case ProfitLossForm::Site4:
        return u"TfrmWZ_PDSYDY_VZ"_s;
    // Leaves the switch for the return below, which also serves any value outside the enum.
    case ProfitLossForm::Default:
        break;
    }
    return u"TfrmWZ_PDSYDY"_s;
}

// Never yields Gains or Losses; a caller that wants one of those has to name it.
ProfitLossForm ProfitLossFormOfSite(const QString &WZ_YYGXH)
{
    if (WZ_YYGXH.trimmed() == u"3"_s)
        return ProfitLossForm::Site3;
    if (WZ_YYGXH.trimmed() == u"4"_s)
        return ProfitLossForm::Site4;
    return ProfitLossForm::Default;
}

QPair<QString, QString> QueryProfitLossSignatures(const QString &WZ_YYGXH)
{
    if (WZ_YYGXH.trimmed() == u"9"_s)
        return {u"仓库主管:"_s, u"监盘人:"_s};
    return {u"审批人:"_s, u"复核人:"_s};
}

ReportDataset ProfitLossRows(SqlSession &db, qint64 sheetId, ProfitLossForm form, bool hideZero,
                             const QString &WZ_SYDJJEBLSWXS)
{
    QString only;
    // This filter goes into both halves of the union, so the total covers the same gains or losses
    // as the lines.
    if (form == ProfitLossForm::Gains)
        only = u" and YKSBZ0 > 0"_s;
    else if (form == ProfitLossForm::Losses)
        only = u" and YKSBZ0 < 0"_s;
    const QString zero = hideZero ? u" and (ZMS000 <> 0 or SWS000 <> 0)"_s : QString();
    const bool totalLast = form == ProfitLossForm::Site4;
    // KIND is 1 for lines and 0 for the total, so ascending order puts the total first and
    // descending puts it last; PDMXID then orders the lines. The sheet id is bound twice, once for
    // each half. The total is an aggregate without grouping, so it yields a row even for a sheet
    // without lines, with sums of 0.
    QSqlQuery q = db.select(
        u"select * from ("
        " select 1 as KIND, PDMXID, WZMC00, WZSXMC, WZGG00, WZXH00, BZDW00, BZ0000,"
        "        DJBZ00, ZMSBZ0, ZMJE00, SWSBZ0, SWJE00, YKSBZ0, YKJE00"
        "   from VW_WZ_PDMX00 where PDID00 = ?"_s
            + only + zero
            + u" union all"
              " select 0, null, '合计：', null, null, null, null, null, null, null,"
              "        coalesce(sum(ZMJE00), 0), null, coalesce(sum(SWJE00), 0), null,"
              "        coalesce(sum(YKJE00), 0)"
              "   from VW_WZ_PDMX00 where PDID00 = ?"_s
            + only + u") r order by "_s + (totalLast ? u"KIND desc"_s : u"KIND"_s)
            + u", PDMXID"_s,
        {sheetId, sheetId});
    FieldsByName f(q);
    ReportDataset rows;
    rows.fields = {u"XH0000"_s, u"WZMC00"_s, u"WZSXMC"_s, u"WZGG00"_s, u"WZXH00"_s, u"BZDW00"_s,
                   u"DJBZ00"_s, u"ZMSBZ0"_s, u"ZMJE00"_s, u"SWSBZ0"_s, u"SWJE00"_s, u"YKSBZ0"_s,
                   u"YKJE00"_s, u"BZ0000"_s};
    const bool site = form == ProfitLossForm::Site3 || form == ProfitLossForm::Site4;
    int number = 0;
    while (q.next()) {
        // Read by position: KIND must stay the first column of the inner select.
        const bool line = q.value(0).toInt() == 1;
        QString price;
        if (line) {
            // A price of "0.500" prints as "0.50" for Site4, ".5" for Site3 and "0.5" for the
            // other forms. The total row has no price, but Site4 still prints a zero there with
            // two decimals.
            if (form == ProfitLossForm::Site4)
                price = FormatFixed(DecimalOrZero(cell(f, "DJBZ00")), 2);
            else if (site)
                price = PlainNumberText(cell(f, "DJBZ00"));
            else
                price = QuantityText(cell(f, "DJBZ00"));
        } else if (form == ProfitLossForm::Site4) {
            price = FormatFixed(0, 2);
        }
        // Blank on the total row, which sums amounts only. On a line, a zero quantity prints "0"
        // in the site forms and blank in the others.
        auto quantity = [&](const char *field) {
            if (!line)
                return QString();
            return site ? PlainNumberText(cell(f, field)) : QuantityText(cell(f, field));
        };
        // Counts lines only, so the total row at the top does not use up number 1.
        if (line)
            ++number;
        // The difference YKSBZ0 drops its leading zero in every form (".5"), unlike the other
        // quantities; its zero is blank except in the site forms. The running number and the
        // wrapped reason are filled for Site3 lines only.
        rows.rows << QVariantList {
            line && form == ProfitLossForm::Site3 ? QString::number(number) : QString(),
            cell(f, "WZMC00"),
            cell(f, "WZSXMC"),
            cell(f, "WZGG00"),
            cell(f, "WZXH00"),
            cell(f, "BZDW00"),
            price,
            quantity("ZMSBZ0"),
            PrintAmountText(cell(f, "ZMJE00"), WZ_SYDJJEBLSWXS),
            quantity("SWSBZ0"),
            PrintAmountText(cell(f, "SWJE00"), WZ_SYDJJEBLSWXS),
            line ? PlainNumberText(cell(f, "YKSBZ0"), !site) : QString(),
            PrintAmountText(cell(f, "YKJE00"), WZ_SYDJJEBLSWXS),
            line && form == ProfitLossForm::Site3 ? WrapLongName(cell(f, "BZ0000")) : QString()};
    }
    return rows;
}

ReportDataset SummaryRows(SqlSession &db, qint64 runId, bool hideZero)
{
    // hideZero tests only DJ0000 and JCS000, so a row with 0 in both is left out even if ZJJE00
    // and JSJE00 are not zero.
    QSqlQuery q = db.select(u"select WZMC00, DJ0000, ZJJE00, JSJE00, JCS000 from WZ_TEMP00"
                            " where TJID00 = ?"_s
                                + (hideZero ? u" and (DJ0000 <> 0 or JCS000 <> 0)"_s : QString())
                                + u" order by TJPX00"_s,
                            {runId});
    FieldsByName f(q);
    ReportDataset rows;
    // The dataset's names differ from the table's columns: DJ0000 goes to PDQJE0, ZJJE00 to
    // BQPY00, JSJE00 to BQPK00 and JCS000 to BQJC00.
    rows.fields = {u"WZMC00"_s, u"PDQJE0"_s, u"BQPY00"_s, u"BQPK00"_s, u"BQJC00"_s};
    while (q.next())
        rows.rows << QVariantList {cell(f, "WZMC00"), SummaryAmountText(cell(f, "DJ0000")),
                                   SummaryAmountText(cell(f, "ZJJE00")),
                                   SummaryAmountText(cell(f, "JSJE00")),
                                   SummaryAmountText(cell(f, "JCS000"))};
    return rows;
}

// Call it once for a freshly loaded layout: a second run would find the freed places with width 0
// and give that width to the moved labels.
void ApplySignatureRow(BandedReport &report, bool full)
{
    if (full)
        return;
    const auto named = [](const LayoutObject &o, const QString &name) {
        return o.name.compare(name, Qt::CaseInsensitive) == 0;
    };
    // A working copy; the report sees the changes only through setLayout at the end.
    BandedLayout layout = report.layout();
    for (LayoutBand &band : layout.bands) {
        if (band.kind != LayoutBand::Kind::PageFooter)
            continue;
        // 主管, 仓管 and 盘点人 take the places of 院长, 财务 and 监盘人 in their order;
        // 科主任 keeps its own, so no two of them meet. The page number closes up by
        // the width the row lost.
        QList<QRectF> freed;
        qreal gap = 0;
        for (const QString &hidden : {u"QRLabYZ"_s, u"QRLabCW"_s, u"QRLabJPR"_s}) {
            for (LayoutObject &o : band.objects) {
                if (!named(o, hidden))
                    continue;
                // The place and its width are noted before the width is set to 0, as both are
                // needed below.
                freed << o.rect;
                gap += o.rect.width();
                o.text.clear();
                o.rect.setWidth(0);
            }
        }
        // The places were collected in the order of the names searched, so they are sorted from
        // left to right. Lefts of 900, 100 and 500 become 100, 500 and 900, and QRLabZG gets 100.
        std::sort(freed.begin(), freed.end(),
                  [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
        for (const QString &moved : {u"QRLabZG"_s, u"QRLabCG"_s, u"QRLabPDR"_s}) {
            for (LayoutObject &o : band.objects) {
                // When the band has fewer hidden labels than moved ones, the labels left over keep
                // their own place.
                if (!named(o, moved) || freed.isEmpty())
                    continue;
                const QRectF place = freed.takeFirst();
                o.rect.moveLeft(place.left());
                o.rect.setWidth(place.width());
            }
        }
        for (LayoutObject &o : band.objects) {
            if (named(o, u"QRLabPage"_s))
                o.rect.translate(-gap, 0);
        }
    }
    report.setLayout(layout);
}

void WrapCountSheetNames(ReportDataset &rows, const BandedLayout &layout)
{
    // Without the label or the name field there is nothing to measure or wrap, and the rows stay
    // as they are.
    const LayoutObject *label = layout.object(u"QRLabelMC"_s);
    const int field = rows.fieldIndex(u"WZMC00"_s);
    if (!label || field < 0)
        return;
    // The label's width in screen pixels (96 to the inch; the layout is in 0.1 mm).
    const int pixels = int(label->rect.width() / 254.0 * 96);
    const int bytes = LabelLineBytes(pixels);
    for (QVariantList &row : rows.rows)
        row[field] = WrapGbkBytes(row[field].toString(), bytes);
}
