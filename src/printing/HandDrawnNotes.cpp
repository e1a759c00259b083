/*
 * Reads a stock document or purchase plan from the database and arranges it as rows of text cells
 * with widths. Each note function runs its query through readLines, describes its table as a list
 * of Column values and derives the caption, line, filler and total rows from that one list, which
 * keeps their cells aligned. Document texts in the header and signature rows come from the first
 * and last line read, the hospital, department and print date from NoteTexts. Breakdown rows are
 * stored as functions that query the database again when they are called.
 */
#include "printing/HandDrawnNotes.h"

#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/text/TextRoutines.h"
#include "common/db/UnitDB.h"
#include "printing/DocumentPrintText.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Record = QSqlRecord;

// The stock-in notes print quantities and prices per package, so the unit beside them
// is the package's: the line's, else its item row's, else the measuring unit (an item
// bought singly).
const QString kPackageUnit = u"coalesce(nullif(trim(a.BZDW00), ''), nullif(trim(c.BZDW00), ''),"
                             " a.WZDW00) as BZDW00"_s;

// A field the record lacks gives an empty string, and so does an empty record. A document without
// lines therefore prints its header labels with nothing after them.
QString text(const Record &r, const QString &field)
{
    return r.value(field).toString().trimmed();
}

// One column of a note's table: its caption, width and what a line shows in it. Extra
// columns (the sterilisation columns) widen the caption and line rows only.
struct Column
{
    QString caption;
    int width = 0;
    // Takes the whole record, so a cell can be computed and not just looked up. Whatever the
    // function captures has to be held by value, because it runs after the helper that made it has
    // returned.
    std::function<QString(const Record &)> value;
    bool extra = false;
};

Column field(const QString &caption, int width, const QString &name)
{
    return {caption, width, [name](const Record &r) { return text(r, name); }};
}

// The quantity or a price as "%8s" writes it.
Column figure(const QString &caption, int width, const QString &name, int field = 8)
{
    return {caption, width, [name, field](const Record &r) {
                return PadFigure(NumberText(r.value(name).toString()), field);
            }};
}

// Rounds to the given decimals first and pads the result to field afterwards. The width is the
// cell's share of the table and has no bearing on the padding.
Column fixed(const QString &caption, int width, const QString &name, int decimals, int field)
{
    return {caption, width, [name, decimals, field](const Record &r) {
                return PadFigure(RoundDecimalText(r.value(name).toString(), decimals), field);
            }};
}

Column lineAmount(const QString &caption, int width, const QString &name, int decimals)
{
    return {caption, width,
            [name, decimals](const Record &r) { return LineAmountText(r.value(name).toString(), decimals); }};
}

NoteRow captionRow(const QList<Column> &columns)
{
    NoteRow row;
    for (const Column &c : columns)
        row << NoteCell {c.caption, c.width};
    return row;
}

NoteRow lineRow(const QList<Column> &columns, const Record &r)
{
    NoteRow row;
    for (const Column &c : columns)
        row << NoteCell {c.value(r), c.width};
    return row;
}

// A row of the table's columns without the extra ones, all empty but the marked cells.
NoteRow markedRow(const QList<Column> &columns, const QList<std::pair<int, QString>> &marks)
{
    NoteRow row;
    // Marks count positions in the full column list, before the extra columns are left out. With
    // marks at 0 and 6 and eleven columns of which the last two are extra, the row has nine cells
    // and text in the first and seventh. A mark on an extra column is dropped.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].extra)
            continue;
        QString cell;
        for (const auto &[index, mark] : marks) {
            if (index == i)
                cell = mark;
        }
        row << NoteCell {cell, columns[i].width};
    }
    return row;
}

// Captions are compared exactly, blanks included. The -1 for an unknown caption matches no
// position in markedRow, so a mark placed with it simply does not appear; change a caption and its
// lookup together.
int indexOf(const QList<Column> &columns, const QString &caption)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].caption == caption)
            return i;
    }
    return -1;
}

// The SQL must hold one placeholder, which takes the id. Each record is a copy of the current row,
// so the list stays usable after the query is gone.
QList<Record> readLines(const QString &sql, qint64 id)
{
    QSqlQuery q = hisDb().select(sql, {id});
    QList<Record> rows;
    while (q.next())
        rows << q.record();
    return rows;
}

// Adds every line's amount in ten-thousandths.
qint64 totalOf(const QList<Record> &lines, const QString &amountField)
{
    // Summing integers keeps binary fractions out of the total: 0.1 and 0.2 add up as 1000 + 2000
    // = 3000. The field's value is added as it was read, not the rounded text shown in the line's
    // cell.
    qint64 total = 0;
    for (const Record &r : lines)
        total += TenThousandths(r.value(amountField).toString());
    return total;
}

// Hospital name and title are joined before padding, so the field has to hold both.
QString titleText(const NoteTexts &t, const QString &title, int field)
{
    return PadTitle(t.hospital + title, field);
}

// The amount with its sign turned.
QString negated(const QString &amount)
{
    // Works on the text, so the decimals stay as they were: "12.50" becomes "-12.50", "-12.50"
    // becomes "12.50", and "0.00" stays without a sign.
    const QString a = amount.trimmed();
    if (a.startsWith(u'-'))
        return a.mid(1);
    return TenThousandths(a) == 0 ? a : u'-' + a;
}

// The category breakdown row of the stock-in and stock-out notes; turned, the sums of a
// document whose figures are kept against the goods' flow.
std::function<NoteRow()> categoryBreakdownRow(qint64 docId, int decimals, int width,
                                              bool turned = false)
{
    // Everything is captured by value because the sums are read when the row is asked for, by
    // which time the note function has returned. The signs are turned before the breakdown is
    // built, so its text is made from the turned amounts.
    return [docId, decimals, width, turned] {
        QList<CategorySum> sums = ReadCategorySums({docId});
        if (turned) {
            for (CategorySum &sum : sums)
                sum.amount = negated(sum.amount);
        }
        const CategoryBreakdown b = BuildCategoryBreakdown(sums, decimals);
        return NoteRow {NoteCell {u"其中："_s + b.text + u")"_s, width}};
    };
}

// The type breakdown row of the correction notes: low-value goods, sanitary materials
// and other materials by their level-1 category codes 1, 2 and 3.
std::function<NoteRow()> typeBreakdownRow(qint64 docId, const QString &amountField)
{
    // The query waits until the row is asked for, like the one in categoryBreakdownRow.
    return [docId, amountField] {
        // These zeros remain if the query yields no row; a category without lines gets its zero
        // from coalesce instead.
        QString sums[3] = {u"0.00"_s, u"0.00"_s, u"0.00"_s};
        // A column name cannot be bound as a value, so amountField is written into the SQL text.
        // It must stay a constant of this code, as it is in both correction notes (ZJE000 and
        // CKZJE0), and name a column of VW_WZ_RCKCX0.
        QSqlQuery q = hisDb().select(
            u"select coalesce(sum(case when s.WZSXBH = '1' then a."_s + amountField
                + u" end), 0), coalesce(sum(case when s.WZSXBH = '2' then a."_s + amountField
                + u" end), 0), coalesce(sum(case when s.WZSXBH = '3' then a."_s + amountField
                + u" end), 0) from VW_WZ_RCKCX0 a join BM_WZSX00 s on s.WZSXMC = a.WZSXMC"
                  " where a.RCKID0 = ?"_s,
            {docId});
        if (q.next()) {
            for (int i = 0; i < 3; ++i)
                sums[i] = RoundDecimalText(q.value(i).toString(), 2);
        }
        return NoteRow {NoteCell {u"其中："_s + u"  低值易耗："_s + sums[0] + u"    卫生材料："_s
                                      + sums[1] + u"    其他材料："_s + sums[2],
                                  85}};
    };
}

// What the two correction notes share: the title, the table of the columns with the
// filler mark in fillerColumn, the total of amountField in the amount column (the
// seventh) and the type breakdown row.
NoteContent correctionNote(qint64 docId, const QString &title, const NoteTexts &t,
                           const QList<Column> &columns, const QList<Record> &lines,
                           int fillerColumn, const QString &amountField)
{
    // Leaves headerRows and signature unset, because they differ between the two notes; the caller
    // adds them to the returned content.
    NoteContent n;
    n.jobTitle = title;
    n.left = 80;
    n.title = {titleText(t, title, 60), 85};
    n.captions = captionRow(columns);
    for (const Record &r : lines)
        n.lines << lineRow(columns, r);
    n.filler = markedRow(columns, {{fillerColumn, u"  ---"_s}});
    // Position 6 is fixed here and not looked up by caption, so a column inserted before the
    // amount in either correction note would put the total under the wrong heading.
    n.total = markedRow(columns, {{0, u"合 计"_s}, {6, TotalAmountText(totalOf(lines, amountField), 2)}});
    n.hasBreakdown = true;
    n.breakdown = typeBreakdownRow(docId, amountField);
    return n;
}

// One of the three conditions is enough: site variants 1 and 2 are narrow whatever narrowLayout
// says. Code that needs the narrowLayout setting alone tests it separately.
bool narrowNote(const DocumentPrintSettings &s)
{
    return s.narrowLayout == u"1"_s || s.siteVariant == u"1"_s || s.siteVariant == u"2"_s;
}

// Both callers select BZ0000 from the document and not from its lines, so each line carries the
// same remark and the first one will do. Without lines only the label is printed.
NoteRow remarksRow(const QList<Record> &lines)
{
    return {NoteCell {u"备注:"_s + (lines.isEmpty() ? QString() : text(lines.first(), u"BZ0000"_s)),
                      70}};
}

} // namespace

// The date is the database server's, so notes printed at different workstations do not depend on
// their local clocks.
NoteTexts NoteTexts::current()
{
    return {session().HospitalShortName, session().DeptName, GetServerDateStr(u"YYYY.MM.DD"_s)};
}

// Quantities and prices are converted from measuring units to packages while the amount is left
// alone. With BZBHSL 12, 24 pieces at 0.50 print as 2 packages at 6.00, still 12.00 in all. A
// package size of zero makes the quantity null through nullif instead of failing the query with a
// division by zero.
NoteContent StockInNote(qint64 docId, int reversal, const DocumentPrintSettings &s,
                        const NoteTexts &t)
{
    // A return to stock kept as an out-type document (direction '2', its figures negative,
    // the department its receiver) prints as the goods came in: from the department into
    // the storeroom, its figures as they moved.
    const QList<Record> lines = readLines(
        u"select a.WZMC00, a.GG0000, c.WZXH00, "_s + kPackageUnit + u","
        " case when b.RCKLB0 = '2' then b.FHBMMC else b.SHBMMC end as SHBMMC,"
        " a.CGJ000 * c.BZBHSL as CGJ000, a.WZSXMC,"
        " case when b.RCKLB0 = '2' then -a.CRKSL0 else a.CRKSL0 end / nullif(c.BZBHSL, 0)"
        " as CRKSL0,"
        " case when b.RCKLB0 = '2' then -a.ZJE000 else a.ZJE000 end as ZJE000,"
        " a.FPH000, b.RCKBMC, b.RCKDH0,"
        " case when b.RCKLB0 = '2' then b.SHBMMC else b.FHBMMC end as FHBMMC,"
        " b.CGYGXM, b.RCKID0, b.QRYGXM, b.RCKLB0,"
        " b.BZ0000, a.ZBXH00, a.PH0000, a.SXRQ00, b.QRRQ00, a.MJPH00, a.TXM000"
        " from WZ_RCKMX0 a join VW_WZ_RCK000 b on b.RCKID0 = a.RCKID0"
        " join WZ_WZXX00 c on c.WZID00 = a.WZID00"
        " where a.RCKID0 = ? order by a.RCKMXH"_s,
        docId);
    const bool narrow = narrowNote(s);
    const bool batch = s.batchColumns == u"Y"_s;
    const bool sterile = s.sterileColumns == u"Y"_s;
    const QString site = s.siteVariant;
    // The header and signature texts are selected from the document row b, so they are the same on
    // each line and it makes no difference which line supplies them.
    const Record first = lines.isEmpty() ? Record() : lines.first();
    const Record last = lines.isEmpty() ? Record() : lines.last();

    // Without batch, sterile and tender columns the widths add up to 83 in the wide layout and 73
    // in the narrow one. The first seven columns keep their order in each variant; only widths and
    // the third column's content change.
    QList<Column> columns {field(u"     名     称"_s, 15, u"WZMC00"_s),
                           field(u"  规  格"_s, 7, u"GG0000"_s)};
    // Site variant 1 shows the model in the third column in place of the category. It is narrow by
    // definition, so it needs no wide width here.
    if (site != u"1"_s)
        columns << field(u"   类别"_s, narrow ? 10 : 20, u"WZSXMC"_s);
    else
        columns << field(u"   型号"_s, batch ? 5 : 10, u"WZXH00"_s);
    columns << field(u"单位"_s, 3, u"BZDW00"_s) << figure(u"   数量"_s, 7, u"CRKSL0"_s)
            << Column {u" 单 价"_s, 5, [](const Record &r) { return NumberText(r.value(u"CGJ000"_s).toString()); }}
            << lineAmount(u"  金    额"_s, 8, u"ZJE000"_s, s.amountDecimals)
            << field(u"   发票号"_s, batch ? 8 : 9, u"FPH000"_s);
    if (site == u"2"_s)
        columns << field(u"中标序号"_s, 6, u"ZBXH00"_s);
    // The two batch columns take 12 units. For site variant 1 half of that is won back by the
    // model column shrinking from 10 to 5 and the invoice column from 9 to 8; elsewhere only the
    // invoice column gives way.
    if (batch)
        columns << field(u"  批号"_s, 6, u"PH0000"_s) << field(u"失效日期"_s, 6, u"SXRQ00"_s);
    columns << field(u"  存放地点"_s, 9, u"SHBMMC"_s);
    if (sterile) {
        Column mjph = field(u"  灭菌批号"_s, 8, u"MJPH00"_s);
        Column txm = field(u"  条形码"_s, 9, u"TXM000"_s);
        // Marked as extra before they are copied into the list; the filler and total rows would
        // otherwise gain two cells and run as wide as the captions.
        mjph.extra = txm.extra = true;
        columns << mjph << txm;
    }
    const int quantity = indexOf(columns, u"   数量"_s);
    const int amount = indexOf(columns, u"  金    额"_s);

    NoteContent n;
    // Any non-zero reversal changes the title, but only the value 1 adds the remarks row below.
    n.jobTitle = reversal != 0 ? u"库存物资入库冲销单"_s : u"库存物资入库单"_s;
    n.left = narrow ? 70 : 80;
    n.title = {titleText(t, n.jobTitle, narrow ? 55 : 60), narrow ? 75 : 85};
    const QString supplier = u"供货单位:"_s + text(first, u"FHBMMC"_s);
    const QString type = u"入库类型:"_s + text(first, u"RCKBMC"_s);
    const QString date = ChineseDate(text(first, u"QRRQ00"_s));
    const QString number = u"单据号:"_s + text(first, u"RCKDH0"_s);
    // The narrow row also changes the order, with the date ahead of the type; its widths add up to
    // 80, those of the wide row to 85.
    if (narrow)
        n.headerRows << NoteRow {{supplier, 30}, {date, 15}, {type, 15}, {number, 20}};
    else
        n.headerRows << NoteRow {{supplier, 25}, {type, 20}, {date, 20}, {number, 20}};
    if (reversal == 1)
        n.headerRows << remarksRow(lines);
    n.captions = captionRow(columns);
    for (const Record &r : lines)
        n.lines << lineRow(columns, r);
    n.filler = markedRow(columns, {{quantity, u"  ---"_s}});
    // The total needs no sign handling, since the query has already turned ZJE000 for direction
    // '2'.
    n.total = markedRow(columns, {{0, u"合 计"_s},
                                  {amount, TotalAmountText(totalOf(lines, u"ZJE000"_s), s.amountDecimals)}});
    n.hasBreakdown = true;
    // The breakdown reads its sums by document id and not from the lines above, so the turned
    // signs of the query do not reach it. The direction of the document is passed on so that the
    // breakdown agrees with the total.
    n.breakdown = categoryBreakdownRow(docId, s.amountDecimals, narrow ? 79 : 85,
                                       text(first, u"RCKLB0"_s) == u"2"_s);

    // Site variant 2 takes precedence over the deptHeadCaption setting.
    QString approval = u"审批:"_s;
    if (site == u"2"_s)
        approval = u"科主任:"_s;
    else if (s.deptHeadCaption == u"Y"_s)
        approval = u"科室负责人:"_s;
    // Any confirmerName other than "N" prints the confirmer, whatever the site. With "N" the name
    // is left out, and only site variant 2 keeps the storekeeper label.
    QString receiving = u"仓管员:"_s;
    if (s.confirmerName != u"N"_s)
        receiving = u"验收:"_s + text(last, u"QRYGXM"_s);
    else if (site != u"2"_s)
        receiving = u"验收:"_s;
    n.signature = {{approval, 16},
                   {u"会计:"_s, 16},
                   {receiving, narrow ? 12 : 18},
                   {u"采购:"_s + text(last, u"CGYGXM"_s), narrow ? 12 : 16},
                   {u"打印日期:"_s + t.printDate, 15}};
    return n;
}

// Unlike the stock-in note, this one prints unit, price and quantity as the lines hold them,
// without conversion to packages, and does not look at the document's direction.
NoteContent StockOutNote(qint64 docId, int reversal, const DocumentPrintSettings &s,
                         const NoteTexts &t)
{
    const QList<Record> lines = readLines(
        u"select a.WZMC00, a.GG0000, c.WZXH00, a.WZDW00, a.CKPFJ0, a.CRKSL0, a.ZJE000,"
        " a.FPRQ00, b.FHBMMC, b.RCKBMC, b.RCKDH0, b.SHBMMC, b.CGYGXM, a.WZSXMC, a.RCKID0,"
        " b.QRYGXM, b.BZ0000, b.QRRQ00, a.MJRQ00"
        " from WZ_RCKMX0 a join VW_WZ_RCK000 b on b.RCKID0 = a.RCKID0"
        " join WZ_WZXX00 c on c.WZID00 = a.WZID00"
        " where a.RCKID0 = ? order by a.RCKMXH"_s,
        docId);
    const bool narrow = narrowNote(s);
    // Kept apart from narrow, which is also true for site variants 1 and 2; several widths below
    // depend on this setting alone.
    const bool djgs = s.narrowLayout == u"1"_s;
    const QString site = s.siteVariant;
    const bool sterile = s.sterileColumns == u"Y"_s;
    const Record first = lines.isEmpty() ? Record() : lines.first();
    const Record last = lines.isEmpty() ? Record() : lines.last();

    QList<Column> columns {field(u"      名    称"_s, 15, u"WZMC00"_s),
                           field(u"    规  格"_s, 10, u"GG0000"_s)};
    // Site variant 1 ends in the last branch even with narrowLayout "1", because both parts of the
    // first condition exclude it. The ordinary columns add up to 74 with a third column of 10 and
    // to 84 with one of 20, the same widths the title and breakdown rows use, so change them
    // together.
    if ((djgs && site != u"1"_s) || site == u"2"_s)
        columns << field(u"    类别"_s, 10, u"WZSXMC"_s);
    else if (site != u"1"_s)
        columns << field(u"    类别"_s, 20, u"WZSXMC"_s);
    else
        columns << field(u"    型号"_s, 10, u"WZXH00"_s);
    columns << field(u"  单位"_s, 5, u"WZDW00"_s)
            << Column {u"  单  价"_s, 8, [](const Record &r) { return NumberText(r.value(u"CKPFJ0"_s).toString()); }}
            << figure(u"   数量"_s, 8, u"CRKSL0"_s)
            << lineAmount(u"  金    额"_s, 9, u"ZJE000"_s, s.amountDecimals)
            << field(u"  存放地点"_s, 9, u"FHBMMC"_s);
    if (sterile) {
        Column date {u"  灭菌日期"_s, 8, [](const Record &r) { return FormatDate8(text(r, u"MJRQ00"_s)); }};
        // Keeps the sterilisation date out of the filler and total rows.
        date.extra = true;
        columns << date;
    }
    const int amount = indexOf(columns, u"  金    额"_s);

    NoteContent n;
    n.jobTitle = reversal != 0 ? u"库存物资出库冲销单"_s : u"库存物资出库单"_s;
    n.left = narrow ? 74 : 84;
    // The conditional covers the whole "and" expression: 60 applies only when narrowLayout is not
    // "1" and the site is not 2. Site variant 1 alone thus gets the narrow frame of 74 with a
    // title field of 60.
    const int titleField = !djgs && site != u"2"_s ? 60 : 55;
    n.title = {titleText(t, n.jobTitle, titleField), narrow ? 74 : 84};
    const QString receiver = u"领用科室:"_s + text(first, u"SHBMMC"_s);
    const int receiverWidth = djgs ? 30 : 25;
    const QString type = u"出库类型:"_s + text(first, u"RCKBMC"_s);
    const QString date = ChineseDate(text(first, u"QRRQ00"_s));
    const QString number = u"单据号:"_s + text(first, u"RCKDH0"_s);
    // As on the stock-in note, the narrow layout puts the date before the type. The receiver's
    // width follows narrowLayout, so a site variant without that setting gets 25 here.
    if (narrow)
        n.headerRows << NoteRow {{receiver, receiverWidth}, {date, 15}, {type, 15}, {number, 20}};
    else
        n.headerRows << NoteRow {{receiver, receiverWidth}, {type, 25}, {date, 25}, {number, 20}};
    if (reversal == 1)
        n.headerRows << remarksRow(lines);
    n.captions = captionRow(columns);
    for (const Record &r : lines)
        n.lines << lineRow(columns, r);
    // The filler mark stands in the amount column, whereas the stock-in note has it in the
    // quantity column.
    n.filler = markedRow(columns, {{amount, u"  ---"_s}});
    n.total = markedRow(columns, {{0, u"合 计"_s},
                                  {amount, TotalAmountText(totalOf(lines, u"ZJE000"_s), s.amountDecimals)}});
    n.hasBreakdown = true;
    // The sums keep their stored signs, matching the total above, which is added from ZJE000 as it
    // was read.
    n.breakdown = categoryBreakdownRow(docId, s.amountDecimals, narrow ? 74 : 84);
    // The names are optional in opposite ways: the storekeeper's is dropped by the confirmerName
    // setting "N", the receiver's by site variant 2. The labels remain so that there is room to
    // sign.
    n.signature = {{u"审批:"_s, 16},
                   {u"会计:"_s, 16},
                   {s.confirmerName == u"N"_s ? u"仓管:"_s : u"仓管:"_s + text(last, u"QRYGXM"_s),
                    narrow ? 12 : 18},
                   {site == u"2"_s ? u"领用人:"_s : u"领用人:"_s + text(last, u"CGYGXM"_s),
                    narrow ? 12 : 16},
                   {u"打印日期:"_s + t.printDate, 15}};
    return n;
}

// Reads the lines from VW_WZ_RCKCX0 and converts price and quantity to packages as StockInNote
// does. The print settings have no influence: layout, decimals and columns are fixed.
NoteContent StockInCorrectionNote(qint64 docId, const DocumentPrintSettings &s,
                                  const NoteTexts &t)
{
    const QList<Record> lines = readLines(
        u"select a.WZMC00, a.GG0000, d.WZLB00, "_s + kPackageUnit + u", a.CGJ000 * c.BZBHSL as CGJ000,"
        " a.CRKSL0 / nullif(c.BZBHSL, 0) as CRKSL0, a.ZJE000, a.FPH000, b.SHBMMC, b.FHBMMC,"
        " b.RCKDH0, b.QRYGXM, b.CGYGXM, b.QRRQ00"
        " from VW_WZ_RCKCX0 a join VW_WZ_RCK000 b on b.RCKID0 = a.RCKID0"
        " join WZ_WZXX00 c on c.WZID00 = a.WZID00"
        " join VW_WZ_WZLB00 d on d.WZDMID = c.WZDMID"
        " where a.RCKID0 = ? order by a.RCKMXH"_s,
        docId);
    Q_UNUSED(s);
    const Record first = lines.isEmpty() ? Record() : lines.first();
    const Record last = lines.isEmpty() ? Record() : lines.last();
    // The amount has to remain the seventh column, where correctionNote writes the total. The
    // widths add up to 85, equal to the title's and the breakdown's.
    const QList<Column> columns {field(u"     名     称"_s, 15, u"WZMC00"_s),
                                 field(u"  规  格"_s, 7, u"GG0000"_s),
                                 field(u"  类  别"_s, 20, u"WZLB00"_s),
                                 field(u"单位"_s, 3, u"BZDW00"_s),
                                 fixed(u"   单 价"_s, 5, u"CGJ000"_s, 2, 7),
                                 figure(u"   数量"_s, 7, u"CRKSL0"_s),
                                 fixed(u"  金    额"_s, 8, u"ZJE000"_s, 2, 8),
                                 field(u"   发票号"_s, 10, u"FPH000"_s),
                                 field(u"  存放地点"_s, 10, u"SHBMMC"_s)};

    // Filler position 5 is the quantity column. ZJE000 serves both the total and the type
    // breakdown, so the two are taken from the same amounts.
    NoteContent n = correctionNote(docId, u"库存物资入库更正单"_s, t, columns, lines, 5, u"ZJE000"_s);
    n.headerRows << NoteRow {{u"供货单位:"_s + text(first, u"FHBMMC"_s), 35},
                             {ChineseDate(text(first, u"QRRQ00"_s)), 30},
                             {u"单据号:"_s + text(first, u"RCKDH0"_s), 25}};
    n.signature = {{u"审批:"_s, 18},
                   {u"会计:"_s, 18},
                   {u"验收:"_s + text(last, u"QRYGXM"_s), 18},
                   {u"采购:"_s + text(last, u"CGYGXM"_s), 16},
                   {u"打印日期:"_s + t.printDate, 15}};
    return n;
}

// Takes its amounts from CKZJE0, not from ZJE000 as the stock-in correction does, and prints
// quantities in the measuring unit. The print settings are not used.
NoteContent StockOutCorrectionNote(qint64 docId, const DocumentPrintSettings &s,
                                   const NoteTexts &t)
{
    const QList<Record> lines = readLines(
        u"select a.WZMC00, a.GG0000, a.WZSXMC, a.WZDW00, a.CKPFJ0, a.CRKSL0, a.CKZJE0,"
        " b.FHBMMC, b.SHBMMC, b.RCKDH0, b.QRYGXM, b.CGYGXM, b.QRRQ00"
        " from VW_WZ_RCKCX0 a join VW_WZ_RCK000 b on b.RCKID0 = a.RCKID0"
        " where a.RCKID0 = ? order by a.RCKMXH"_s,
        docId);
    Q_UNUSED(s);
    const Record first = lines.isEmpty() ? Record() : lines.first();
    const Record last = lines.isEmpty() ? Record() : lines.last();
    // Here too the amount must stay seventh and the widths add up to 85.
    const QList<Column> columns {field(u"      名    称"_s, 15, u"WZMC00"_s),
                                 field(u"    规  格"_s, 10, u"GG0000"_s),
                                 field(u"    类别"_s, 20, u"WZSXMC"_s),
                                 field(u"  单位"_s, 5, u"WZDW00"_s),
                                 fixed(u"  单  价"_s, 8, u"CKPFJ0"_s, 2, 8),
                                 figure(u"   数量"_s, 8, u"CRKSL0"_s),
                                 fixed(u"  金    额"_s, 9, u"CKZJE0"_s, 2, 8),
                                 field(u"  存放地点"_s, 10, u"FHBMMC"_s)};

    // Position 6 puts the filler mark into the amount column, the same one that carries the total.
    NoteContent n = correctionNote(docId, u"库存物质出库更正单"_s, t, columns, lines, 6, u"CKZJE0"_s);
    n.headerRows << NoteRow {{u"领用科室:"_s + text(first, u"SHBMMC"_s), 35},
                             {ChineseDate(text(first, u"QRRQ00"_s)), 25},
                             {u"单据号:"_s + text(first, u"RCKDH0"_s), 20}};
    n.signature = {{u"审批:"_s, 18},
                   {u"会计:"_s, 18},
                   {u"仓管:"_s + text(last, u"QRYGXM"_s), 18},
                   {u"领用人:"_s + text(last, u"CGYGXM"_s), 16},
                   {u"打印日期:"_s + t.printDate, 15}};
    return n;
}

// The lines hold no amount of their own; the query computes CGJE00 as price times quantity, and
// both the cells and the total use it. Only the site variant affects the layout.
NoteContent PurchasePlanNote(qint64 planNo, const DocumentPrintSettings &s, const NoteTexts &t)
{
    const QList<Record> lines = readLines(
        u"select R.CGDJH0, X.WZMC00, X.WZGG00, X.WZSXMC, X.WZXH00, X.WZDW00, X.JHSL00,"
        " X.CGDJ00, X.CGDJ00 * X.JHSL00 as CGJE00, R.CGKSMC, X.GYSMC0, X.ZBXH00, X.ZBQNM0,"
        " X.SCCJZW, R.CGQRRQ"
        " from WZ_CGJHMX X join VW_WZ_CGJH00 R on R.CGJHDH = X.CGJHDH"
        " where R.CGJHDH = ? order by X.CGMXID"_s,
        planNo);
    const Record first = lines.isEmpty() ? Record() : lines.first();
    // These three columns are shared by both tables below, so a change to their caption or source
    // reaches each variant.
    const Column quantity {u"数 量"_s, 6, [](const Record &r) { return NumberText(r.value(u"JHSL00"_s).toString()); }};
    const Column price {u"购进价"_s, 5, [](const Record &r) { return NumberText(r.value(u"CGDJ00"_s).toString()); }};
    const Column amount = fixed(u"  金 额"_s, 8, u"CGJE00"_s, 2, 7);
    QList<Column> columns;
    if (s.siteVariant != u"2"_s) {
        columns << field(u"     品   名"_s, 15, u"WZMC00"_s) << field(u"  规 格"_s, 10, u"WZGG00"_s)
                << field(u"    类  别"_s, 12, u"WZSXMC"_s) << field(u" 型 号"_s, 6, u"WZXH00"_s)
                << field(u"单位"_s, 4, u"WZDW00"_s) << quantity << price << amount
                << field(u"供货单位"_s, 10, u"GYSMC0"_s);
    } else {
        // A copy is narrowed because the shared column is const. With it, the eleven columns of
        // site variant 2 add up to 75, against 76 for the nine columns of the ordinary table.
        Column q5 = quantity;
        q5.width = 5;
        columns << field(u"中标序号"_s, 7, u"ZBXH00"_s) << field(u"     品   名"_s, 12, u"WZMC00"_s)
                << field(u" 规 格"_s, 6, u"WZGG00"_s) << field(u" 型号"_s, 5, u"WZXH00"_s)
                << field(u"单位"_s, 4, u"WZDW00"_s) << q5 << price << amount
                << field(u"生产厂家"_s, 9, u"SCCJZW"_s) << field(u"供货单位"_s, 9, u"GYSMC0"_s)
                << field(u"中标期"_s, 5, u"ZBQNM0"_s);
    }
    // The caption must match the amount column's exactly, including its leading blanks.
    const int amountIndex = indexOf(columns, u"  金 额"_s);

    NoteContent n;
    n.jobTitle = u"库存物资采购计划单"_s;
    n.left = 80;
    n.tablePoints = 11;
    n.title = {titleText(t, n.jobTitle, 60), 80};
    // The first row is a single empty cell and leaves a gap between the title and the plan's
    // header.
    n.headerRows << NoteRow {NoteCell {}}
                 << NoteRow {{u"科室:"_s + t.deptName, 35},
                             {ChineseDate(text(first, u"CGQRRQ"_s)), 25},
                             {u"№"_s + text(first, u"CGDJH0"_s), 20}};
    n.captions = captionRow(columns);
    for (const Record &r : lines)
        n.lines << lineRow(columns, r);
    // A short plan is filled up to a whole sheet of 45 rows.
    n.minimumRows = lines.size() < 40 ? 45 : 0;
    // No marks are passed, so filler rows are blank cells; they are what a short plan is filled up
    // with.
    n.filler = markedRow(columns, {});
    n.total = markedRow(columns, {{0, u"合计"_s},
                                  {amountIndex, PadFigure(TenThousandthsText(totalOf(lines, u"CGJE00"_s), 2), 8)}});
    n.signature = {{u"院领导:"_s, 20}, {u"科主管:"_s, 20}, {u"仓管:"_s, 20},
                   {u"打印日期:"_s + t.printDate, 19}};
    return n;
}

// Lines are sorted by name first and by line number among equal names, whereas the other stock
// notes follow the line number alone. No breakdown is set up for this note.
NoteContent LossNote(qint64 docId, const DocumentPrintSettings &s, const NoteTexts &t)
{
    const QList<Record> lines = readLines(
        u"select a.WZMC00, a.GG0000, a.WZDW00, a.CKPFJ0, a.CRKSL0, a.ZJE000, b.RCKDH0,"
        " b.SHBMMC, b.CGYGXM, a.BZ0000"
        " from WZ_RCKMX0 a join VW_WZ_RCK000 b on b.RCKID0 = a.RCKID0"
        " where a.RCKID0 = ? order by a.WZMC00, a.RCKMXH"_s,
        docId);
    // Only narrowLayout counts here; the site variant has no effect on this note.
    const bool djgs = s.narrowLayout == u"1"_s;
    const Record first = lines.isEmpty() ? Record() : lines.first();
    // The reason column absorbs the narrow layout by itself, going from 22 to 12 and the table
    // from 78 to 68. Positions 4 and 5, quantity and amount, are used as numbers for the filler
    // and total rows, so inserting a column before them means changing those as well.
    const QList<Column> columns {field(u"      名    称"_s, 15, u"WZMC00"_s),
                                 field(u"    规 格"_s, 10, u"GG0000"_s),
                                 field(u"  单位"_s, 6, u"WZDW00"_s),
                                 figure(u" 单  价"_s, 7, u"CKPFJ0"_s),
                                 figure(u" 报损数量"_s, 8, u"CRKSL0"_s),
                                 fixed(u"  金额"_s, 10, u"ZJE000"_s, 2, 8),
                                 field(u"   报损原因"_s, djgs ? 12 : 22, u"BZ0000"_s)};

    NoteContent n;
    n.jobTitle = u"报损单"_s;
    n.left = 80;
    n.title = {titleText(t, n.jobTitle, 50), 85};
    n.headerRows << NoteRow {{u"报损科室:"_s + text(first, u"SHBMMC"_s), djgs ? 55 : 60},
                             {u"单据号:"_s + text(first, u"RCKDH0"_s), 15}};
    n.captions = captionRow(columns);
    for (const Record &r : lines)
        n.lines << lineRow(columns, r);
    n.filler = markedRow(columns, {{4, u"  ---"_s}});
    n.total = markedRow(columns, {{0, u"合计："_s}, {5, TotalAmountText(totalOf(lines, u"ZJE000"_s), 2)}});
    // Two cells share this width, so the narrow signature row is 4 units shorter: 67 instead of
    // 71.
    const int keeper = djgs ? 13 : 15;
    n.signature = {{u"审批:"_s, 14}, {u"主管:"_s, 14}, {u"会计:"_s, keeper}, {u"仓管:"_s, keeper},
                   {u"日期:"_s + t.printDate, 13}};
    return n;
}
