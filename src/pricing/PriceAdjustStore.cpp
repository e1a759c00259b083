/*
 * Reads and writes price adjustments: a header row in WZ_PCTJ00 and its lines in WZ_PCTJMX, joined
 * by TJLSH0. ZT0000 on the header is '0' while the adjustment is open and '1' once confirmed, and
 * saving over or deleting one requires it to be open and in the given storeroom. Save, delete and
 * confirm each run in one transaction and turn a DbError into their result. The read functions
 * have no catch, so an error there reaches the caller.
 */
#include "pricing/PriceAdjustStore.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// The adjustment is no longer open: nothing of the save or delete stays.
struct ChangedElsewhere
{
};

// Blank text becomes NULL because PostgreSQL cannot cast an empty string to numeric or bigint.
QVariant textOrNull(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The new package price x and the units per package z are bound last, in the subselect, because
// the row uses them several times: with x = 120 and z = 10, XBZDJ0 is 120 and both XCKPFJ and
// XCGJ00 are 12. The other values are bound in the order of the column list. z must not be 0,
// which ValidatePriceAdjustLines checks. The remark is cut to 200 characters.
void insertLine(SqlSession &db, qint64 id, const PriceAdjustLine &l)
{
    db.exec(u"insert into WZ_PCTJMX (TJLSH0, KCID00, PH0000, WZID00, WZMC00, GG0000, KCSL00,"
            " BZKCSL, ZHL000, TJDW00, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, XBZDJ0, XCKLSJ, XCKPFJ,"
            " XCGJ00, WZJCL0, BZ0000)"
            " select ?, ?::bigint, ?, ?::bigint, ?, ?, ?::numeric, ?::numeric, p.z, ?,"
            " ?::numeric, ?::numeric, ?::numeric, ?::numeric, p.x, ?::numeric, p.x / p.z,"
            " p.x / p.z, ?::numeric, left(?, 200)"
            " from (select ?::numeric as x, ?::numeric as z) p"_s,
            {id, l.KCID00.trimmed(), textOrNull(l.PH0000), textOrNull(l.WZID00),
             textOrNull(l.WZMC00), textOrNull(l.GG0000), textOrNull(l.KCSL00),
             textOrNull(l.BZKCSL), textOrNull(l.BZDW00), textOrNull(l.BZDJ00),
             textOrNull(l.CGJ000), textOrNull(l.CKPFJ0), textOrNull(l.CKLSJ0),
             textOrNull(l.XCKLSJ), textOrNull(l.XWZJCL), textOrNull(l.BZ0000),
             textOrNull(l.XBZDJ0), textOrNull(l.BZBHSL)});
}

} // namespace

QString PriceAdjustChangedMessage()
{
    return u"单据已被其他用户修改，请刷新后重试！"_s;
}

PriceAdjustSaveResult SavePriceAdjustment(TfrmDB &dm, const PriceAdjustSaveInput &input)
{
    SqlSession &db = dm.dbHis();
    PriceAdjustSaveResult result;
    try {
        Transaction tx(db);
        qint64 id = 0;
        if (!input.modify) {
            // The id comes from the sequence before the insert because the lines need it as well
            // as the header.
            id = db.scalar(u"select nextval('SQ_WZ_PCTJ00_TJLSH0')"_s).toLongLong();
            // With perStoreroomNumbers "Y" each storeroom has a number series of its own,
            // WZ_PCTJ00_12 for storeroom 12; otherwise they share WZ_PCTJ00.
            const QString series = input.perStoreroomNumbers.trimmed() == u"Y"_s
                                       ? u"WZ_PCTJ00_"_s + QString::number(input.store)
                                       : u"WZ_PCTJ00"_s;
            result.number = dm.getDocumentNumber(series, u"1"_s);
            db.exec(u"insert into WZ_PCTJ00 (TJLSH0, TJDH00, KCBMBH, DJRQ00, DJSJ00, DJR000,"
                    " ZT0000) values (?, ?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
                    " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, '0')"_s,
                    {id, result.number, input.store, input.user});
        } else {
            bool ok = false;
            id = input.id.trimmed().toLongLong(&ok);
            // An id that is blank or not a number cannot name an open adjustment, so it is
            // reported like one that has gone.
            if (!ok)
                throw ChangedElsewhere {};
            // The update is test and lock in one. It returns no row if the adjustment was
            // confirmed, deleted or belongs to another storeroom; if it does return one, the
            // header stays locked until the transaction ends, so a confirmation or deletion of it
            // has to wait. The existing document number comes back with it.
            QSqlQuery q = db.exec(u"update WZ_PCTJ00 set KCBMBH = ?,"
                                  " DJRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
                                  " DJSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS'), DJR000 = ?"
                                  " where TJLSH0 = ? and ZT0000 = '0' and KCBMBH = ?"
                                  " returning TJDH00"_s,
                                  {input.store, input.user, id, input.store});
            if (!q.next())
                throw ChangedElsewhere {};
            result.number = q.value(0).toString().trimmed();
            // The old lines are replaced as a whole, so they must go before the loop below inserts
            // the new ones under the same id.
            db.exec(u"delete from WZ_PCTJMX where TJLSH0 = ?"_s, {id});
        }
        for (const PriceAdjustLine &line : input.lines)
            insertLine(db, id, line);
        tx.commit();
        // Id and outcome are filled in after the commit, so a failed commit cannot report Saved.
        result.id = QString::number(id);
        result.outcome = PriceAdjustSaveResult::Outcome::Saved;
    } catch (const ChangedElsewhere &) {
        result = {};
        result.outcome = PriceAdjustSaveResult::Outcome::ChangedElsewhere;
        result.errorText = PriceAdjustChangedMessage();
    } catch (const DbError &e) {
        // Clears a document number already fetched, which must not be shown for a save that did
        // not happen. The outcome stays at the struct's default.
        result = {};
        result.errorText = e.serverTextOrMessage();
    }
    return result;
}

PriceAdjustDeleteOutcome DeletePriceAdjustment(SqlSession &db, qint64 id, qint64 store,
                                               QString *error)
{
    try {
        Transaction tx(db);
        // "for update" holds the header row, so its state cannot change between this test and the
        // deletes below.
        QSqlQuery q = db.exec(u"select 1 from WZ_PCTJ00 where TJLSH0 = ? and ZT0000 = '0'"
                              " and KCBMBH = ? for update"_s,
                              {id, store});
        if (!q.next())
            return PriceAdjustDeleteOutcome::ChangedElsewhere;
        // Lines go before their header, so that no line is left pointing at a header already gone.
        db.exec(u"delete from WZ_PCTJMX where TJLSH0 = ?"_s, {id});
        db.exec(u"delete from WZ_PCTJ00 where TJLSH0 = ? and ZT0000 = '0'"_s, {id});
        tx.commit();
        return PriceAdjustDeleteOutcome::Deleted;
    } catch (const DbError &e) {
        if (error)
            *error = e.serverTextOrMessage();
        return PriceAdjustDeleteOutcome::Failed;
    }
}

// False covers both an open adjustment and an id that does not exist.
bool IsPriceAdjustConfirmed(SqlSession &db, qint64 id)
{
    QSqlQuery q = db.select(u"select 1 from WZ_PCTJ00 where TJLSH0 = ? and ZT0000 = '1'"_s,
                            {id});
    return q.next();
}

// Confirms all the given adjustments or none: if the third is refused, the first two are rolled
// back with it, and refusedId names the one that stopped the run.
PriceAdjustConfirmResult ConfirmPriceAdjustments(SqlSession &db, const QList<qint64> &ids,
                                                 qint64 user, qint64 store)
{
    PriceAdjustConfirmResult result;
    try {
        Transaction tx(db);
        // Every adjustment's header, the items of all of them in one pass and their
        // batches before the first is applied: one adjustment after the other, their
        // item locks would be taken in as many passes.
        QStringList all;
        for (const qint64 id : ids)
            all << QString::number(id);
        // The ids travel as one PostgreSQL array literal, such as {5,8}. They are numbers, so the
        // text needs no quoting.
        db.exec(u"select wz_pctj_lock(?::bigint[], ?)"_s,
                {QString(u'{' + all.join(u',') + u'}'), store});
        for (const qint64 id : ids) {
            QSqlQuery q = db.exec(u"select P_YHMSG0, P_SYSMSG from SP_WZ_PCTJQR(?, ?, ?)"_s,
                                  {id, user, store});
            q.next();
            // The procedure reports a refusal as text in its first column rather than as an error;
            // blank text lets the run go on. The second column is passed on as the detail.
            const QString message = q.value(0).toString().trimmed();
            if (!message.isEmpty()) {
                tx.rollback();
                result.outcome = PriceAdjustConfirmResult::Outcome::Refused;
                result.message = message;
                result.detail = q.value(1).toString();
                result.refusedId = id;
                return result;
            }
        }
        tx.commit();
        result.outcome = PriceAdjustConfirmResult::Outcome::Confirmed;
    } catch (const DbError &e) {
        result = {};
        result.message = e.serverTextOrMessage();
    }
    return result;
}

// Ascending id order matters: NavigateOpenAdjustments takes the last entry as the newest and steps
// by position.
QList<qint64> OpenPriceAdjustments(SqlSession &db, qint64 store)
{
    QList<qint64> ids;
    QSqlQuery q = db.select(u"select TJLSH0 from WZ_PCTJ00 where ZT0000 = '0' and KCBMBH = ?"
                            " order by TJLSH0"_s,
                            {store});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// Without an id, the lines of all the storeroom's open adjustments are returned, grouped by
// adjustment. The id is bound twice, for the null test and for the comparison, and the casts give
// PostgreSQL a type for a null parameter. A confirmed adjustment yields no lines.
std::vector<PriceAdjustLine> LoadOpenPriceAdjustLines(SqlSession &db, qint64 store,
                                                      std::optional<qint64> id)
{
    QSqlQuery q = db.select(
        u"select m.TJLSH0, m.KCID00, m.PH0000, m.WZID00, m.WZMC00, m.GG0000, m.KCSL00,"
        " m.BZKCSL, m.BZBHSL, m.BZDW00, m.BZDJ00, m.CGJ000, m.CKPFJ0, m.CKLSJ0, m.XBZDJ0,"
        " m.XCKLSJ, m.XWZJCL, m.BZ0000, m.WZXH00, m.GGXH00, m.WZSXMC, m.JLDW00, m.HGH000"
        " from VW_WZ_PCTJMX m join WZ_PCTJ00 h on h.TJLSH0 = m.TJLSH0"
        " where h.ZT0000 = '0' and h.KCBMBH = ? and (?::bigint is null or h.TJLSH0 = ?::bigint)"
        " order by m.TJLSH0, m.KCID00"_s,
        {store, id ? QVariant(*id) : QVariant(), id ? QVariant(*id) : QVariant()});
    std::vector<PriceAdjustLine> lines;
    while (q.next()) {
        PriceAdjustLine l;
        int c = 0;
        // Columns are read by position, so this list must keep the order of the select above. A
        // field added to one has to be added at the same place in the other, or the values after
        // it shift.
        for (QString *field : {&l.TJLSH0, &l.KCID00, &l.PH0000, &l.WZID00, &l.WZMC00, &l.GG0000,
                               &l.KCSL00, &l.BZKCSL, &l.BZBHSL, &l.BZDW00, &l.BZDJ00, &l.CGJ000,
                               &l.CKPFJ0, &l.CKLSJ0, &l.XBZDJ0, &l.XCKLSJ, &l.XWZJCL, &l.BZ0000,
                               &l.WZXH00, &l.GGXH00, &l.WZSXMC, &l.JLDW00, &l.HGH000})
            *field = q.value(c++).toString();
        lines.push_back(l);
    }
    return lines;
}
