/*
 * Works out category patterns and serial codes, and reserves a code at insert time. The generators
 * turn level codes into a pattern, read the greatest stored code under it and pass both to
 * nextMaterialCode, which does the arithmetic without touching the database. Such a code is only a
 * proposal, because no lock is held while it is shown. claimMaterialCode must therefore run in the
 * inserting transaction, where it locks, checks again and moves on if the code has gone.
 */
#include "masterdata/MaterialCodes.h"

#include "common/text/HisPublic.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The greatest code that a number can still be written for.
constexpr quint64 kLargestCode = std::numeric_limits<qint64>::max();

// The key of the advisory lock every insert of a product takes around its code.
constexpr qint64 kCodeLockKey = 0x575A444D424DLL; // "WZDMBM"

QString notANumber(const QString &greatest)
{
    return u"最大编码["_s + greatest + u"]不是数字，无法自动生成编码！"_s;
}

// The code as a number, or false when it is none (empty, signs, letters, too long).
bool codeNumber(const QString &code, quint64 *value)
{
    // Eighteen digits stay below the qint64 maximum of 19 digits, so a code that passes can
    // neither overflow here nor make the subtraction in nextMaterialCode wrap.
    if (code.isEmpty() || code.size() > 18 || !IsAllDigits(code))
        return false;
    bool ok = false;
    *value = code.toULongLong(&ok);
    return ok;
}

} // namespace

QString materialCodePattern(const QString &categoryCode, const QString &siteVariant,
                            bool level2Chosen)
{
    const QString c = categoryCode.trimmed();
    QString pattern;
    if (c.size() == 3)
        pattern = c + u"00"_s;
    else if (c.size() >= 5)
        pattern = c;
    // This rule runs after the general one but cannot override it, since it only matches lengths 1
    // and 2. A length of 4 matches no rule and leaves the pattern empty.
    if (siteVariant.trimmed() == u"2"_s && !level2Chosen) {
        if (c.size() == 2)
            pattern = c + u"000"_s;
        else if (c.size() == 1)
            pattern = c + u"0000"_s;
    }
    return pattern;
}

MaterialCodeResult nextMaterialCode(const QString &pattern, const QString &greatest,
                                    qint64 increment)
{
    const QString g = greatest.trimmed();
    if (g.isEmpty())
        return {pattern + u"00001"_s, {}};
    quint64 value = 0;
    // The room left is compared instead of the sum, which could overflow. A negative increment is
    // refused before its cast to unsigned would make it huge. For example, "1010000007" with
    // increment 2 gives "1010000009".
    if (!codeNumber(g, &value) || increment < 0 || quint64(increment) > kLargestCode - value)
        return {{}, notANumber(g)};
    return {QString::number(value + quint64(increment)), {}};
}

QString greatestMaterialCode(SqlSession &db, const QString &pattern)
{
    // With no matching row max() yields NULL, which becomes the empty text that nextMaterialCode
    // takes as no code yet.
    return db
        .scalar(u"SELECT max(WZDMBM) WZDMBM FROM BM_WZDM00 WHERE WZDMBM like ?"_s,
                {likePrefixPattern(pattern)})
        .toString()
        .trimmed();
}

MaterialCodeResult GenMaterialCode(SqlSession &db, const QString &pattern, qint64 increment)
{
    return nextMaterialCode(pattern, greatestMaterialCode(db, pattern), increment);
}

MaterialCodeResult GenImportCode(SqlSession &db, const QString &level2Code,
                                 const QString &level3Code)
{
    return GenMaterialCode(db, importCodePattern(db, level2Code, level3Code), 1);
}

QString importCodePattern(SqlSession &db, const QString &level2Code, const QString &level3Code)
{
    const QString level2 = level2Code.trimmed();
    QString c = level2;
    const QString level3 = level3Code.trimmed();
    if (!level3.isEmpty()) {
        // Several categories may share the code, so the lowest EJFLID decides. An unknown code
        // appends nothing: "101" then stays at 3 characters and becomes "10100".
        c += db.scalar(u"select EJFLBH from BM_WZLB00 where EJFLBH = ? order by EJFLID limit 1"_s,
                       {level3})
                 .toString()
                 .trimmed();
    }
    if (c.size() == 5)
        return c;
    if (c.size() == 3)
        return c + u"00"_s;
    return level2;
}

void LockMaterialCodes(SqlSession &db)
{
    db.exec(u"select pg_advisory_xact_lock(?)"_s, {kCodeLockKey});
}

QString claimMaterialCode(SqlSession &db, const QString &code)
{
    // The lock comes before the first check; otherwise two transactions could both find the same
    // code free.
    LockMaterialCodes(db);
    auto taken = [&db](const QString &candidate) {
        return db.scalar(u"select 1 from BM_WZDM00 where WZDMBM = ?"_s, {candidate}).isValid();
    };
    QString candidate = code.trimmed();
    if (!taken(candidate))
        return candidate;
    // Someone else stored the code since it was given: the next one after the greatest
    // code of the same category prefix and length.
    quint64 value = 0;
    if (!codeNumber(candidate, &value))
        throw DbError(u"库存物资编码["_s + candidate + u"]已被使用！"_s);
    const QString prefix = candidate.left(std::max<qsizetype>(0, candidate.size() - 5));
    // Among digit codes of equal length, text order and numeric order agree, so max() finds the
    // numerically greatest one.
    const QString greatest
        = db.scalar(u"select max(WZDMBM) from BM_WZDM00 where WZDMBM like ?"
                    " and length(WZDMBM) = ?"_s,
                    {likePrefixPattern(prefix), int(candidate.size())})
              .toString()
              .trimmed();
    quint64 top = 0;
    if (codeNumber(greatest, &top) && top > value)
        value = top;
    // If "1010000007" is taken and "1010000009" is the greatest, the first candidate tried is
    // "1010000010". The limit keeps the search from running on without end while the lock is held.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (value >= kLargestCode)
            break;
        candidate = QString::number(++value);
        if (!taken(candidate))
            return candidate;
    }
    throw DbError(u"库存物资编码["_s + code.trimmed() + u"]已被使用！"_s);
}
