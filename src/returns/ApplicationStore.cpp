/*
 * Stores a department's return applications as a header in WZ_RCK000 with lines in WZ_RCKMX0.
 * Loading, changing, deleting and confirming share one condition: the id, the department, state
 * '1' and the marker text in the note. Confirming sets state '2', after which none of these
 * operations finds the document any more. A save writes header and lines in one transaction, and a
 * new document learns its number only from the commit. Line checks and the filling of lines from a
 * lookup work on the entry rows alone, without the database.
 */
#include "returns/ApplicationStore.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "documents/DocumentRows.h"
#include "documents/PackageLineRules.h"

#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The SQL conditions below spell this text out again in their LIKE patterns. Changing it here
// alone would leave newly saved applications unfindable.
const QString kMarker = u"退库申请"_s;
constexpr int kNoteLength = 30;

// The department's entered application, as a condition on WZ_RCK000 (id, department).
const QString kOwnApplication = u" RCKID0 = ? and FHBMBH = ? and ZTBZ00 = '1'"
                                " and BZ0000 like '%退库申请%'"_s;

// The sign of the input is ignored and the flag alone decides: 5 and -5 both give -5 when negative
// is set, and 5 when it is not. Zero is kept apart so that it is never turned into a negative
// zero.
QString signedBy(long double value, bool negative)
{
    value = std::fabs(value);
    return FormatNumber(negative && value != 0.0L ? -value : value);
}

// Lines are entered in packages and stored in single units. For 3 packages of 10 at 25 each, the
// quantity is 30, the unit price 2.5, the package price 25 and ZHL000 10. With negative set the
// quantity becomes -30 and the amount is negative too, while the prices stay positive.
void insertLine(SqlSession &db, qlonglong docId, const ReturnLine &line, bool negative)
{
    // Unit, package size and WZDMID come from the dictionary at the time of saving, not from the
    // entered line.
    QSqlQuery itemRow = db.exec(u"select JLDW00, BZBHSL, WZDMID from WZ_WZXX00 where WZID00 = ?"_s,
                             {IntegerOrNull(line[RtField::WZID00])});
    if (!itemRow.next())
        throw DbError(u"物资【%1】在物资字典中不存在，不能保存！"_s.arg(line[RtField::WZMC00].trimmed()));
    long double units = 0.0L;
    // The package size divides the price below, so a missing, zero or negative one has to end the
    // save here.
    if (!isPositiveNumber(itemRow.value(1).toString(), &units))
        throw DbError(zeroUnitsPerPackageMessage());
    const long double packages = DecimalOrZero(line[RtField::BZSL00]);
    const QString unitPrice = FormatNumber(std::fabs(DecimalOrZero(line[RtField::CGJBZ0]) / units));
    auto trimmed = [&](RtField f) { return line[f].trimmed(); };
    // Values are bound by position and must keep the order of the column list. Numbers travel as
    // text and are cast by the database. An empty KL0000 is stored as 1, the value
    // FillApplicationLine also starts with.
    db.exec(u"insert into WZ_RCKMX0 (RCKMXH, RCKID0, FPH000, FPRQ00, WZMC00, WZSXMC, GJMC00,"
            " GG0000, PH0000, SXRQ00, ZBXH00, PZWH00, WZID00, CJID00, YXQ000, CJMC00, CRKSL0,"
            " WZDW00, CGJ000, CKPFJ0, KL0000, ZJE000, WZDMID, ZBQNM0, BZDJ00, ZHL000)"
            " values (nextval('SQ_WZ_RCKMX0_RCKMXH'), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
            " ?, ?::numeric, ?, ?::numeric, ?::numeric, ?::numeric, ?::numeric, ?, ?,"
            " ?::numeric, ?::numeric)"_s,
            {docId, trimmed(RtField::FPH000), trimmed(RtField::FPRQ00), trimmed(RtField::WZMC00),
             trimmed(RtField::WZSXMC), trimmed(RtField::GJMC00), trimmed(RtField::GG0000),
             trimmed(RtField::PH0000), trimmed(RtField::SXRQ00), trimmed(RtField::ZBXH00),
             trimmed(RtField::PZWH00), IntegerOrNull(line[RtField::WZID00]),
             IntegerOrNull(line[RtField::CJID00]), IntegerOrNull(line[RtField::YXQ000]),
             line[RtField::CJMC00], signedBy(packages * units, negative),
             itemRow.value(0).toString().trimmed(), unitPrice, unitPrice,
             line[RtField::KL0000].trimmed().isEmpty() ? u"1"_s : trimmed(RtField::KL0000),
             signedBy(DecimalOrZero(line[RtField::ZJE000]), negative), itemRow.value(2),
             IntegerOrNull(line[RtField::ZBQNM0]),
             FormatNumber(std::fabs(DecimalOrZero(line[RtField::CGJBZ0]))), FormatNumber(units)});
}

} // namespace

QString ApplicationNote(const QString &deptName)
{
    // The name is cut, never the marker: of the 30 characters 4 belong to the marker, so a name of
    // 28 characters keeps its first 26. A cut marker would make the application invisible to the
    // conditions that look for it.
    return deptName.trimmed().left(kNoteLength - int(kMarker.size())) + kMarker;
}

std::optional<ApplicationHeader> LoadApplication(SqlSession &db, const QString &docId,
                                                 qint64 deptId)
{
    // A text that is no document id counts as not found and never reaches the database.
    const auto id = ReturnIdOf(docId);
    if (!id)
        return std::nullopt;
    QSqlQuery q = db.select(u"select RCKID0, trim(RCKDH0), SHBMBH, trim(SHBMMC) from WZ_RCK000"
                            " where"_s + kOwnApplication,
                            {*id, deptId});
    if (!q.next())
        return std::nullopt;
    return ApplicationHeader {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString()};
}

QList<qint64> OpenApplications(SqlSession &db, qint64 deptId)
{
    QList<qint64> ids;
    // The same condition as kOwnApplication without the id, giving the department's unconfirmed
    // applications in ascending id order.
    QSqlQuery q = db.select(u"select RCKID0 from WZ_RCK000 where FHBMBH = ? and ZTBZ00 = '1'"
                            " and BZ0000 like '%退库申请%' order by RCKID0"_s,
                            {deptId});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

QString ApplicationTypeCode(SqlSession &db, bool outType)
{
    // Several active types may match, and the order with the limit makes the choice repeatable:
    // the lowest code wins.
    return db
        .scalar(u"select trim(RCKBBH) from BM_RCKLB0 where SFYX00 = 'Y' and RCKBMC = '退库'"
                " and RCKBZ0 = ? order by RCKBBH limit 1"_s,
                {outType ? u"2"_s : u"1"_s})
        .toString();
}

ReturnSaveResult SaveApplication(TfrmDB &dm, const ApplicationInput &input,
                                 const ReturnSettings &s)
{
    SqlSession &db = dm.dbHis();
    // This one setting decides both the kind stored in a new header ('2' or '1') and whether the
    // lines are written with negative quantities and amounts.
    const bool outType = s.applicationsOut.trimmed() == u"Y"_s;
    return RunReturnSave([&](ReturnSaveResult &result) {
        Transaction tx(db);
        const QVariant store = IntegerOrNull(input.storeId);
        qlonglong id = 0;
        if (input.state == ReturnEditState::Modify) {
            const auto shown = ReturnIdOf(input.docId);
            if (!shown)
                throw ReturnChangedElsewhere {};
            id = *shown;
            // The update doubles as the check that the application is still open: if it was
            // confirmed or deleted meanwhile, no row matches and the save ends before any line is
            // touched. Once it succeeds, the row stays locked until the transaction ends, so
            // nobody can confirm the document while its lines are being replaced.
            if (db.exec(u"update WZ_RCK000 set RKYGBH = ?, KFBMBH = ?, SHBMBH = ?, SHBMMC = ?"
                        " where"_s + kOwnApplication,
                        {s.userId, store, store, input.storeName.trimmed(), id, s.deptId})
                    .numRowsAffected()
                != 1)
                throw ReturnChangedElsewhere {};
            // The old lines are all removed and the entered ones inserted anew, so each line gets
            // a new RCKMXH on every change.
            db.exec(u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, {id});
            result.number = input.docNumber;
        } else {
            id = NewDocumentId(db);
            db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, SHBMBH, SHBMMC,"
                    " FHBMBH, FHBMMC, KDRQ00, KDSJ00, RKYGBH, BZ0000)"
                    " values (?, ?, ?, ?, ?, ?, ?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
                    " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, ?)"_s,
                    {id, outType ? u"2"_s : u"1"_s, store, input.typeCode.trimmed(), store,
                     input.storeName.trimmed(), s.deptId, s.deptName.trimmed(), s.userId,
                     ApplicationNote(s.deptName)});
            // Only asks for a number; it is not known until the commit, so nothing before that may
            // rely on it.
            dm.numberAtCommit(id, u"WZ_RCK000"_s, u"1"_s);
        }
        result.docId = QString::number(id);
        for (const ReturnLine &line : input.lines)
            insertLine(db, id, line, outType);
        tx.commitReleasingLocks();
        // Has to come after the commit, which settles the number. A changed application keeps the
        // number it came with.
        if (input.state == ReturnEditState::Add)
            result.number = dm.committedNumber(id);
    });
}

bool DeleteApplication(SqlSession &db, qint64 docId, const ReturnSettings &s)
{
    // The lock query carries the full condition, so a confirmed application or one of another
    // department is not found for deletion. The two values are bound in the order of its
    // placeholders, id first.
    return DeleteLockedReturn(
        db, docId, u"select RCKID0 from WZ_RCK000 where"_s + kOwnApplication + u" for update"_s,
        {docId, s.deptId});
}

void ConfirmApplication(SqlSession &db, qint64 docId, const ReturnSettings &s)
{
    Transaction tx(db);
    // State, user, date and time change in one statement whose condition requires state '1'. A
    // second confirmation therefore matches no row and throws instead of overwriting the first
    // one's details.
    if (db.exec(u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = ?,"
                " QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
                " QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS') where"_s
                    + kOwnApplication,
                {s.userId, docId, s.deptId})
            .numRowsAffected()
        != 1)
        throw DbError(ReturnChangedElsewhereMessage());
    tx.commit();
}

bool MayWorkInStoreroom(SqlSession &db, const ReturnSettings &s, const QString &storeId)
{
    const auto store = ReturnIdOf(storeId);
    if (!store)
        return false;
    return db
        .select(u"select 1 from VW_XT_YHBMQX where XTDM00 = ? and YGBH00 = ? and BMBH00 = ?"
                " limit 1"_s,
                {s.sysCode, s.userId, *store})
        .next();
}

std::optional<ReturnLineProblem> ValidateApplicationLines(const std::vector<ReturnLine> &lines,
                                                          const QString &storeId,
                                                          const ReturnSettings &s)
{
    // A row of -1 marks a problem of the whole document rather than of one line; the line limit
    // and the empty list below use it as well.
    if (storeId.trimmed().isEmpty())
        return ReturnLineProblem {u"退库仓库不能为空!"_s, -1, RtField::WZMC00};
    // The first test that fails decides the message, so their order matters: quantity and package
    // size have been checked before they are multiplied further down.
    const auto check = [](const ReturnLine &l,
                          const ReturnLineRefusal &refuse) -> std::optional<ReturnLineProblem> {
        if (l[RtField::BZSL00].trimmed().isEmpty())
            return refuse(u"出入库数量不能为空!"_s, RtField::BZSL00);
        if (l[RtField::CGJBZ0].trimmed().isEmpty() || DecimalOrZero(l[RtField::CGJBZ0]) == 0.0L)
            return refuse(u"采购价不能为空!"_s, RtField::CGJBZ0);
        // The package size problem is reported on the quantity field BZSL00, not on BZBHSL itself.
        if (!isPositiveNumber(l[RtField::BZBHSL]))
            return refuse(zeroUnitsPerPackageMessage(), RtField::BZSL00);
        if (ReturnDiscountOutOfRange(l))
            return refuse(u"扣率必须在0到1之间!"_s, RtField::CGJBZ0);
        if (!IsValidDate8(l[RtField::SXRQ00].trimmed()))
            return refuse(u"失效日期错误!"_s, RtField::SXRQ00);
        if (!IsValidDate8(l[RtField::FPRQ00].trimmed()))
            return refuse(u"发票日期错误!"_s, RtField::FPRQ00);
        // The limit applies to single units, not packages: 1000000 packages of 1000 make
        // 1000000000 and are refused, while exactly 999999999 passes.
        if (DecimalOrZero(l[RtField::BZSL00]) * DecimalOrZero(l[RtField::BZBHSL]) > 999999999.0L)
            return refuse(u"出入库数量超过有效范围!"_s, RtField::BZSL00);
        return std::nullopt;
    };
    if (std::optional<ReturnLineProblem> problem = FirstReturnLineProblem(lines, check))
        return problem;
    const int count = int(lines.size());
    bool ok = false;
    const int n = s.lineCap.trimmed().toInt(&ok);
    // "N" allows 12 lines and refuses the 13th. A number is the limit itself, so with "20" the
    // 21st line is refused. With a text that is neither, no limit applies.
    if (s.lineCap.trimmed() == u"N"_s && count >= 13)
        return ReturnLineProblem {u"一张单据最多允许输入十二条物资!"_s, -1, RtField::GG0000};
    if (ok && count > n)
        return ReturnLineProblem {u"一张单据最多允许输入"_s + QString::number(n) + u"条物资!"_s, -1,
                                  RtField::GG0000};
    // An empty list is refused too, but with an empty message, so the result must be judged by its
    // presence and not by its text.
    if (lines.empty())
        return ReturnLineProblem {{}, -1, RtField::GG0000};
    return std::nullopt;
}

void FillApplicationLine(ReturnLine &line, const LookupRow &row)
{
    // Column names are put in lower case before the lookup, and a value comes back without
    // surrounding blanks.
    auto value = [&](const char16_t *name) {
        return row.value(QString::fromUtf16(name).toLower()).trimmed();
    };
    line[RtField::KL0000] = u"1"_s;
    line[RtField::WZMC00] = value(u"WZMC00");
    line[RtField::WZSXMC] = value(u"WZSXMC");
    line[RtField::WZID00] = value(u"WZID00");
    line[RtField::GJMC00] = value(u"GJMC00");
    line[RtField::GG0000] = value(u"WZGG00");
    line[RtField::WZXH00] = value(u"WZXH00");
    line[RtField::BZDW00] = value(u"BZDW00");
    line[RtField::ZBXH00] = value(u"ZBXH00");
    line[RtField::ZBQNM0] = value(u"ZBQNM0");
    line[RtField::PH0000] = value(u"PH0000");
    line[RtField::WZLBMC] = value(u"WZLBMC");
    line[RtField::BZBHSL] = value(u"BZBHSL");
    const QString packagePrice = value(u"RKDJBZ");
    // Without a package price in the lookup row, the line keeps the price and amount it had. With
    // one, the amount is recomputed only when a quantity is already entered: 4 packages at 12.5
    // give 50.
    if (!packagePrice.isEmpty()) {
        line[RtField::CGJBZ0] = packagePrice;
        if (!line[RtField::BZSL00].trimmed().isEmpty())
            line[RtField::ZJE000] = FormatNumber(DecimalOrZero(line[RtField::BZSL00])
                                                 * DecimalOrZero(packagePrice));
    }
}

QList<QPair<QString, QString>> TenderPeriods(SqlSession &db)
{
    QList<QPair<QString, QString>> periods;
    // No order is asked for, so the periods come as the database delivers them. Each pair holds
    // the id first and the trimmed name second.
    QSqlQuery q = db.select(u"Select ZBQNM0,ZBQMC0 from WZ_ZBQZD0"_s);
    while (q.next())
        periods.append({q.value(0).toString(), q.value(1).toString().trimmed()});
    return periods;
}
