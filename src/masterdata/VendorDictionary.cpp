/*
 * Reads the vendor list and its countries, proposes codes and passes every change to a stored
 * procedure. CallVendorEdit fills in missing initials through vendorInitials, then lets the
 * procedure's user message decide between commit and rollback.
 */
#include "masterdata/VendorDictionary.h"

#include "common/db/SqlSession.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

Statement vendorListStatement()
{
    return {u" select  *  from  bm_cj0000  where  SFYX00 = 'Y'  order by  CJBH00 "_s, {}};
}

QStringList vendorCountries(SqlSession &db)
{
    QStringList countries;
    QSqlQuery q = db.select(u" select  *  from  BM_GJBM00  order by  GJBH00 "_s);
    const int name = q.record().indexOf(u"GJMC00"_s);
    while (q.next())
        countries << q.value(name).toString().trimmed();
    return countries;
}

// The database does the arithmetic: a greatest code of "0041" becomes 41, then 42, and is padded
// to "0042". A code that cannot be cast raises DbError, which ends here as an empty proposal.
QString proposeVendorCode(SqlSession &db)
{
    try {
        QSqlQuery q = db.selectRecoverable(
            u"select lpad((coalesce(max(CJBH00), '0')::numeric + 1)::text, 4, '0')"
            "  from BM_CJ0000"
            " where coalesce(left(CJBH00, 2), '') <> 'ZD' and SFYX00 = 'Y'"_s);
        return q.next() ? q.value(0).toString() : QString();
    } catch (const DbError &) {
        return {};
    }
}

void vendorInitials(SqlSession &db, const QString &name, QString *py, QString *wb)
{
    QSqlQuery q = db.select(u"select py, wb from SP_YK_GETPYWB(?, 20)"_s, {name});
    // Cleared after the query, so a failed call leaves the old initials alone, while an answer
    // without a row empties them.
    py->clear();
    wb->clear();
    if (q.next()) {
        *py = q.value(0).toString();
        *wb = q.value(1).toString();
    }
}

VendorResult CallVendorEdit(SqlSession &db, VendorValues &values, const QString &flag)
{
    if (values.py.trimmed().isEmpty() || values.wb.trimmed().isEmpty())
        vendorInitials(db, values.name.trimmed(), &values.py, &values.wb);
    // Opened after the initials are looked up, so the transaction spans just the procedure call
    // and the reading of its answer.
    Transaction transaction(db);
    QSqlQuery q = db.exec(
        u"select AS_YHMSG0, AS_SYSMSG from SP_SB_CJ0000_EDIT00(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {values.id, values.code, values.name, values.country, values.contact, values.phone,
         values.address, values.account, values.bank, values.region, values.py, values.wb, flag});
    VendorResult result;
    if (q.next()) {
        result.userMessage = q.value(0).toString();
        result.systemMessage = q.value(1).toString();
    }
    if (result.ok())
        transaction.commit();
    else
        transaction.rollback();
    return result;
}
