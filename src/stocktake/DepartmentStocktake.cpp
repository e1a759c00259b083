/*
 * Turns a department's holdings into editable count rows and keeps them as one open sheet until it
 * is confirmed. Rows come from the holdings view or from a picked material, and both the grid
 * model and the material pick send counts through EnterDepartmentCount, so the derived amounts
 * follow one calculation. Figures stay texts in the rows, are parsed for the arithmetic and become
 * numerics in the insert. Saving and confirming each open a transaction and lock the department's
 * open sheet before they write, so neither works on a sheet the other is changing.
 */
#include "stocktake/DepartmentStocktake.h"

#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/text/AmountRounding.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString text(const QSqlQuery &q, const char *field)
{
    return q.value(QString::fromLatin1(field)).toString();
}

// Makes a text-array literal from one value of each line, in row order. The insert unnests
// fourteen of these side by side, so element n of each array has to come from the same row;
// skipping a line in one of them would shift its values onto other materials.
template<class F> QString column(const QList<DepartmentCountLine> &lines, F value)
{
    QStringList values;
    values.reserve(lines.size());
    for (const DepartmentCountLine &l : lines)
        values << value(l);
    return textArrayLiteral(values);
}

// The department's open department sheet, locked; 0 for none.
qint64 lockOpenSheet(SqlSession &db, qint64 department)
{
    // The row lock lasts until the surrounding transaction ends, so the caller must already have
    // one open. Another workstation that saves or confirms the same sheet waits here. If several
    // open sheets exist, the lowest PDID00 is taken.
    QSqlQuery q = db.exec(u"select PDID00 from WZ_PD0000 where PDBMBH = ? and PDBZ00 = '0'"
                          " and PDLX00 = '2' order by PDID00 for update"_s,
                          {department});
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Finds a line's member by its column name, or nullptr for a name not in the table. The pointer
// leads into the line passed in and is valid as long as that line lives.
QString *fieldOf(DepartmentCountLine &l, const QString &f)
{
    // Built once, on the first call. A column added to fieldNames() also needs an entry here,
    // otherwise data() shows it as empty.
    static const QHash<QString, QString DepartmentCountLine::*> members {
        {u"WZSXMC"_s, &DepartmentCountLine::WZSXMC}, {u"WZMC00"_s, &DepartmentCountLine::WZMC00},
        {u"GG0000"_s, &DepartmentCountLine::GG0000}, {u"WZXH00"_s, &DepartmentCountLine::WZXH00},
        {u"JLDW00"_s, &DepartmentCountLine::JLDW00}, {u"CKPFJ0"_s, &DepartmentCountLine::CKPFJ0},
        {u"KCZSL0"_s, &DepartmentCountLine::KCZSL0}, {u"KCZJE0"_s, &DepartmentCountLine::KCZJE0},
        {u"SWS000"_s, &DepartmentCountLine::SWS000}, {u"SWJE00"_s, &DepartmentCountLine::SWJE00},
        {u"YKS000"_s, &DepartmentCountLine::YKS000}, {u"YKJE00"_s, &DepartmentCountLine::YKJE00},
        {u"WBSM00"_s, &DepartmentCountLine::WBSM00}, {u"PYSM00"_s, &DepartmentCountLine::PYSM00},
        {u"HGH000"_s, &DepartmentCountLine::HGH000},
    };
    const auto it = members.constFind(f);
    return it == members.constEnd() ? nullptr : &(l.*(*it));
}

// A quantity as the grid shows it: without the trailing zeros of the holdings' exact
// value ("10.0000000000000000" is "10").
QString plainQuantity(QString quantity)
{
    // Without this test a whole number would lose its own zeros: "100" would become "1". With a
    // point, "2.50" becomes "2.5", and "10.00" first becomes "10." and then loses the point.
    if (quantity.contains(u'.')) {
        while (quantity.endsWith(u'0'))
            quantity.chop(1);
        if (quantity.endsWith(u'.'))
            quantity.chop(1);
    }
    return quantity;
}

} // namespace

QList<DepartmentCountLine> ReadDepartmentHoldings(SqlSession &db, qint64 department)
{
    // WZID00 settles the order of rows that share a code, so the grid lists them the same way on
    // each read.
    QSqlQuery q = db.select(u"select * from VW_WZ_KCPDMX where SHBMBH = ? order by WZDMBM, WZID00"_s,
                            {department});
    QList<DepartmentCountLine> lines;
    while (q.next()) {
        DepartmentCountLine l;
        l.wzid = q.value(u"WZID00"_s).toLongLong();
        l.WZSXMC = text(q, "WZSXMC");
        l.WZMC00 = text(q, "WZMC00");
        l.GG0000 = text(q, "GG0000");
        l.WZXH00 = text(q, "WZXH00");
        l.JLDW00 = text(q, "JLDW00");
        l.CKPFJ0 = text(q, "CKPFJ0");
        // The three quantities lose their trailing zeros; the price and the amounts keep the text
        // the view delivers.
        l.KCZSL0 = plainQuantity(text(q, "KCZSL0"));
        l.KCZJE0 = text(q, "KCZJE0");
        l.SWS000 = plainQuantity(text(q, "SWS000"));
        l.SWJE00 = text(q, "SWJE00");
        l.YKS000 = plainQuantity(text(q, "YKS000"));
        l.YKJE00 = text(q, "YKJE00");
        l.HGH000 = text(q, "HGH000");
        l.WBSM00 = text(q, "WBSM00");
        l.PYSM00 = text(q, "PYSM00");
        lines << l;
    }
    return lines;
}

// The row is written to after the text has been parsed, so a refused text leaves the old count and
// its amounts together. Example: book 10 with amount 25, price 2.5, typed 7 gives amount 17.5,
// difference -3 and amount difference -7.5.
bool EnterDepartmentCount(DepartmentCountLine &line, const QString &typedText, QString *message)
{
    const QString typed = typedText.trimmed();
    long double counted = 0;
    // An empty text skips the parser, which leaves counted at 0; message is written on refusal
    // alone and must then point to a string.
    if (!typed.isEmpty() && !ParseDecimal(typed, &counted)) {
        *message = u"实存数量必须是数字！"_s;
        return false;
    }
    const long double amount = counted * DecimalOrZero(line.CKPFJ0);
    // nearbyint follows the current rounding mode, by default ties to even: a difference of 0.125
    // is scaled to 12.5, rounded to 12 and shown as 0.12. The amounts are computed from the
    // unrounded count, so this rounding does not reach them.
    const long double difference = std::nearbyint((counted - DecimalOrZero(line.KCZSL0)) * 100) / 100;
    // The trimmed text is kept as typed, so a cleared count stays empty in the grid; the save
    // turns it into 0.
    line.SWS000 = typed;
    line.SWJE00 = FormatNumber(amount);
    line.YKS000 = FormatNumber(difference);
    line.YKJE00 = FormatNumber(amount - DecimalOrZero(line.KCZJE0));
    return true;
}

// Looks the material up among those with SFYX00 'Y'. When none is found, the row is returned as it
// was, including any material it had before.
bool FillDepartmentRow(SqlSession &db, qint64 wzid, DepartmentCountLine &line)
{
    QSqlQuery q = db.select(u"select WZID00, WZMC00, WZGG00, WZXH00, WZSXMC, JLDW00, CKDJ00,"
                            " PYSM00, WBSM00, HGH000 from VW_WZ_WZXX00 where WZID00 = ?"
                            " and SFYX00 = 'Y'"_s,
                            {wzid});
    if (!q.next())
        return false;
    line.wzid = wzid;
    line.WZMC00 = text(q, "WZMC00");
    line.GG0000 = text(q, "WZGG00");
    line.WZXH00 = text(q, "WZXH00");
    line.WZSXMC = text(q, "WZSXMC");
    line.JLDW00 = text(q, "JLDW00");
    // A price already in the row is kept; CKDJ00 fills in when there is none.
    if (line.CKPFJ0.isEmpty())
        line.CKPFJ0 = text(q, "CKDJ00");
    line.PYSM00 = text(q, "PYSM00");
    line.WBSM00 = text(q, "WBSM00");
    line.HGH000 = text(q, "HGH000");
    // The book values must be 0 before the recalculation below, which subtracts them. The whole
    // count then shows as surplus: 5 counted at price 3 gives a difference of 5 and an amount of
    // 15.
    line.KCZSL0 = u"0"_s;
    line.KCZJE0 = u"0"_s;
    QString ignored;
    // Runs the count already in the row through the same calculation as typing does, so the row's
    // derived figures match its new book values and price.
    EnterDepartmentCount(line, line.SWS000, &ignored);
    return true;
}

QString DepartmentRowsMessage(const QList<DepartmentCountLine> &lines)
{
    // Stops at the first row whose wzid is 0; rows are numbered from 1 for the clerk, so index 0
    // is reported as row 1.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].wzid == 0)
            return u"第%1行没有选择物资！"_s.arg(i + 1);
    return {};
}

// Reads without a lock, so the answer can be out of date by the time the clerk saves.
// SaveDepartmentSheet therefore looks again under its own lock and decides by that result.
qint64 OpenDepartmentSheet(SqlSession &db, qint64 department)
{
    return db.scalar(u"select PDID00 from WZ_PD0000 where PDBMBH = ? and PDBZ00 = '0'"
                     " and PDLX00 = '2' order by PDID00 limit 1"_s,
                     {department})
        .toLongLong();
}

// Replaces or creates the sheet in a fixed order: lock, delete the old header, draw the id, insert
// the header, insert the lines. With OpenSheetExists it returns before any write and leaves *id as
// it was, so the caller can ask the clerk and call again with replaceOpen.
DepartmentSave SaveDepartmentSheet(SqlSession &db, qint64 department, qint64 userId,
                                   const QList<DepartmentCountLine> &lines, bool replaceOpen,
                                   qint64 *id)
{
    Transaction work(db);
    const qint64 open = lockOpenSheet(db, department);
    if (open != 0) {
        if (!replaceOpen)
            return DepartmentSave::OpenSheetExists;
        db.exec(u"delete from WZ_PD0000 where PDID00 = ?"_s, {open});
    }
    *id = db.scalar(u"select nextval('SQ_WZ_PD0000_PDID00')"_s).toLongLong();
    // Date and time come from the database server, so the clocks of the workstations play no part.
    // PDBZ00 is not named here and is left to the table; lockOpenSheet finds a sheet by its value
    // '0'.
    db.exec(u"insert into WZ_PD0000 (PDID00, PDBMBH, PDRQ00, PDSJ00, PDRBH0, WZSXMC, PDLX00)"
            " values (?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
            " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, '低值易耗', '2')"_s,
            {*id, department, userId});
    // Without rows the sheet is saved as a header alone. The arrays travel as texts, and nullif
    // comes before each numeric cast because PostgreSQL refuses to cast ''. An empty book
    // quantity, book amount or count is stored as 0, while an empty price or difference becomes
    // null. The ordinality n keeps the grid's order; the order of the parameters must match the
    // names in u(...).
    if (!lines.isEmpty())
        db.exec(u"insert into WZ_PDMX00 (PDID00, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00, WZDW00,"
                " DJ0000, ZMS000, ZMJE00, SWS000, SWJE00, YKS000, YKJE00, HGH000)"
                " select ?, u.wzid::bigint, left(nullif(u.mc, ''), 50), nullif(trim(u.sx), ''),"
                "        nullif(trim(u.gg), ''), nullif(u.xh, ''), nullif(trim(u.dw), ''),"
                "        nullif(u.dj, '')::numeric, coalesce(nullif(u.zms, '')::numeric, 0),"
                "        coalesce(nullif(u.zmje, '')::numeric, 0),"
                "        coalesce(nullif(u.sws, '')::numeric, 0), nullif(u.swje, '')::numeric,"
                "        nullif(u.yks, '')::numeric, nullif(u.ykje, '')::numeric,"
                "        left(nullif(u.hgh, ''), 5)"
                "   from unnest(?::text[], ?::text[], ?::text[], ?::text[], ?::text[], ?::text[],"
                "               ?::text[], ?::text[], ?::text[], ?::text[], ?::text[], ?::text[],"
                "               ?::text[], ?::text[])"
                "        with ordinality as u(wzid, mc, sx, gg, xh, dw, dj, zms, zmje, sws, swje,"
                "                             yks, ykje, hgh, n)"
                "  order by u.n"_s,
                {*id, column(lines, [](const DepartmentCountLine &l) { return QString::number(l.wzid); }),
                 column(lines, [](const DepartmentCountLine &l) { return l.WZMC00; }),
                 column(lines, [](const DepartmentCountLine &l) { return l.WZSXMC; }),
                 column(lines, [](const DepartmentCountLine &l) { return l.GG0000; }),
                 column(lines, [](const DepartmentCountLine &l) { return l.WZXH00; }),
                 column(lines, [](const DepartmentCountLine &l) { return l.JLDW00; }),
                 column(lines, [](const DepartmentCountLine &l) { return l.CKPFJ0; }),
                 column(lines, [](const DepartmentCountLine &l) { return l.KCZSL0; }),
                 column(lines, [](const DepartmentCountLine &l) { return l.KCZJE0; }),
                 column(lines, [](const DepartmentCountLine &l) { return l.SWS000; }),
                 column(lines, [](const DepartmentCountLine &l) { return l.SWJE00; }),
                 column(lines, [](const DepartmentCountLine &l) { return l.YKS000; }),
                 column(lines, [](const DepartmentCountLine &l) { return l.YKJE00; }),
                 column(lines, [](const DepartmentCountLine &l) { return l.HGH000; })});
    // The deletion of the old sheet and the new header and lines become visible to others together
    // here.
    work.commit();
    return DepartmentSave::Saved;
}

bool ConfirmDepartmentSheet(SqlSession &db, qint64 department, qint64 userId, const QString &remark)
{
    Transaction work(db);
    // The sheet is found by department and not by an id from the window, so what is confirmed is
    // the sheet open at this moment. The lock keeps a simultaneous save from replacing it before
    // the update.
    const qint64 sheet = lockOpenSheet(db, department);
    if (sheet == 0)
        return false;
    // Setting PDBZ00 to '1' takes the sheet out of lockOpenSheet's search, so a second
    // confirmation returns false unless another sheet is open. The id is bound twice, for the sum
    // and for the row; a blank remark is stored as null.
    db.exec(u"update WZ_PD0000"
            "    set PDBZ00 = '1', QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
            "        QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS'), QRRBH0 = ?,"
            "        YKJE00 = (select coalesce(sum(YKJE00), 0) from WZ_PDMX00 where PDID00 = ?),"
            "        BZ0000 = left(nullif(?, ''), 100)"
            "  where PDID00 = ?"_s,
            {userId, sheet, remark.trimmed(), sheet});
    work.commit();
    return true;
}

const QStringList &DepartmentCountModel::fieldNames()
{
    // The position in this list is the column number of the model, so reordering it moves the
    // grid's columns. The names must be spelled as in fieldOf.
    static const QStringList names {u"WZSXMC"_s, u"WZMC00"_s, u"GG0000"_s, u"WZXH00"_s,
                                    u"JLDW00"_s, u"CKPFJ0"_s, u"KCZSL0"_s, u"KCZJE0"_s,
                                    u"SWS000"_s, u"SWJE00"_s, u"YKS000"_s, u"YKJE00"_s,
                                    u"WBSM00"_s, u"PYSM00"_s, u"HGH000"_s};
    return names;
}

QList<DepartmentCountLine> DepartmentCountModel::countLines() const
{
    // Copies the rows into the list type that the check and the save take; later edits in the grid
    // do not reach the copy.
    return QList<DepartmentCountLine>(m_lines.begin(), m_lines.end());
}

int DepartmentCountModel::fieldCount() const
{
    return int(fieldNames().size());
}

QString DepartmentCountModel::fieldName(int column) const
{
    // value() gives an empty name for a column out of range, which typedField and numberField then
    // answer with false.
    return fieldNames().value(column);
}

bool DepartmentCountModel::typedField(int column) const
{
    const QString f = fieldName(column);
    // setData tells these three fields apart and treats whatever is neither count nor price as
    // WZXH00, so a further typed field needs its own branch there.
    return f == u"WZXH00"_s || f == u"CKPFJ0"_s || f == u"SWS000"_s;
}

bool DepartmentCountModel::numberField(int column) const
{
    static const QStringList numbers {u"CKPFJ0"_s, u"KCZSL0"_s, u"KCZJE0"_s, u"SWS000"_s,
                                      u"SWJE00"_s, u"YKS000"_s, u"YKJE00"_s};
    return numbers.contains(fieldName(column));
}

QVariant DepartmentCountModel::data(const QModelIndex &index, int role) const
{
    if (!validCell(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Works on a copy because fieldOf needs a line it may change, while this method is const.
    DepartmentCountLine line = m_lines[size_t(index.row())];
    const QString *v = fieldOf(line, fieldName(index.column()));
    return v ? *v : QString();
}

// Edits a copy of the row and stores it back at the end, so an early return leaves the model
// unchanged.
bool DepartmentCountModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!validCell(index) || role != Qt::EditRole || !m_editable || !typedField(index.column()))
        return false;
    const QString f = fieldName(index.column());
    DepartmentCountLine line = m_lines[size_t(index.row())];
    QString t = value.toString();
    if (f == u"SWS000"_s) {
        // Leaving the cell without a change counts as success but recalculates nothing, so the
        // amounts read from the view are not replaced merely because the editor was opened.
        if (t.trimmed() == line.SWS000.trimmed())
            return true;
        QString message;
        if (!EnterDepartmentCount(line, t, &message)) {
            Q_EMIT countRefused(message);
            return false;
        }
    } else if (f == u"CKPFJ0"_s) {
        long double price = 0;
        // An emptied price is accepted; any other text has to parse as a number.
        if (!t.trimmed().isEmpty() && !ParseDecimal(t.trimmed(), &price)) {
            Q_EMIT countRefused(u"单价必须是数字！"_s);
            return false;
        }
        line.CKPFJ0 = t.trimmed();
    } else {
        // Cut to 50 characters as it is typed, so the grid shows the text that will be saved.
        line.WZXH00 = t.left(50);
    }
    // Reached when the value was accepted; the row is stored before lineChanged is told of it.
    m_lines[size_t(index.row())] = line;
    lineChanged(index.row());
    return true;
}
