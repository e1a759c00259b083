/*
 * Carries a total stocktake through the database, from the check for stock over start, count entry
 * and saving to audit, deletion or cancelling. Two records have to agree: the storeroom's state in
 * BM_BMBM00 and the open sheet in WZ_PD0000, so the functions that change them do it in one
 * transaction. Each of these either guards its first update or locks the rows it relies on, and a
 * return before the commit leaves nothing written. The reading functions take no locks, so what
 * they report may have changed by the time a writer runs, and the writers test it again.
 */
#include "stocktake/TotalStocktake.h"

#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "stocktake/CountSheets.h"

#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A null field gives an empty string. The text is not trimmed here, unlike the header values.
QString text(const QSqlQuery &q, const char *field)
{
    return q.value(QString::fromLatin1(field)).toString();
}

// The lines' values column by column, as a text array to bind ("" is stored as null).
template<class F> QString column(const QList<CountLine> &lines, F value)
{
    // Each array keeps the order of the lines, so element i of one column belongs to the same line
    // as element i of the others. SaveTotalStocktake depends on this when unnest puts the rows
    // together again.
    QStringList values;
    values.reserve(lines.size());
    for (const CountLine &l : lines)
        values << value(l);
    return textArrayLiteral(values);
}

// The sheet, locked, when it is the storeroom's open total stocktake.
bool lockOpenTotal(SqlSession &db, qint64 sheetId, qint64 storeroom)
{
    // The row lock lasts until the transaction ends, so the caller must have opened one before. If
    // another session is just auditing or deleting the sheet, this waits and then tests the
    // conditions on the new row, so a sheet closed meanwhile is not found.
    QSqlQuery q = db.exec(u"select 1 from WZ_PD0000 where PDID00 = ? and PDBMBH = ?"
                          " and PDBZ00 = '0' and PDLX00 = '1' for update"_s,
                          {sheetId, storeroom});
    return q.next();
}

// Holds one placeholder, the storeroom, which must therefore be bound first. Further conditions
// can be appended with "and", as ReadTotalSheet does. A sheet without a kind counts as '0' and is
// left out.
const QString kOpenTotal = u" where PDBZ00 = '0' and coalesce(PDLX00, '0') = '1' and PDBMBH = ?"_s;

// Reads by position: the select lists of ReadOpenTotalSheet and ReadTotalSheet must keep the order
// id, number, date and the three scope names. Without a row the id stays 0.
TotalSheetHeader header(QSqlQuery &q)
{
    TotalSheetHeader h;
    if (!q.next())
        return h;
    h.id = q.value(0).toLongLong();
    h.number = q.value(1).toString().trimmed();
    h.date = q.value(2).toString().trimmed();
    h.level1 = q.value(3).toString().trimmed();
    h.level2 = q.value(4).toString().trimmed();
    h.level3 = q.value(5).toString().trimmed();
    return h;
}

} // namespace

QString StocktakeState(SqlSession &db, qint64 storeroom)
{
    // A state of blanks is trimmed to '', made null by nullif and then '0', so it reads the same
    // as a null.
    QSqlQuery q = db.select(u"select coalesce(nullif(trim(FYBZ00), ''), '0') from BM_BMBM00"
                            " where BMBH00 = ?"_s,
                            {storeroom});
    return q.next() ? q.value(0).toString() : QString();
}

// Levels "01", "0102" and "03" give "010203". With the second level empty the third is ignored, so
// "01", "" and "03" give "01". Without a first level the prefix is empty whatever the others hold.
QString StocktakeScopePrefix(const QString &level1, const QString &level2, const QString &level3)
{
    if (level1.trimmed().isEmpty())
        return {};
    QString prefix = level2.trimmed().isEmpty() ? level1.trimmed() : level2.trimmed();
    if (!level2.trimmed().isEmpty())
        prefix += level3.trimmed();
    return prefix;
}

// Uses the view and conditions of the insert in StartTotalStocktake, so both see the same scope;
// keep them alike. It locks nothing, and the stock may be gone when the stocktake starts.
bool HasStockToCount(SqlSession &db, qint64 storeroom, const QString &prefix)
{
    return db
        .select(SqlSession::customPlans(
                    u"select 1 from VW_WZ_ZLPD00 where KCBMBH = ? and WZDMBM like ? limit 1"_s),
                {storeroom, likePrefixPattern(prefix)})
        .next();
}

TotalStartResult StartTotalStocktake(SqlSession &db, qint64 storeroom, qint64 userId,
                                     const QString &prefix, const QString &level1Name,
                                     const QString &level2Name, const QString &level3Name)
{
    Transaction work(db);
    // The outcome begins as NothingToCount, which is what the return after an insert without lines
    // reports.
    TotalStartResult r;
    // The test and the change of the state are one statement. Of two workstations starting
    // together, the second waits for the first one's row lock, then finds '3' and updates no row.
    QSqlQuery set = db.exec(u"update BM_BMBM00 set FYBZ00 = '3' where BMBH00 = ?"
                            " and coalesce(FYBZ00, '0') not in ('3', '5')"_s,
                            {storeroom});
    if (set.numRowsAffected() != 1) {
        // Another workstation started (or a price adjustment runs): its state holds.
        r.outcome = StocktakeState(db, storeroom) == u"5"_s ? TotalStart::PriceAdjusting
                                                            : TotalStart::AlreadyCounting;
        return r;
    }
    // Drawn beforehand because header and lines both need it. A start that is rolled back leaves a
    // gap in the sequence.
    const qint64 id = db.scalar(u"select nextval('SQ_WZ_PD0000_PDID00')"_s).toLongLong();
    db.exec(u"insert into WZ_PD0000 (PDID00, PDBMBH, PDRQ00, PDSJ00, PDRBH0, WZSXMC, YJFLMC,"
            " WZLBMC, PDLX00)"
            " values (?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
            " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, ?, ?, ?, '1')"_s,
            {id, storeroom, userId, level1Name, level2Name, level3Name});
    // Freezes the book quantities, prices and amounts at the start, with counts and differences at
    // 0. A missing ZHL000 becomes 1, and two texts are cut to 50 and 5 characters. PDMXID is left
    // to the database; inserting in order of item code matters because ReadTotalLines sorts by
    // that id.
    QSqlQuery lines = db.exec(
        SqlSession::customPlans(
            u"insert into WZ_PDMX00 (PDID00, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00, WZDW00,"
            " DJ0000, ZMS000, ZMJE00, DJ0001, ZMJE01, SWS000, SWJE00, YKS000, YKJE00, SWJE01,"
            " YKJE01, ZHL000, ZMJLSL, HGH000, XZZD01, XZZD02, XZZD03, XZZD04)"
            " select ?, v.WZID00, left(v.WZMC00, 50), v.WZSXMC, v.GG0000, v.WZXH00, v.BZDW00,"
            "        v.BZDJ00, v.BZKCSL, v.KCZJE0, v.BZLSDJ, v.LSKCJE, 0, 0, 0, 0, 0, 0,"
            "        coalesce(v.ZHL000, 1), v.KCZSL0, left(v.HGH000, 5), v.XZZD01, v.XZZD02,"
            "        v.XZZD03, v.XZZD04"
            "   from VW_WZ_ZLPD00 v"
            "  where v.KCBMBH = ? and v.WZDMBM like ?"
            "  order by v.WZDMBM, v.WZID00"_s),
        {id, storeroom, likePrefixPattern(prefix)});
    if (lines.numRowsAffected() <= 0)
        return r; // the stock went while we looked: nothing stays written
    work.commit();
    r.outcome = TotalStart::Started;
    r.sheetId = id;
    return r;
}

// Should several sheets be open, the one with the lowest id is taken.
TotalSheetHeader ReadOpenTotalSheet(SqlSession &db, qint64 storeroom)
{
    QSqlQuery q = db.select(u"select PDID00, PDDH00, PDRQ00, WZSXMC, YJFLMC, WZLBMC"
                            "  from VW_WZ_PD0000"_s
                                + kOpenTotal + u" order by PDID00 limit 1"_s,
                            {storeroom});
    return header(q);
}

QList<QPair<qint64, QString>> OpenTotalSheets(SqlSession &db, qint64 storeroom)
{
    QSqlQuery q = db.select(u"select PDID00, PDDH00 from VW_WZ_PD0000"_s + kOpenTotal
                                + u" order by PDID00"_s,
                            {storeroom});
    QList<QPair<qint64, QString>> sheets;
    while (q.next())
        sheets.append({q.value(0).toLongLong(), q.value(1).toString().trimmed()});
    return sheets;
}

// Tests again that the sheet is open and belongs to the storeroom, so an id from an older list
// yields id 0 once the sheet is closed.
TotalSheetHeader ReadTotalSheet(SqlSession &db, qint64 sheetId, qint64 storeroom)
{
    QSqlQuery q = db.select(u"select PDID00, PDDH00, PDRQ00, WZSXMC, YJFLMC, WZLBMC"
                            "  from VW_WZ_PD0000"_s
                                + kOpenTotal + u" and PDID00 = ?"_s,
                            {storeroom, sheetId});
    return header(q);
}

QList<CountLine> ReadTotalLines(SqlSession &db, qint64 sheetId, bool skipZero)
{
    // With the flag bound as 0 the first test holds for each line. With 1, a line with book
    // quantity 0 and count 3 stays, while one with 0 or null in both is dropped.
    QSqlQuery q = db.select(u"select * from VW_WZ_ZLPDMX where PDID00 = ?"
                            " and (? = 0 or coalesce(ZMS000, 0) <> 0 or coalesce(SWS000, 0) <> 0)"
                            " order by PDMXID"_s,
                            {sheetId, skipZero ? 1 : 0});
    QList<CountLine> lines;
    while (q.next()) {
        CountLine l;
        // The key by which SaveTotalStocktake finds the line again.
        l.lineId = q.value(u"PDMXID"_s).toLongLong();
        l.wzid = q.value(u"WZID00"_s).toLongLong();
        l.WZMC00 = text(q, "WZMC00");
        l.WZSXMC = text(q, "WZSXMC");
        l.WZGG00 = text(q, "WZGG00");
        l.WZXH00 = text(q, "WZXH00");
        l.WZDW00 = text(q, "WZDW00");
        l.BZDW00 = text(q, "BZDW00");
        l.GGXH00 = text(q, "GGXH00");
        l.WZDMBM = text(q, "WZDMBM");
        l.PYSM00 = text(q, "PYSM00");
        l.WBSM00 = text(q, "WBSM00");
        l.HGH000 = text(q, "HGH000");
        l.XZZD01 = text(q, "XZZD01");
        l.XZZD02 = text(q, "XZZD02");
        l.XZZD03 = text(q, "XZZD03");
        l.XZZD04 = text(q, "XZZD04");
        l.BZ0000 = text(q, "BZ0000");
        // The lines hold packages: the package columns of the count entry are the stored
        // ones themselves.
        l.DJ0000 = l.packagePrice = text(q, "DJ0000");
        l.DJ0001 = l.packageRetail = text(q, "DJ0001");
        l.ZMS000 = l.bookPackages = text(q, "ZMS000");
        l.ZMJE00 = text(q, "ZMJE00");
        l.ZMJE01 = text(q, "ZMJE01");
        l.counted = text(q, "SWS000");
        l.differencePackages = text(q, "YKS000");
        l.SWJE00 = text(q, "SWJE00");
        l.YKJE00 = text(q, "YKJE00");
        l.SWJE01 = text(q, "SWJE01");
        l.YKJE01 = text(q, "YKJE01");
        lines << l;
    }
    return lines;
}

bool SaveTotalStocktake(SqlSession &db, qint64 sheetId, qint64 storeroom,
                        const QList<CountLine> &lines)
{
    Transaction work(db);
    if (!lockOpenTotal(db, sheetId, storeroom))
        return false;
    // Without lines nothing is updated, but the result is still true, as the sheet was found open.
    if (!lines.isEmpty()) {
        // An unedited count becomes "", which the statement turns to null and so keeps the stored
        // count. An edited count left blank becomes "0", and " 12 " becomes "12".
        auto typed = [](const CountLine &l) {
            return !l.countEdited ? QString() : l.counted.trimmed().isEmpty() ? u"0"_s : l.counted.trimmed();
        };
        // The parameters go by position: line id, count and difference, then the five arrays of
        // CountedAmountColumns for swje, ykje, swje1, ykje1 and bz, and last the sheet. A change
        // to either list must be made in both. The sheet condition keeps a line id of another
        // sheet from being written.
        db.exec(
            u"update WZ_PDMX00 m"
            "    set SWS000 = case when u.typed then u.cnt else m.SWS000 end,"
            "        YKS000 = case when u.typed then u.yks else m.YKS000 end,"_s
                + CountedAmountsSet()
                + u"   from (select id::bigint as id, nullif(cnt, '') is not null as typed,"
                  "                nullif(cnt, '')::numeric as cnt, coalesce(nullif(yks, "
                  "'')::numeric, 0) as yks,"
                  "                nullif(swje, '')::numeric as swje, nullif(ykje, '')::numeric as "
                  "ykje,"
                  "                nullif(swje1, '')::numeric as swje1,"
                  "                nullif(ykje1, '')::numeric as ykje1, left(nullif(bz, ''), 30) "
                  "as bz"
                  "           from unnest(?::text[], ?::text[], ?::text[], ?::text[], ?::text[],"
                  "                       ?::text[], ?::text[], ?::text[])"
                  "                as v(id, cnt, yks, swje, ykje, swje1, ykje1, bz)) u"
                  "  where m.PDID00 = ? and m.PDMXID = u.id"_s,
            QVariantList {
                column(lines, [](const CountLine &l) { return QString::number(l.lineId); }),
                column(lines, typed),
                column(lines, [](const CountLine &l) { return l.differencePackages; })}
                + CountedAmountColumns(lines) + QVariantList {sheetId});
    }
    work.commit();
    return true;
}

bool DeleteTotalStocktake(SqlSession &db, qint64 sheetId, qint64 storeroom)
{
    Transaction work(db);
    // The lock comes first, so an audited sheet is refused and the state is left as it is.
    if (!lockOpenTotal(db, sheetId, storeroom))
        return false;
    db.exec(u"delete from WZ_PD0000 where PDID00 = ?"_s, {sheetId});
    // In the same transaction as the delete, so the storeroom is not left in the stocktaking state
    // without its sheet.
    db.exec(u"update BM_BMBM00 set FYBZ00 = '0' where BMBH00 = ?"_s, {storeroom});
    work.commit();
    return true;
}

// Takes open sheets of whatever kind, since it does not test PDLX00. The ids are collected outside
// a subselect because PostgreSQL does not allow "for update" beside an aggregate. Open sheets 7
// and 9 give '{7,9}', and none gives '{}', which matches no row in the deletes.
CancelOutcome CancelStocktake(SqlSession &db, qint64 storeroom)
{
    Transaction work(db);
    // In the order the audit and the price adjustment confirmation take them too: the
    // open sheets, then the open adjustments, each in id order, then the storeroom's row.
    // What is deleted is what was locked.
    const QVariant sheets = db.scalar(
        u"select coalesce(array_agg(PDID00 order by PDID00), '{}') from (select PDID00"
        " from WZ_PD0000 where PDBZ00 = '0' and PDBMBH = ? order by PDID00 for update) s"_s,
        {storeroom});
    const QVariant adjustments = db.scalar(
        u"select coalesce(array_agg(TJLSH0 order by TJLSH0), '{}') from (select TJLSH0"
        " from WZ_PCTJ00 where ZT0000 = '0' and KCBMBH = ? order by TJLSH0 for update) s"_s,
        {storeroom});
    // The state is tested last to keep the lock order above. When it is neither '3' nor '5', the
    // return gives up the locks and deletes nothing, even if open sheets or drafts were found.
    QSqlQuery q = db.exec(u"select 1 from BM_BMBM00 where BMBH00 = ? and FYBZ00 in ('3', '5')"
                          " for update"_s,
                          {storeroom});
    if (!q.next())
        return CancelOutcome::NotCounting;
    db.exec(u"update BM_BMBM00 set FYBZ00 = '0' where BMBH00 = ?"_s, {storeroom});
    db.exec(u"delete from WZ_PD0000 where PDID00 = any(?::bigint[])"_s, {sheets});
    // The lines of the adjustments are deleted before their headers, so none is left without one.
    db.exec(u"delete from WZ_PCTJMX where TJLSH0 = any(?::bigint[])"_s, {adjustments});
    db.exec(u"delete from WZ_PCTJ00 where TJLSH0 = any(?::bigint[])"_s, {adjustments});
    work.commit();
    return CancelOutcome::Cancelled;
}

void AuditTotalStocktake(SqlSession &db, qint64 sheetId, qint64 userId, const QString &remark)
{
    Transaction work(db);
    // Only an open sheet takes the remark: one audited meanwhile is refused below.
    db.exec(u"update WZ_PD0000 set BZ0000 = left(?, 100) where PDID00 = ? and PDBZ00 = '0'"_s,
            {remark.trimmed(), sheetId});
    // A refusal is raised by the database as an error and leaves the function before the commit,
    // so the remark stored above is undone with it.
    db.exec(u"select SP_WZ_ZLPDSH(?, ?)"_s, {QString::number(sheetId), QString::number(userId)});
    // The gain and loss documents draw their numbers at this commit.
    work.commitReleasingLocks();
}
