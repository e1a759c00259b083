/*
 * Reads the losses of a department and writes one loss, header and lines, in a single transaction.
 * LossSaver::save runs writeHeader first because the lines need its document id, then insertLine
 * per row, then commits. A problem found on the way is thrown, leaves the transaction uncommitted
 * and becomes an outcome of the result. kOwnLosses is shared by the header query, the newest-loss
 * query and the update, and its department placeholder comes last in each.
 */
#include "losses/LossStore.h"

#include "common/db/DbError.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/text/AmountRounding.h"
#include "documents/DocumentRows.h"
#include "documents/DocumentStatus.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

using namespace Qt::StringLiterals;

QString LossEditModeText(LossEditState state)
{
    switch (state) {
    case LossEditState::Add:
        return u"ADD"_s;
    case LossEditState::Modify:
        return u"MODIFY"_s;
    case LossEditState::Browse:
        break;
    }
    return u"BROWSE"_s;
}

namespace {

// The losses of a department, as a condition on WZ_RCK000 h.
const QString kOwnLosses = u" h.RCKLB0 = '2' and h.RCKLX0 = '27' and h.KFBMBH = ?"_s;

// An id or a count as the save stores it: its whole part, 0 for an empty text.
QVariant integerOrZero(const QString &value)
{
    long double v = 0.0L;
    // Truncates toward zero: 12.9 gives 12 and -3.7 gives -3. Text that ParseDecimal rejects falls
    // through to 0.
    if (ParseDecimal(value.trimmed(), &v))
        return qlonglong(std::truncl(v));
    return qlonglong(0);
}

} // namespace

// An id that is not a number gives no header, without asking the database. The department is part
// of the condition, so another department's document looks the same as one that does not exist.
std::optional<LossHeader> LoadLossHeader(SqlSession &db, const QString &docId, qint64 deptId)
{
    const auto id = numericId(docId);
    if (!id)
        return std::nullopt;
    QSqlQuery q = db.select(u"select h.* from VW_WZ_RCK000 h where h.RCKID0 = ? and"_s + kOwnLosses,
                            {*id, deptId});
    if (!q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    LossHeader h;
    h.RCKID0 = TrimmedFieldText(r, u"RCKID0"_s);
    h.RCKDH0 = TrimmedFieldText(r, u"RCKDH0"_s);
    h.KDRQ00 = TrimmedFieldText(r, u"KDRQ00"_s);
    h.BZ0000 = TrimmedFieldText(r, u"BZ0000"_s);
    h.FHBMBH = TrimmedFieldText(r, u"FHBMBH"_s);
    h.FHBMMC = TrimmedFieldText(r, u"FHBMMC"_s);
    h.SHBMBH = TrimmedFieldText(r, u"SHBMBH"_s);
    h.SHBMMC = TrimmedFieldText(r, u"SHBMMC"_s);
    h.ZTBZ00 = TrimmedFieldText(r, u"ZTBZ00"_s);
    return h;
}

// Filters by document id alone; the department is checked in LoadLossHeader, not here. Sorting by
// RCKMXH gives back the row order because insertLine draws those ids from a sequence one row after
// another.
std::vector<LossLine> LoadLossLines(SqlSession &db, const QString &docId)
{
    std::vector<LossLine> lines;
    const auto id = numericId(docId);
    if (!id)
        return lines;
    QSqlQuery q = db.select(u"select * from VW_WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s, {*id});
    while (q.next()) {
        const QSqlRecord r = q.record();
        LossLine line;
        for (int f = 0; f < kLossFieldCount; ++f)
            line.values[size_t(f)] = TrimmedFieldText(r, lossFieldName(LossField(f)));
        // The line's units per package are the stored ones.
        if (!TrimmedFieldText(r, u"ZHL000"_s).isEmpty())
            line[LossField::BZBHSL] = TrimmedFieldText(r, u"ZHL000"_s);
        lines.push_back(line);
    }
    return lines;
}

// Ids are compared, not dates: the highest id with status '1' wins.
std::optional<qint64> NewestOpenLoss(SqlSession &db, qint64 deptId)
{
    const QVariant id = db.scalar(u"select h.RCKID0 from WZ_RCK000 h where h.ZTBZ00 = '1' and"_s
                                      + kOwnLosses + u" order by h.RCKID0 desc limit 1"_s,
                                  {deptId});
    if (!id.isValid() || id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

// Holds references to the data module and its session, so both must outlive the saver.
LossSaver::LossSaver(TfrmDB &dataModule, qint64 userId, qint64 deptId, const QString &deptName)
    : m_dm(dataModule), m_db(dataModule.dbHis()), m_userId(userId), m_deptId(deptId),
      m_deptName(deptName)
{
}

LossSaveResult LossSaver::save(const LossDocumentInput &input)
{
    LossSaveResult result;
    try {
        Transaction transaction(m_db);
        result.docId = writeHeader(input);
        for (int row = 0; row < int(input.lines.size()); ++row)
            insertLine(result.docId, row, input.lines[size_t(row)]);
        if (input.state == LossEditState::Modify) {
            transaction.commit();
        } else {
            // A new loss is numbered by its commit, which lets the series go before its
            // write to disk.
            transaction.commitReleasingLocks();
            // The number exists once the commit is done, so it cannot be read earlier. A modified
            // loss returns with number empty.
            result.number = m_dm.committedNumber(result.docId.toLongLong());
        }
    } catch (const ChangedElsewhere &) {
        LossSaveResult changed;
        changed.outcome = LossSaveResult::Outcome::ChangedElsewhere;
        changed.docId = input.docId;
        return changed;
    } catch (const MissingMaterial &missing) {
        // Starts from a new result, since the first one already holds the id of a header that was
        // not committed.
        LossSaveResult failed;
        failed.outcome = LossSaveResult::Outcome::MissingMaterial;
        failed.row = missing.row;
        failed.errorText = missing.query;
        return failed;
    } catch (const DbError &e) {
        LossSaveResult failed;
        failed.outcome = LossSaveResult::Outcome::Failed;
        failed.errorText = e.serverTextOrMessage();
        return failed;
    }
    result.outcome = LossSaveResult::Outcome::Saved;
    return result;
}

QString LossSaver::writeHeader(const LossDocumentInput &input)
{
    const QVariant storeroom = integerOrZero(input.storeroomCode);
    if (input.state == LossEditState::Modify) {
        const auto id = numericId(input.docId);
        if (!id)
            throw ChangedElsewhere {};
        // Only while the loss is still entered and this department's; the update locks
        // it, so an audit elsewhere waits until this save is over.
        const QSqlQuery updated = m_db.exec(
            u"update WZ_RCK000 h set BZ0000 = ?, FHBMBH = ?, FHBMMC = ?"
            " where h.RCKID0 = ? and h.ZTBZ00 = '1' and"_s
                + kOwnLosses,
            {input.remark.trimmed(), storeroom, input.storeroomName.trimmed(), *id, m_deptId});
        // The where clause does the status and owner test, so a count other than 1 means the loss
        // was audited, voided, removed or belongs to another department.
        if (updated.numRowsAffected() != 1)
            throw ChangedElsewhere {};
        // The lines are replaced as a set. This must follow the update, whose test and row lock
        // cover them, and it is undone with the transaction if a later insert fails.
        m_db.exec(u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, {*id});
        return QString::number(*id);
    }

    // Id and name switch together, so a picked id is not paired with the login department's name.
    const bool picked = !input.lossDeptId.trimmed().isEmpty();
    const QVariant lossDept = picked ? integerOrZero(input.lossDeptId) : QVariant(m_deptId);
    const QString lossDeptName = picked ? input.lossDeptName.trimmed() : m_deptName.trimmed();
    const qlonglong id = NewDocumentId(m_db);
    // ZTBZ00 and RCKDH0 are not among the columns: the status is left to the database and the
    // number to the commit.
    m_db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC, SHBMBH,"
              " SHBMMC, KDRQ00, KDSJ00, RKYGBH, BZ0000)"
              " values (?, '2', ?, '27', ?, ?, ?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
              " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, ?)"_s,
              {id, m_deptId, storeroom, input.storeroomName.trimmed(), lossDept, lossDeptName,
               m_userId, input.remark.trimmed()});
    // Losses are numbered from the series of all out-documents, whatever the numbering
    // per storeroom says.
    m_dm.numberAtCommit(id, u"WZ_RCK000"_s, u"2"_s);
    return QString::number(id);
}

void LossSaver::insertLine(const QString &docId, int row, const LossLine &line)
{
    const auto trimmed = [&](LossField f) { return line[f].trimmed(); };
    const QVariant wzid = integerOrZero(line[LossField::WZID00]);
    // An empty WZID00 has become 0 here. Without a WZDMID for the item the throw stops the whole
    // save, and the row goes along so that the caller can point at the line.
    const QVariant product = m_db.scalar(u"select WZDMID from WZ_WZXX00 where WZID00 = ?"_s, {wzid});
    if (!product.isValid() || product.isNull())
        throw MissingMaterial {row, u"SELECT WZDMID FROM WZ_WZXX00 WHERE WZID00 ="_s
                                        + wzid.toString()};
    // The amount is computed in SQL as q.v * p.v in exact numeric, and the line's own ZJE000 is
    // not used: 3 at 2.50 stores 7.50. Quantity and price come from the two subselects at the end
    // of the text, so their values close the parameter list.
    m_db.exec(u"insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZDMID, WZID00, KCID00, WZMC00, WZSXMC,"
              " CJID00, CJMC00, GJMC00, GG0000, PH0000, YXQ000, SXRQ00, CRKSL0, WZDW00, CKPFJ0,"
              " CGJ000, ZJE000, BZ0000, BZDJ00, BZDW00, ZHL000, XZZD01, XZZD02, XZZD03, XZZD04,"
              " CKLSJ0)"
              " select nextval('SQ_WZ_RCKMX0_RCKMXH'), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
              " q.v, ?, p.v, ?::numeric, q.v * p.v, ?, ?::numeric, ?, ?::numeric, ?, ?, ?, ?,"
              " ?::numeric"
              " from (select ?::numeric as v) q, (select ?::numeric as v) p"_s,
              {docId.toLongLong(), product, wzid, integerOrZero(line[LossField::KCID00]),
               trimmed(LossField::WZMC00), trimmed(LossField::WZSXMC),
               integerOrZero(line[LossField::CJID00]), trimmed(LossField::CJMC00),
               trimmed(LossField::GJMC00), trimmed(LossField::GG0000), trimmed(LossField::PH0000),
               integerOrZero(line[LossField::YXQ000]), trimmed(LossField::SXRQ00),
               trimmed(LossField::WZDW00), trimmed(LossField::CGJ000), trimmed(LossField::BZ0000),
               trimmed(LossField::CGJBZ0), trimmed(LossField::BZDW00), trimmed(LossField::BZBHSL),
               trimmed(LossField::XZZD01), trimmed(LossField::XZZD02), trimmed(LossField::XZZD03),
               trimmed(LossField::XZZD04), trimmed(LossField::LSJ000), trimmed(LossField::CRKSL0),
               trimmed(LossField::CKPFJ0)});
}
