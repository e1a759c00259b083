/*
 * Turns an approved requisition into a stock-out by splitting its quantities over stock batches,
 * and makes the smaller edits of such a requisition. PlanProcessing only reads and calculates;
 * RequisitionProcessor::process runs it once without locks to question the clerk and again after
 * lockStock, and writes from the second plan alone. The writing has a fixed order: claim, header,
 * lines, hold state, commit. The edit functions open their own transactions and depend on the
 * requisition still being in state '1' at the given storeroom; a mismatch throws before the
 * commit.
 */
#include "stockout/RequisitionProcessing.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "documents/DocumentFlow.h"
#include "documents/DocumentRows.h"
#include "stockout/RequisitionRules.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Quantities and prices are decimals of a few places; sums of them in extended precision
// are compared with this much room for their binary form.
constexpr long double kEpsilon = 1e-9L;

// A sum such as 0.1 + 0.2 can differ from 0.3 in its last binary digits, and that must not count
// as more. Called with 0 as the second value, it is the test for a quantity worth handling, so a
// remainder of up to 1e-9 counts as nothing.
bool above(long double a, long double b)
{
    return a > b + kEpsilon;
}

// The batch values a stock-out line is written from, in the order they are read.
const QStringList kBatchFields {
    u"KCID00"_s, u"WZID00"_s, u"X_WZDMID"_s, u"TSFWN0"_s, u"CJID00"_s, u"YXQ000"_s,
    u"WZMC00"_s, u"WZSXMC"_s, u"GJMC00"_s, u"GG0000"_s, u"PH0000"_s, u"SXRQ00"_s,
    u"BZDW00"_s, u"JLDW00"_s, u"CGJ000"_s, u"CKPFJ0"_s, u"CKLSJ0"_s, u"WZJCL0"_s,
    u"CGJBZ0"_s, u"BZBHSL"_s, u"XZZD01"_s, u"XZZD02"_s, u"XZZD03"_s, u"XZZD04"_s,
    u"KCZSL0"_s,
};

// Locks the requisition while it is approved and addressed to the storeroom.
void lockApproved(SqlSession &db, qint64 number, qint64 storeroom)
{
    // The row lock lasts until the caller's transaction ends, so the state checked here still
    // holds when the caller makes its own change. The caller must therefore open its transaction
    // first. No row means another state, another storeroom or an unknown number.
    if (!db.scalar(u"select 1 from WZ_QLD000 where KSQLDH = ? and QLZT00 = '1' and CKBMBH = ?"
                   " for update"_s,
                   {number, storeroom})
             .isValid())
        ThrowRequisitionChanged(db, number);
}

QString text(const QSqlRecord &record, const QString &name)
{
    // A column that the query did not return and a null both come out as an empty string, so a
    // caller cannot tell them apart.
    const int at = record.indexOf(name);
    if (at < 0 || record.isNull(at))
        return {};
    return record.value(at).toString();
}

QString nameAndSize(const QHash<QString, QString> &batch)
{
    return batch.value(u"WZMC00"_s).trimmed() + u"[规格:"_s + batch.value(u"GG0000"_s).trimmed()
        + u"]"_s;
}

// The batches a line may take, in the order they are taken, with what they hold.
QSqlQuery lineBatches(SqlSession &db, const ProcessingSettings &s, const ProcessingLine &line)
{
    // The inner join drops a batch whose material has no row in WZ_WZXX00. The placeholders are
    // filled by position, so each condition added below must append its SQL and its parameter
    // together.
    QString sql = u"select k.KCID00, k.WZID00, x.WZDMID as X_WZDMID, x.TSFWN0, k.CJID00,"
                  "       k.YXQ000, k.WZMC00, k.WZSXMC, k.GJMC00, k.GG0000, k.PH0000, k.SXRQ00,"
                  "       k.BZDW00, k.JLDW00, k.CGJ000, k.CKPFJ0, k.CKLSJ0, k.WZJCL0, k.CGJBZ0,"
                  "       k.BZBHSL, k.XZZD01, k.XZZD02, k.XZZD03, k.XZZD04, k.KCZSL0"
                  "  from VW_WZ_KC0000 k join WZ_WZXX00 x on x.WZID00 = k.WZID00"
                  " where k.WZID00 = ? and k.KCBMBH = ? and k.KCZSL0 > 0"
                  "   and wz_key(k.GG0000) = wz_key(?::text)"_s;
    QVariantList params {line[PrField::WZID00].trimmed().toLongLong(), s.deptId,
                         line[PrField::WZGG00].trimmed()};
    const QString price = line[PrField::WZDJ00].trimmed();
    // A line price of 0 puts no condition on the price. Otherwise the price goes over as text and
    // is compared as numeric on the server, which avoids a comparison of binary fractions.
    if (!s.anyPrice && DecimalOrZero(price) != 0.0L) {
        sql += u" and k.CKPFJ0 = ?::numeric"_s;
        params << price;
    }
    // An empty batch number is still compared here; it does not lift the condition.
    if (!s.anyBatch) {
        sql += u" and wz_key(k.PH0000) = wz_key(?::text)"_s;
        params << line[PrField::PH0000].trimmed();
    }
    for (int slot = 0; slot < 4; ++slot) {
        if (!s.extFieldInUse(slot))
            continue;
        // The column name comes from the loop counter, so slot 0 becomes XZZD01, while the line's
        // value is bound as a parameter.
        sql += u" and wz_key(k.XZZD0%1) = wz_key(?::text)"_s.arg(slot + 1);
        params << line[prExtField(slot)].trimmed();
    }
    // PlanProcessing draws in the order of these rows, so this sort decides which batch is used up
    // first.
    sql += s.newestFirst ? u" order by k.KCID00 desc"_s : u" order by k.KCID00"_s;
    return db.select(sql, params);
}

} // namespace

bool ProcessingSettings::extFieldInUse(int slot) const
{
    return ExtFieldInUse(extFieldCaptions[size_t(slot)]);
}

ProcessingSettings ProcessingSettings::current()
{
    const SessionValues &sv = session();
    const WzParameters &p = wzParams();
    ProcessingSettings s;
    s.deptId = sv.DeptId;
    s.deptName = sv.DeptName;
    s.userId = sv.UserId;
    s.siteVariant = p.WZ_YYGXH;
    s.anyPrice = p.WZ_QLDCL_XJXC.trimmed() == u"Y"_s;
    // The two switches read unexpected values in opposite ways: the price switch is on for "Y"
    // alone, the batch switch for anything but "N". A value of "1" would leave anyPrice off and
    // turn anyBatch on.
    s.anyBatch = GetCS(u"WZ_WZQLDCLSFGLPH"_s, u"N"_s).trimmed() != u"N"_s;
    s.newestFirst = p.WZ_CBJSFF == 2;
    s.numbersPerStoreroom = p.WZ_DJHSFACKFL;
    s.decimals = AmountDecimals(p.WZ_SYDJJEBLSWXS);
    s.specialLimits = p.SpecialReqLimits;
    s.extFieldCaptions = p.ExtFieldCaptions;
    return s;
}

QString ProcessingCaption(const QString &siteVariant)
{
    return siteVariant.trimmed() == u"2"_s ? u"请领单审核"_s : u"请领单处理"_s;
}

RequisitionQuery ProcessingList(qint64 storeroom, const QString &deptFilter)
{
    // ZYGHID is looked up in one of two patient tables, by zyid00 when MZZYBZ is '1' and by ghid00
    // otherwise. The outer case has no else, so a requisition without such an id gets null. An
    // empty department filter becomes "%", which accepts any department number.
    return {u"select h.*,"
            "       case when h.ZYGHID > 0.5 then"
            "         case when h.MZZYBZ = '1'"
            "              then (select concat('住院号:', trim(z.zyh000), '，姓名:', trim(z.xm0000))"
            "                      from zy_brxxb0 z where z.zyid00 = h.ZYGHID)"
            "              else (select concat('挂号号:', trim(g.ghh000), '，姓名:', trim(g.xm0000))"
            "                      from sf_brxxb0 g where g.ghid00 = h.ZYGHID)"
            "         end"
            "       end as BZ0000"
            "  from VW_WZ_QLD000 h"
            " where h.CKBMBH = ? and h.QLZT00 = '1' and h.QLBMBH::text like ?"
            " order by h.QRRQ00, h.QRSJ00, h.KSQLDH"_s,
            {storeroom, deptFilter.isEmpty() ? u"%"_s : deptFilter}};
}

std::vector<ProcessingLine> LoadProcessingLines(SqlSession &db, qint64 number,
                                                const ProcessingSettings &settings)
{
    std::vector<ProcessingLine> lines;
    if (number == 0)
        return lines;
    // The coalesce is needed because a sum over no rows is null, which would show no stock figure
    // in place of 0. With any price allowed, neither size nor price narrows the sum; the batch
    // number is compared either way. PlanProcessing does not use this figure but reads the batches
    // itself.
    QSqlQuery q = db.select(
        u"select m.*,"
        "       trim_scale(coalesce((select sum(k.KCZSL0) from WZ_KC0000 k"
        "                             where k.KCBMBH = ? and k.WZID00 = m.WZID00"
        "                               and (?::text = 'Y'"
        "                                    or (wz_key(k.GG0000) = wz_key(m.WZGG00)"
        "                                        and (k.CKPFJ0 = m.WZDJ00"
        "                                             or coalesce(m.WZDJ00, 0) = 0)))"
        "                               and wz_key(k.PH0000) = wz_key(m.PH0000)), 0)) as KCSL00"
        "  from VW_WZ_QLDMX0 m where m.KSQLDH = ? order by m.QLMXID"_s,
        {settings.deptId, settings.anyPrice ? u"Y"_s : u"N"_s, number});
    while (q.next()) {
        const QSqlRecord r = q.record();
        ProcessingLine line;
        for (int f = 0; f < kPrFieldCount; ++f)
            line.values[size_t(f)] = text(r, prFieldName(PrField(f)));
        // Must follow the loop, which fills every field by name and would overwrite this default.
        line[PrField::MRSFSL] = line[PrField::WZSL00];
        lines.push_back(line);
    }
    return lines;
}

RequisitionQuery ProcessingStockRows(const ProcessingLine &line, const ProcessingSettings &settings)
{
    RequisitionQuery q;
    q.sql = u"select * from VW_WZ_KC0000 where WZID00 = ? and KCBMBH = ?"_s;
    q.params = {line[PrField::WZID00].trimmed().toLongLong(), settings.deptId};
    if (!settings.anyPrice) {
        const QString price = line[PrField::WZDJ00].trimmed();
        // Each half of the condition has its own placeholder, so the price is bound twice. An
        // empty price is sent as "0" because an empty string cannot be cast to numeric, and 0
        // makes the second half true for all rows.
        q.sql += u" and (CKPFJ0 = ?::numeric or ?::numeric = 0)"_s;
        const QString bound = price.isEmpty() ? u"0"_s : price;
        q.params << bound << bound;
    }
    q.sql += u" order by KCID00"_s;
    return q;
}

// Takes no locks, so a plan is only as current as the stock it read; process repeats it under
// locks for that reason. Lines are served in the order given, and an earlier line has first call
// on a batch that a later one could also use.
ProcessingPlan PlanProcessing(SqlSession &db, const ProcessingSettings &settings,
                              const std::vector<ProcessingLine> &lines)
{
    ProcessingPlan plan;
    QHash<QString, long double> taken; // by batch id: what earlier lines of the run took
    for (const ProcessingLine &line : lines) {
        PlannedLine planned;
        planned.lineId = line[PrField::QLMXID].trimmed().toLongLong();
        const long double wanted = DecimalOrZero(line[PrField::MRSFSL]);
        plan.total += wanted;
        // A line with nothing to issue stays in the plan with an empty quantity and no draws. Its
        // stock is not queried, and process later leaves its requisition row as it is.
        if (!above(wanted, 0.0L)) {
            plan.lines.push_back(planned);
            continue;
        }
        planned.quantity = FormatNumber(wanted);

        QSqlQuery q = lineBatches(db, settings, line);
        std::vector<QHash<QString, QString>> batches;
        long double stock = 0;
        while (q.next()) {
            const QSqlRecord r = q.record();
            QHash<QString, QString> batch;
            for (const QString &field : kBatchFields)
                batch.insert(field, text(r, field));
            // A batch not drawn on yet is absent from the hash, which then gives 0. Batches
            // emptied by earlier lines are dropped here, so the stock counted below is what this
            // line can really get.
            const long double left
                = DecimalOrZero(batch.value(u"KCZSL0"_s)) - taken.value(batch.value(u"KCID00"_s));
            if (!above(left, 0.0L))
                continue;
            stock += left;
            batches.push_back(batch);
        }
        // Tested before anything is drawn, so a line is covered in full or not at all. With 10
        // wanted and batches of 6 and 3, the stock is 9 and the whole plan ends here, with a
        // message for this line and no planned lines left.
        if (above(wanted, stock)) {
            plan.outcome = ProcessingPlan::Outcome::Shortage;
            plan.shortageMessage
                = ShortageMessage(line[PrField::WZMC00].trimmed(), line[PrField::PH0000].trimmed());
            plan.lines.clear();
            return plan;
        }

        // With 10 wanted and batches of 6 and 8, the first gives 6 and the second 4. A later line
        // for the same material then finds 0 left in the first, which is skipped, and 4 in the
        // second.
        long double rest = wanted;
        for (const QHash<QString, QString> &batch : batches) {
            if (!above(rest, 0.0L))
                break;
            const QString id = batch.value(u"KCID00"_s);
            const long double left = DecimalOrZero(batch.value(u"KCZSL0"_s)) - taken.value(id);
            const long double take = std::min(left, rest);
            rest -= take;
            taken[id] += take;

            const long double price = DecimalOrZero(batch.value(u"CKPFJ0"_s));
            // The strict comparison keeps the first batch among equal prices. As the highest price
            // starts at 0, batches priced 0 leave the text empty.
            if (price > plan.highestPrice) {
                plan.highestPrice = price;
                plan.highestPriceText = nameAndSize(batch);
            }
            // Summed without rounding, whereas writeLine rounds the amount of each stock-out line.
            // The audit's amount limit is compared with this unrounded sum.
            plan.amount += price * take;
            if (batch.value(u"TSFWN0"_s).trimmed() == u"1"_s)
                plan.specialRangeText = nameAndSize(batch);
            planned.draws.push_back({batch, FormatNumber(take)});
        }
        plan.lines.push_back(planned);
    }
    // Looks at the run as a whole: lines of quantity 0 are accepted as long as another line issues
    // something. An empty list of lines also ends here.
    if (!above(plan.total, 0.0L)) {
        plan.outcome = ProcessingPlan::Outcome::NoQuantity;
        plan.lines.clear();
    }
    return plan;
}

bool StoreroomUnderSpecialAudit(SqlSession &db, qint64 storeroom)
{
    // A count returns a row even when nothing matches, so a storeroom without such an entry reads
    // as 0 and is not under the audit.
    return db.scalar(u"select count(1) from BM_WZKFB0 where TSQLSH = '1' and KFBMBH = ?"_s,
                     {storeroom})
               .toInt()
        == 1;
}

// The tests run in the order special range, unit price, total amount, and the first that applies
// supplies the question. The clerk therefore answers one question even if several reasons hold.
SpecialAuditHold SpecialAuditFor(const ProcessingPlan &plan, bool underAudit,
                                 const std::array<QString, 2> &limits)
{
    SpecialAuditHold h;
    if (!underAudit)
        return h;
    const QString tail = u",需要经过特殊请领审核,是否继续？"_s;
    if (!plan.specialRangeText.isEmpty()) {
        h.hold = true;
        h.question = plan.specialRangeText + u"属于特殊范围内物品,需要经过特殊请领审核,是否继续？"_s;
        return h;
    }
    // A limit of "0", or one that is no number, sets none.
    auto limit = [](const QString &entry, long double *value) {
        const QString t = entry.trimmed();
        return t != u"0"_s && ParseDecimal(t, value);
    };
    long double priceLimit = 0;
    // When no limit is set, the lambda returns false and the comparison is not reached. With a
    // limit of "500", a highest price of 620 holds the issue, while exactly 500 passes.
    if (limit(limits[0], &priceLimit) && above(plan.highestPrice, priceLimit)) {
        h.hold = true;
        h.question = plan.highestPriceText + u"最高单价"_s + FormatNumber(plan.highestPrice)
            + u"超过上限"_s + limits[0].trimmed() + tail;
        return h;
    }
    long double amountLimit = 0;
    if (limit(limits[1], &amountLimit) && above(plan.amount, amountLimit)) {
        h.hold = true;
        // Rounding to 8 places only tidies the binary tail for the text; the decision above used
        // the sum as it was.
        h.question = u"请领单总金额"_s + FormatNumber(RoundAmount(plan.amount, 8))
            + u"超过上限"_s + limits[1].trimmed() + tail;
    }
    return h;
}

// The data module and its session are kept by reference, so both must outlive the processor. The
// settings are its own copy, so both plans of a run use the same ones.
RequisitionProcessor::RequisitionProcessor(TfrmDB &dataModule, ProcessingSettings settings)
    : m_dm(dataModule), m_db(dataModule.dbHis()), m_settings(std::move(settings))
{
}

// A DbError from any step becomes a result with a message, so the caller checks the outcome and
// need not catch it. The ask callback runs before this method opens its transaction.
ProcessingResult RequisitionProcessor::process(const ProcessingInput &input, const Question &ask)
{
    ProcessingResult result;
    // Fills the shared result from a plan that is not Ready and returns a copy. It serves both
    // plans; after the second one, the return leaves the method before the commit.
    auto refused = [&result](const ProcessingPlan &plan) {
        if (plan.outcome == ProcessingPlan::Outcome::NoQuantity) {
            result.outcome = ProcessingResult::Outcome::NoQuantity;
            result.message = NoIssueQuantityMessage();
        } else {
            result.outcome = ProcessingResult::Outcome::Shortage;
            result.message = plan.shortageMessage;
        }
        return result;
    };
    try {
        // Worked out and asked before anything is locked: nobody waits on the clerk.
        const ProcessingPlan first = PlanProcessing(m_db, m_settings, input.lines);
        if (first.outcome != ProcessingPlan::Outcome::Ready)
            return refused(first);
        const SpecialAuditHold asked = SpecialAuditFor(
            first, StoreroomUnderSpecialAudit(m_db, m_settings.deptId), m_settings.specialLimits);
        if (asked.hold && !ask(asked.question)) {
            result.outcome = ProcessingResult::Outcome::Declined;
            return result;
        }

        Transaction transaction(m_db);
        // The locks must come before the second plan. The clerk may have taken a while to answer,
        // and without the locks the stock could change again between planning and writing.
        lockStock(input.lines);
        const ProcessingPlan plan = PlanProcessing(m_db, m_settings, input.lines);
        if (plan.outcome != ProcessingPlan::Outcome::Ready)
            return refused(plan);
        const SpecialAuditHold hold = SpecialAuditFor(
            plan, StoreroomUnderSpecialAudit(m_db, m_settings.deptId), m_settings.specialLimits);
        // Needed before the claim, which stores this id in the requisition's WZRCID.
        const qint64 docId = NewDocumentId(m_db);
        claimRequisition(input, docId);
        // The clerk's answer covers only the decision made from the first plan. If the hold has
        // since appeared, it was not asked about; if it has gone, the question no longer applies.
        // Only the flag is compared, so a hold that remains for a different reason goes through on
        // the earlier answer.
        if (hold.hold != asked.hold)
            throw DbError(RequisitionChangedMessage(),
                          hold.hold ? hold.question : u"不再需要特殊请领审核"_s);
        writeHeader(input, docId);
        for (const PlannedLine &line : plan.lines) {
            // Stays 0 when the line has no draws. With draws from three batches, the requisition
            // line ends up pointing to the third stock-out line.
            qint64 lastLine = 0;
            for (const PlannedDraw &draw : line.draws)
                lastLine = writeLine(docId, draw);
            // Skips lines without quantity and draws. The coalesce calls keep the stored value
            // where a parameter is null.
            if (!line.quantity.isEmpty() || lastLine != 0)
                m_db.exec(u"update WZ_QLDMX0 set SFSL00 = coalesce(?::numeric, SFSL00),"
                          " RCKMXH = coalesce(?, RCKMXH) where QLMXID = ?"_s,
                          {line.quantity, lastLine != 0 ? QVariant(lastLine) : QVariant(),
                           line.lineId});
        }
        // Uses the decision from the locked plan. It is a separate update because the header's
        // insert does not set ZTBZ00.
        if (hold.hold)
            m_db.exec(u"update WZ_RCK000 set ZTBZ00 = '6' where RCKID0 = ?"_s, {docId});
        transaction.commitReleasingLocks();
        result.outcome = ProcessingResult::Outcome::Processed;
        result.docId = docId;
        result.held = hold.hold;
        result.number = m_dm.committedNumber(docId);
    } catch (const DbError &e) {
        result.detail = e.serverTextOrMessage();
        // This case is told apart by its message text alone, so code that reports a changed
        // requisition must throw exactly RequisitionChangedMessage(), with the particulars kept
        // apart from it.
        if (e.message() == RequisitionChangedMessage()) {
            result.outcome = ProcessingResult::Outcome::ChangedElsewhere;
            result.message = e.message();
        } else {
            result.outcome = ProcessingResult::Outcome::Failed;
            result.message = ProcessingFailureMessage(e);
        }
    }
    return result;
}

void RequisitionProcessor::lockStock(const std::vector<ProcessingLine> &lines)
{
    // As every posting takes them: the storeroom's item rows in key order, then their
    // batches by id. A posting or another processing of these materials waits here.
    QStringList ids;
    for (const ProcessingLine &line : lines) {
        const QString id = line[PrField::WZID00].trimmed();
        // Empty ids are left out because a gap between commas would not be a valid bigint array,
        // and repeats because several lines may ask for the same material. Ids 7, 7 and 12 give
        // "{7,12}"; no ids give "{}", which matches no batch.
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    const QString array = u'{' + ids.join(u',') + u'}';
    m_db.exec(u"select wz_kc_lock_items(?, ?::bigint[])"_s, {m_settings.deptId, array});
    // If two runs locked the same batches in different orders, each could end up waiting for the
    // other. With one fixed order, the later run simply waits for the earlier one.
    m_db.exec(u"select KCID00 from WZ_KC0000 where KCBMBH = ? and WZID00 = any(?::bigint[])"
              " order by KCID00 for update"_s,
              {m_settings.deptId, array});
}

void RequisitionProcessor::claimRequisition(const ProcessingInput &input, qint64 docId)
{
    // The update is check and claim in one step. Of two workstations that try it together, the
    // second waits for the row, then finds it no longer in state '1' and changes no row.
    const int changed = m_db.exec(u"update WZ_QLD000 set QLZT00 = '2', WZRCID = ?"
                                  " where KSQLDH = ? and QLZT00 = '1' and CKBMBH = ?"_s,
                                  {docId, input.number, m_settings.deptId})
                            .numRowsAffected();
    if (changed != 1)
        ThrowRequisitionChanged(m_db, input.number);
    // The lines processed are the requisition's lines as they stand.
    QStringList ids;
    for (const ProcessingLine &line : input.lines)
        ids << line[PrField::QLMXID].trimmed();
    // Both counts must equal the number of lines processed. If another workstation deleted one of
    // three lines and added a new one, the total is still 3 but only 2 ids match, so the claim is
    // refused. One added line gives 4 and 3.
    QSqlQuery q = m_db.exec(u"select count(*), count(*) filter (where QLMXID = any(?::bigint[]))"
                            "  from WZ_QLDMX0 where KSQLDH = ?"_s,
                            {QString(u'{' + ids.join(u',') + u'}'), input.number});
    // An aggregate without grouping returns exactly one row, so there is one to step to.
    q.next();
    const int count = int(input.lines.size());
    if (q.value(0).toInt() != count || q.value(1).toInt() != count)
        throw DbError(RequisitionChangedMessage(),
                      u"请领单[%1]的明细已被修改"_s.arg(input.number));
}

void RequisitionProcessor::writeHeader(const ProcessingInput &input, qint64 docId)
{
    // The storeroom is bound twice, as KFBMBH and as the issuing side FHBMBH; the requesting
    // department goes into SHBMBH. clock_timestamp() gives the server's time at this statement,
    // not at the start of the transaction, which may have waited for locks since.
    m_db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, FHBMBH, FHBMMC, RCKLX0, SHBMBH,"
              " SHBMMC, KDRQ00, KDSJ00, RKYGBH, CGYGBH, KSQLDH, BZ0000)"
              " values (?, '2', ?, ?, ?, '21', ?::bigint, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
              " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, ?::bigint, ?, ?)"_s,
              {docId, m_settings.deptId, m_settings.deptId, m_settings.deptName.trimmed(),
               input.department.trimmed(), input.departmentName.trimmed(), m_settings.userId,
               input.requester.trimmed(), QString::number(input.number), input.patientText});
    // Registers the document for a number that is given at the commit, which is why process reads
    // it with committedNumber only afterwards.
    m_dm.numberAtCommit(docId,
                        TfrmDB::stockDocumentSeries(m_settings.numbersPerStoreroom, m_settings.deptId),
                        u"2"_s);
}

// Writes one stock-out line for one batch and returns the id drawn from the sequence, which
// process stores with the requisition line.
qint64 RequisitionProcessor::writeLine(qint64 docId, const PlannedDraw &draw)
{
    const QHash<QString, QString> &b = draw.batch;
    auto t = [&b](const char16_t *field) { return b.value(QString::fromUtf16(field)).trimmed(); };
    const long double price = DecimalOrZero(b.value(u"CKPFJ0"_s));
    const long double quantity = DecimalOrZero(draw.quantity);
    // Rounded and printed to the same number of places: price 1.2 times quantity 5 with 2 decimals
    // gives "6.00".
    const QString amount = FormatFixed(RoundAmount(price * quantity, m_settings.decimals),
                                       m_settings.decimals);
    // A batch without a retail price sells at the issue price with the markup.
    QString retail = t(u"CKLSJ0");
    // Only an empty retail price is replaced; a stored 0 stays. An issue price of 20 with a WZJCL0
    // of 0.15 gives 20 * 1.15, written as "23.00". This price has 2 places whatever the amount
    // setting says.
    if (retail.isEmpty())
        retail = FormatFixed(RoundAmount(price * (1.0L + DecimalOrZero(b.value(u"WZJCL0"_s))), 2), 2);
    // The values are bound by position and must follow the column list. Several change their name
    // on the way: JLDW00 goes into WZDW00, CGJBZ0 into BZDJ00, BZBHSL into ZHL000 and X_WZDMID
    // into WZDMID.
    QSqlQuery q = m_db.exec(
        u"insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZID00, KCID00, CJID00, YXQ000, WZMC00, WZSXMC,"
        " GJMC00, GG0000, PH0000, SXRQ00, BZDW00, WZDW00, CRKSL0, CGJ000, CKPFJ0, ZJE000, WZDMID,"
        " CKLSJ0, BZDJ00, ZHL000, XZZD01, XZZD02, XZZD03, XZZD04)"
        " values (nextval('SQ_WZ_RCKMX0_RCKMXH'), ?, ?::bigint, ?::bigint, ?::bigint, ?::numeric,"
        " ?, ?, ?, ?, ?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric, ?::numeric, ?::bigint,"
        " ?::numeric, ?::numeric, ?::numeric, ?, ?, ?, ?) returning RCKMXH"_s,
        {docId, t(u"WZID00"), t(u"KCID00"), t(u"CJID00"), t(u"YXQ000"), t(u"WZMC00"),
         t(u"WZSXMC"), t(u"GJMC00"), t(u"GG0000"), t(u"PH0000"), t(u"SXRQ00"), t(u"BZDW00"),
         t(u"JLDW00"), draw.quantity, t(u"CGJ000"), t(u"CKPFJ0"), amount, t(u"X_WZDMID"), retail,
         t(u"CGJBZ0"), t(u"BZBHSL"), t(u"XZZD01"), t(u"XZZD02"), t(u"XZZD03"), t(u"XZZD04")});
    q.next();
    return q.value(0).toLongLong();
}

void ReturnRequisition(SqlSession &db, qint64 number, qint64 storeroom)
{
    Transaction transaction(db);
    // The where clause checks state and storeroom in the same statement that changes them, so
    // lockApproved is not needed first.
    if (db.exec(u"update WZ_QLD000 set QLZT00 = '3', QRRQ00 = null, QRSJ00 = null, QRRBH0 = null"
                " where KSQLDH = ? and QLZT00 = '1' and CKBMBH = ?"_s,
                {number, storeroom})
            .numRowsAffected()
        != 1)
        ThrowRequisitionChanged(db, number);
    transaction.commit();
}

void SetLineBatch(SqlSession &db, qint64 number, qint64 storeroom, qint64 lineId,
                  const QHash<QString, QString> &batch)
{
    auto t = [&batch](const char16_t *field) {
        return batch.value(QString::fromUtf16(field)).trimmed();
    };
    Transaction transaction(db);
    lockApproved(db, number, storeroom);
    // The requisition number in the where clause ties the line to the requisition just locked; a
    // line id from another one changes nothing. No row changed also covers a line that was deleted
    // meanwhile.
    if (db.exec(u"update WZ_QLDMX0 set PH0000 = ?, XZZD01 = ?, XZZD02 = ?, XZZD03 = ?, XZZD04 = ?"
                " where QLMXID = ? and KSQLDH = ?"_s,
                {t(u"PH0000"), t(u"XZZD01"), t(u"XZZD02"), t(u"XZZD03"), t(u"XZZD04"), lineId,
                 number})
            .numRowsAffected()
        != 1)
        ThrowRequisitionChanged(db, number);
    transaction.commit();
}

void AddBatchLine(SqlSession &db, qint64 number, qint64 storeroom, const QString &category,
                  const QHash<QString, QString> &batch)
{
    auto t = [&batch](const char16_t *field) {
        return batch.value(QString::fromUtf16(field)).trimmed();
    };
    Transaction transaction(db);
    lockApproved(db, number, storeroom);
    // Size, price, batch number and extra fields are copied from the batch, so that lineBatches
    // can match the new line to it later. The quantity of 0 becomes the default quantity to issue
    // on loading, and PlanProcessing passes over the line until a quantity is entered.
    db.exec(u"insert into WZ_QLDMX0 (QLMXID, KSQLDH, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00,"
            " WZDW00, WZDJ00, WZSL00, PH0000, XZZD01, XZZD02, XZZD03, XZZD04)"
            " values (nextval('SQ_WZ_QLDMX0_QLMXID'), ?, ?::bigint, ?, ?, ?, ?, ?, ?::numeric, 0,"
            " ?, ?, ?, ?, ?)"_s,
            {number, t(u"WZID00"), batch.value(u"WZMC00"_s), category.trimmed(), t(u"GG0000"),
             t(u"WZXH00"), t(u"JLDW00"), t(u"CKPFJ0"), t(u"PH0000"), t(u"XZZD01"), t(u"XZZD02"),
             t(u"XZZD03"), t(u"XZZD04")});
    transaction.commit();
}

void DeleteRequisitionLine(SqlSession &db, qint64 number, qint64 storeroom, qint64 lineId)
{
    Transaction transaction(db);
    lockApproved(db, number, storeroom);
    // A second delete of the same line finds no row and is reported as a changed requisition, not
    // as a success.
    if (db.exec(u"delete from WZ_QLDMX0 where QLMXID = ? and KSQLDH = ?"_s, {lineId, number})
            .numRowsAffected()
        != 1)
        ThrowRequisitionChanged(db, number);
    transaction.commit();
}

QString ProcessingFailureMessage(const DbError &error)
{
    // Tested first, so a lock timeout gets the busy message whatever texts the error carries.
    if (error.isLockTimeout())
        return DocumentBusyMessage();
    // The session's own word (the connection was lost, ...) says what happened; a
    // statement the server refused shows its text behind the details.
    if (!error.databaseText().isEmpty() && error.message() != error.databaseText())
        return error.message();
    return SaveFailedMessage();
}

QString ProcessedMessage()
{
    return u"该请领单处理成功！"_s;
}

QString NoIssueQuantityMessage()
{
    return u"请输入实发数！*"_s;
}

QString ShortageMessage(const QString &name, const QString &batch)
{
    // The batch number stands in the middle of the sentence; a line without one just leaves
    // nothing there.
    return name + u"该批次"_s + batch + u"出库数量大于库存数,无法出库.*,请选择正确批次的物品！"_s;
}

QString ReturnQuestion()
{
    return u"该请领单将被退回,是否继续?"_s;
}

QString ReturnedMessage()
{
    return u"退回成功!"_s;
}

QString BatchSetMessage()
{
    return u"批号修改成功！"_s;
}

QString BatchLineAddedMessage()
{
    return u"新增加一条记录成功！"_s;
}

QString DeleteBatchQuestion()
{
    return u"是否真的要删除该记录？"_s;
}

QString BatchLineDeletedMessage()
{
    return u"该批号记录删除成功！"_s;
}
