/*
 * Reads stock and saved sheets into count lines, recomputes a line when a count is typed, and
 * writes sheets back. A sheet starts as a stock snapshot, is created with its lines, can be saved
 * again while open, and ends by being confirmed or deleted. Changes to an existing sheet first
 * lock its header through lockOpenSheet and return false if it is no longer open. The clerk counts
 * in packages, while SWS000 and YKS000 in the detail table are in measuring units, so the writing
 * statements convert. The stocktake state of the storeroom is a separate flag on its department
 * row.
 */
#include "stocktake/CountSheets.h"

#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/text/AmountRounding.h"
#include "stocktake/FieldsByName.h"

#include <QSqlQuery>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The lines' values column by column, as text arrays to bind ("" is stored as null).
QString column(const QList<CountLine> &lines, QString (*value)(const CountLine &))
{
    // One array per column lets a single statement write the whole sheet. The arrays are matched
    // by position, so each must have one entry per line, empty texts included.
    QStringList values;
    values.reserve(lines.size());
    for (const CountLine &l : lines)
        values << value(l);
    return textArrayLiteral(values);
}

// A typed count, or "" for a line nobody counted.
QString typedCount(const CountLine &l)
{
    // countEdited, not the text, decides whether a line was counted. A typed count that was then
    // blanked gives "0", while an untouched line gives "" even if it shows a number; the SQL takes
    // "" as not counted.
    if (!l.countEdited)
        return {};
    const QString t = l.counted.trimmed();
    return t.isEmpty() ? u"0"_s : t;
}

// The sheet, locked, when it is still open and of the storeroom.
bool lockOpenSheet(SqlSession &db, qint64 sheetId, qint64 storeroom)
{
    // The row lock lasts until the transaction ends, so a second user working on the same sheet
    // waits and then finds it closed if the first confirmed it. Sheets whose PDLX00 is neither
    // null nor '0' are not matched, so total stocktakes cannot be changed through here.
    QSqlQuery q = db.exec(u"select 1 from WZ_PD0000 where PDID00 = ? and PDBMBH = ?"
                          " and PDBZ00 = '0' and coalesce(PDLX00, '0') = '0' for update"_s,
                          {sheetId, storeroom});
    return q.next();
}

// The fields the stock and the sheet name alike: package unit, size and model, codes,
// shelf, batch and the extra fields.
void readSharedFields(FieldsByName &f, CountLine &l)
{
    // Both views must offer these column names. Fields that the two name differently are read by
    // the callers.
    l.BZDW00 = f.value("BZDW00").toString();
    l.GGXH00 = f.value("GGXH00").toString();
    l.WZDMBM = f.value("WZDMBM").toString();
    l.PYSM00 = f.value("PYSM00").toString();
    l.WBSM00 = f.value("WBSM00").toString();
    l.HGH000 = f.value("HGH000").toString();
    l.PH0000 = f.value("PH0000").toString();
    l.XZZD01 = f.value("XZZD01").toString();
    l.XZZD02 = f.value("XZZD02").toString();
    l.XZZD03 = f.value("XZZD03").toString();
    l.XZZD04 = f.value("XZZD04").toString();
}

// The counted amounts and the differences, at cost and at retail.
void readCountedAmounts(FieldsByName &f, CountLine &l)
{
    l.SWJE00 = f.value("SWJE00").toString();
    l.YKJE00 = f.value("YKJE00").toString();
    l.SWJE01 = f.value("SWJE01").toString();
    l.YKJE01 = f.value("YKJE01").toString();
}

} // namespace

QList<CountLine> ReadStockSnapshot(SqlSession &db, qint64 storeroom, const QString &codePrefix,
                                   bool wholeDictionary)
{
    // Both views are read with the same column names below, so a column renamed in one must be
    // renamed in the other.
    const QString view = wholeDictionary ? u"VW_WZ_PMZDPD"_s : u"VW_WZ_KCZSDJ"_s;
    QSqlQuery q = db.select(
        SqlSession::customPlans(u"select * from "_s + view
                                + u" where WZDMBM like ? and KCBMBH = ? order by WZDMID, WZID00"_s),
        {likePrefixPattern(codePrefix), storeroom});
    FieldsByName f(q);
    QList<CountLine> lines;
    while (q.next()) {
        CountLine l;
        // lineId is not set here, because a snapshot line has no row in the detail table yet.
        l.wzid = f.value("WZID00").toLongLong();
        l.WZMC00 = f.value("WZMC00").toString();
        l.WZSXMC = f.value("WZSXMC").toString();
        l.WZGG00 = f.value("GG0000").toString();
        l.WZXH00 = f.value("WZXH00").toString();
        l.WZDW00 = f.value("JLDW00").toString();
        readSharedFields(f, l);
        l.DJ0000 = f.value("CKPFJ0").toString();
        l.DJ0001 = f.value("CKLSJ1").toString();
        l.packagePrice = f.value("PFJBZ0").toString();
        l.packageRetail = f.value("LSJBZ0").toString();
        // Book stock is held twice: ZMS000 is the quantity stored with the sheet, bookPackages the
        // package quantity that a typed count is compared with.
        l.ZMS000 = f.value("KCZSL0").toString();
        l.bookPackages = f.value("KCSL00").toString();
        l.ZMJE00 = f.value("KCZJE0").toString();
        l.ZMJE01 = f.value("LSZJE0").toString();
        l.counted = f.value("SWS000").toString();
        l.differencePackages = f.value("YKS000").toString();
        readCountedAmounts(f, l);
        lines << l;
    }
    return lines;
}

QList<CountLine> ReadSheetLines(SqlSession &db, qint64 sheetId)
{
    QSqlQuery q = db.select(u"select * from VW_WZ_PDMX00 where PDID00 = ? order by PDMXID"_s,
                            {sheetId});
    FieldsByName f(q);
    QList<CountLine> lines;
    while (q.next()) {
        CountLine l;
        // The detail row's id is kept because SaveCountSheet finds the row to update by it.
        l.lineId = f.value("PDMXID").toLongLong();
        l.wzid = f.value("WZID00").toLongLong();
        l.WZMC00 = f.value("WZMC00").toString();
        l.WZSXMC = f.value("WZSXMC").toString();
        l.WZGG00 = f.value("WZGG00").toString();
        l.WZXH00 = f.value("WZXH00").toString();
        l.WZDW00 = f.value("WZDW00").toString();
        readSharedFields(f, l);
        l.BZ0000 = f.value("BZ0000").toString();
        l.DJ0000 = f.value("DJ0000").toString();
        l.DJ0001 = f.value("DJ0001").toString();
        l.packagePrice = f.value("DJBZ00").toString();
        l.packageRetail = f.value("DJBZ01").toString();
        l.ZMS000 = f.value("ZMS000").toString();
        l.bookPackages = f.value("ZMSBZ0").toString();
        l.ZMJE00 = f.value("ZMJE00").toString();
        l.ZMJE01 = f.value("ZMJE01").toString();
        // The count is taken from the package column SWSBZ0, since EnterCount and the saving
        // statements expect packages.
        l.counted = f.value("SWSBZ0").toString();
        l.differencePackages = f.value("YKSBZ0").toString();
        readCountedAmounts(f, l);
        lines << l;
    }
    return lines;
}

bool EnterCount(CountLine &line, const QString &text, int amountDecimals, QString *message)
{
    const QString typed = text.trimmed();
    long double counted = 0;
    // A blank text passes and counts as 0. Anything else that does not parse is refused here,
    // before a member of the line has been changed.
    if (!typed.isEmpty() && !ParseDecimal(typed, &counted)) {
        *message = u"实物数量必须是数字！"_s;
        return false;
    }
    const int d = amountDecimals;
    // The difference is in packages. With 10 on the books at 2.50 and a book amount of 25.00, a
    // typed 8 gives a difference of -2, a loss of -5.00 and a counted amount of 20.00.
    const long double difference = counted - DecimalOrZero(line.bookPackages);
    // Round half to even, as the current rounding mode does.
    const long double shown = std::nearbyint(difference * 100) / 100;
    // The amounts use the unrounded difference, not the two-decimal one that is shown. A
    // difference of 0.125 at a price of 10 is shown as 0.12 but gives an amount of 1.25.
    const long double loss = RoundAmount(difference * DecimalOrZero(line.packagePrice), d);
    const long double lossRetail = RoundAmount(difference * DecimalOrZero(line.packageRetail), d);
    // The counted amount is the book amount plus the rounded difference amount, not count times
    // price, so book, difference and counted amounts add up even when the book amount is not
    // quantity times price.
    const long double countedAmount = RoundAmount(DecimalOrZero(line.ZMJE00) + loss, d);
    const long double countedRetail = RoundAmount(DecimalOrZero(line.ZMJE01) + lossRetail, d);
    line.differencePackages = FormatNumber(shown);
    line.YKJE00 = FormatFixed(loss, d);
    line.YKJE01 = FormatFixed(lossRetail, d);
    line.SWJE00 = FormatFixed(countedAmount, d);
    line.SWJE01 = FormatFixed(countedRetail, d);
    // The trimmed text itself is kept, so a blanked count stays blank in the grid; with
    // countEdited set, typedCount still writes it as 0.
    line.counted = typed;
    line.countEdited = true;
    return true;
}

QString StaleSheetMessage()
{
    return u"单据已被其他用户修改，请刷新后重试！"_s;
}

qint64 CreateCountSheet(SqlSession &db, qint64 storeroom, qint64 userId, const QString &category,
                        const QList<CountLine> &lines)
{
    Transaction work(db);
    // The number is drawn first because both the header and its lines carry it, and the caller
    // gets it back. A number drawn for a sheet that then fails is not reused.
    const qint64 id = db.scalar(u"select nextval('SQ_WZ_PD0000_PDID00')"_s).toLongLong();
    // Date and time are stored as texts taken from the database server's clock, so the
    // workstation's clock plays no part.
    db.exec(u"insert into WZ_PD0000 (PDID00, PDBMBH, PDRQ00, PDSJ00, PDRBH0, WZSXMC)"
            " values (?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
            " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, ?)"_s,
            {id, storeroom, userId, category.trimmed()});
    // Without lines just the header is written. Otherwise unnest turns the arrays back into rows,
    // and empty texts become null before the cast, since '' is not a valid numeric. A typed count
    // is multiplied by BZBHSL: 8 packages of 12 against a book quantity of 100 store 96 counted
    // and -4 difference. A missing or zero BZBHSL counts as 1, and the left join keeps lines whose
    // material is not in WZ_WZXX00. An uncounted line stores the book quantity and a difference of
    // 0.
    if (!lines.isEmpty()) {
        // A line nobody counted keeps the book quantity the snapshot started it at.
        db.exec(
            u"insert into WZ_PDMX00 (PDID00, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00, WZDW00,"
            " DJ0000, ZMS000, ZMJE00, SWS000, SWJE00, YKS000, YKJE00, HGH000, BZ0000, PH0000,"
            " XZZD01, XZZD02, XZZD03, XZZD04, DJ0001, ZMJE01, SWJE01, YKJE01)"
            " select ?, u.wzid::bigint, nullif(u.mc, ''), nullif(trim(u.sx), ''), nullif(trim(u.gg), ''),"
            "        nullif(u.xh, ''), nullif(trim(u.dw), ''), nullif(u.dj, '')::numeric, c.book,"
            "        nullif(u.zmje, '')::numeric, c.counted, nullif(u.swje, '')::numeric,"
            "        c.counted - c.book, nullif(u.ykje, '')::numeric, nullif(u.hgh, ''),"
            "        nullif(u.bz, ''), nullif(u.ph, ''), nullif(u.z1, ''), nullif(u.z2, ''),"
            "        nullif(u.z3, ''), nullif(u.z4, ''), nullif(u.dj1, '')::numeric,"
            "        nullif(u.zmje1, '')::numeric, nullif(u.swje1, '')::numeric,"
            "        nullif(u.ykje1, '')::numeric"
            "   from unnest(?::text[], ?::text[], ?::text[], ?::text[], ?::text[], ?::text[],"
            "               ?::text[], ?::text[], ?::text[], ?::text[], ?::text[], ?::text[],"
            "               ?::text[], ?::text[], ?::text[], ?::text[], ?::text[], ?::text[],"
            "               ?::text[], ?::text[], ?::text[], ?::text[], ?::text[])"
            "        with ordinality as u(wzid, mc, sx, gg, xh, dw, dj, zms, zmje, cnt, swje, ykje,"
            "                             hgh, bz, ph, z1, z2, z3, z4, dj1, zmje1, swje1, ykje1, n)"
            "   left join WZ_WZXX00 x on x.WZID00 = u.wzid::bigint"
            "  cross join lateral (select coalesce(nullif(u.zms, '')::numeric, 0) as book,"
            "                             case when nullif(u.cnt, '') is null"
            "                                  then coalesce(nullif(u.zms, '')::numeric, 0)"
            "                                  else u.cnt::numeric"
            "                                       * coalesce(nullif(x.BZBHSL, 0), 1) end as counted) c"
            "  order by u.n"_s,
            {id,
             column(lines, [](const CountLine &l) { return QString::number(l.wzid); }),
             column(lines, [](const CountLine &l) { return l.WZMC00; }),
             column(lines, [](const CountLine &l) { return l.WZSXMC; }),
             column(lines, [](const CountLine &l) { return l.WZGG00; }),
             column(lines, [](const CountLine &l) { return l.WZXH00; }),
             column(lines, [](const CountLine &l) { return l.WZDW00; }),
             column(lines, [](const CountLine &l) { return l.DJ0000; }),
             column(lines, [](const CountLine &l) { return l.ZMS000; }),
             column(lines, [](const CountLine &l) { return l.ZMJE00; }),
             column(lines, typedCount),
             column(lines, [](const CountLine &l) { return l.SWJE00; }),
             column(lines, [](const CountLine &l) { return l.YKJE00; }),
             column(lines, [](const CountLine &l) { return l.HGH000; }),
             column(lines, [](const CountLine &l) { return l.BZ0000.trimmed(); }),
             column(lines, [](const CountLine &l) { return l.PH0000; }),
             column(lines, [](const CountLine &l) { return l.XZZD01; }),
             column(lines, [](const CountLine &l) { return l.XZZD02; }),
             column(lines, [](const CountLine &l) { return l.XZZD03; }),
             column(lines, [](const CountLine &l) { return l.XZZD04; }),
             column(lines, [](const CountLine &l) { return l.DJ0001; }),
             column(lines, [](const CountLine &l) { return l.ZMJE01; }),
             column(lines, [](const CountLine &l) { return l.SWJE01; }),
             column(lines, [](const CountLine &l) { return l.YKJE01; })});
    }
    work.commit();
    return id;
}

QString CountedAmountsSet()
{
    // This fragment goes into an update whose target is named m and whose source u has the columns
    // typed, swje, ykje, swje1, ykje1 and bz. Amounts of lines without a typed count keep their
    // stored values, while the reason is overwritten in any case, with null when it is empty.
    return u"        SWJE00 = case when u.typed then u.swje else m.SWJE00 end,"
           "        YKJE00 = case when u.typed then u.ykje else m.YKJE00 end,"
           "        SWJE01 = case when u.typed then u.swje1 else m.SWJE01 end,"
           "        YKJE01 = case when u.typed then u.ykje1 else m.YKJE01 end,"
           "        BZ0000 = u.bz"_s;
}

QVariantList CountedAmountColumns(const QList<CountLine> &lines)
{
    // The order must match swje, ykje, swje1, ykje1, bz in the statement that binds these arrays.
    // Swapped entries would still run, as they are all text arrays, and put amounts in the wrong
    // columns.
    return {column(lines, [](const CountLine &l) { return l.SWJE00; }),
            column(lines, [](const CountLine &l) { return l.YKJE00; }),
            column(lines, [](const CountLine &l) { return l.SWJE01; }),
            column(lines, [](const CountLine &l) { return l.YKJE01; }),
            column(lines, [](const CountLine &l) { return l.BZ0000.trimmed(); })};
}

bool SaveCountSheet(SqlSession &db, qint64 sheetId, qint64 storeroom, const QList<CountLine> &lines)
{
    Transaction work(db);
    // The lock comes before the first write, so the sheet cannot be confirmed or deleted between
    // this check and the commit. False means that nothing was written.
    if (!lockOpenSheet(db, sheetId, storeroom))
        return false;
    if (!lines.isEmpty()) {
        // Lines whose count was typed get the new quantity and amounts; the reason of
        // every line is written as it stands.
        const QString units = u"u.packages * coalesce((select nullif(x.BZBHSL, 0) from WZ_WZXX00 x"
                              " where x.WZID00 = m.WZID00), 1)"_s;
        // A line counts as typed when its cnt text is not empty, which is why typedCount sends "0"
        // for a blanked count. The difference is worked out against the ZMS000 stored with the
        // sheet, not against current stock: 5 packages of 12 against a stored 70 give 60 and -10.
        // The condition on PDID00 keeps a line id of another sheet from being updated. Rows are
        // updated but not added, so a line without a detail row is passed over.
        db.exec(
            u"update WZ_PDMX00 m"
            "    set SWS000 = case when u.typed then "_s
                + units
                + u" else m.SWS000 end,"
                  "        YKS000 = case when u.typed then "_s
                + units
                + u" - coalesce(m.ZMS000, 0)"
                  "                      else m.YKS000 end,"_s
                + CountedAmountsSet()
                + u"   from (select id::bigint as id, nullif(cnt, '') is not null as typed,"
                  "                nullif(cnt, '')::numeric as packages,"
                  "                nullif(swje, '')::numeric as swje, nullif(ykje, '')::numeric as "
                  "ykje,"
                  "                nullif(swje1, '')::numeric as swje1,"
                  "                nullif(ykje1, '')::numeric as ykje1, nullif(bz, '') as bz"
                  "           from unnest(?::text[], ?::text[], ?::text[], ?::text[], ?::text[],"
                  "                       ?::text[], ?::text[])"
                  "                as v(id, cnt, swje, ykje, swje1, ykje1, bz)) u"
                  "  where m.PDID00 = ? and m.PDMXID = u.id"_s,
            QVariantList {
                column(lines, [](const CountLine &l) { return QString::number(l.lineId); }),
                column(lines, typedCount)}
                + CountedAmountColumns(lines) + QVariantList {sheetId});
    }
    work.commit();
    return true;
}

bool DeleteCountSheet(SqlSession &db, qint64 sheetId, qint64 storeroom)
{
    Transaction work(db);
    // A confirmed sheet no longer matches the lock query, so it cannot be deleted here.
    if (!lockOpenSheet(db, sheetId, storeroom))
        return false;
    db.exec(u"delete from WZ_PD0000 where PDID00 = ?"_s, {sheetId});
    work.commit();
    return true;
}

bool ConfirmCountSheet(SqlSession &db, qint64 sheetId, qint64 storeroom, qint64 userId,
                       const QString &remark)
{
    Transaction work(db);
    if (!lockOpenSheet(db, sheetId, storeroom))
        return false;
    // Setting PDBZ00 to '1' closes the sheet: from then on lockOpenSheet finds nothing, and
    // saving, deleting or confirming it again returns false. The total is summed from the stored
    // lines, so counts still unsaved in a window are not in it. Lines without an amount are
    // skipped: -5.00, null and 2.50 give -2.50, and a sheet without lines gives 0. The sheet id is
    // bound twice, first for the sum and then for the header.
    db.exec(u"update WZ_PD0000"
            "    set PDBZ00 = '1', QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
            "        QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS'), QRRBH0 = ?,"
            "        YKJE00 = (select coalesce(sum(YKJE00), 0) from WZ_PDMX00 where PDID00 = ?),"
            "        BZ0000 = nullif(?, '')"
            "  where PDID00 = ?"_s,
            {userId, sheetId, remark.trimmed(), sheetId});
    work.commit();
    return true;
}

bool IsStocktaking(SqlSession &db, qint64 storeroom)
{
    // This reads without a lock, so the state may change right after; SwitchStocktake checks it
    // again under a lock.
    return db.scalar(u"select count(*) from BM_BMBM00 where BMBH00 = ? and FYBZ00 = '3'"_s,
                     {storeroom})
               .toLongLong()
        > 0;
}

StocktakeSwitch SwitchStocktake(SqlSession &db, qint64 storeroom, bool start)
{
    Transaction work(db);
    // Locking the department row makes two users who switch at once take turns. The second then
    // sees the state the first left and gets AlreadyStarted or AlreadyEnded instead of setting it
    // again.
    QSqlQuery q = db.exec(u"select coalesce(FYBZ00, '0') from BM_BMBM00 where BMBH00 = ?"
                          " for update"_s,
                          {storeroom});
    const bool counting = q.next() && q.value(0).toString() == u"3"_s;
    if (start && counting)
        return StocktakeSwitch::AlreadyStarted;
    if (!start && !counting)
        return StocktakeSwitch::AlreadyEnded;
    // Ending is refused while a total stocktake (PDLX00 '1') of this storeroom is still open. Open
    // ordinary sheets do not hold it up. Starting skips this check.
    if (!start
        && db.scalar(u"select count(*) from WZ_PD0000 where PDBMBH = ? and PDBZ00 = '0'"
                     " and coalesce(PDLX00, '0') = '1'"_s,
                     {storeroom})
                   .toLongLong()
            > 0)
        return StocktakeSwitch::OpenTotalStocktake;
    // Ending writes '0' whatever the flag held before the stocktake started, as the earlier value
    // is not kept.
    db.exec(u"update BM_BMBM00 set FYBZ00 = ? where BMBH00 = ?"_s,
            {start ? u"3"_s : u"0"_s, storeroom});
    work.commit();
    return start ? StocktakeSwitch::Started : StocktakeSwitch::Ended;
}

QString StocktakeSwitchMessage(StocktakeSwitch outcome)
{
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // here when an outcome is added. The empty text after the switch is for a value outside the
    // listed ones.
    switch (outcome) {
    case StocktakeSwitch::Started:
    case StocktakeSwitch::Ended:
        return u"设置成功！"_s;
    case StocktakeSwitch::AlreadyStarted:
        return u"库房已由其他用户设为盘点状态！"_s;
    case StocktakeSwitch::AlreadyEnded:
        return u"库房的盘点状态已由其他用户结束！"_s;
    case StocktakeSwitch::OpenTotalStocktake:
        return u"物资总量盘点尚未审核，不能结束盘点状态！"_s;
    }
    return {};
}
