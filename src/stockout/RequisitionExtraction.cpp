/*
 * Prepares and runs the extraction of a department's requisition: the stored start date is read
 * and classed, the new cut-off is compared with it, and the procedure does the work. RunExtraction
 * makes none of these checks itself, so its caller has to make them first.
 */
#include "stockout/RequisitionExtraction.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

ExtractionStart ReadExtractionStart(SqlSession &db, qint64 deptId)
{
    ExtractionStart start;
    QSqlQuery q = db.select(u"SELECT JZRQ00 FROM WZ_KSLYQK WHERE BMBH00=?"_s, {deptId});
    // No row keeps the default NoDepartment; a row with a blank date becomes NoDate, which has its
    // own message.
    if (!q.next())
        return start;
    start.date = q.value(0).toString().trimmed();
    start.state = start.date.isEmpty() ? ExtractionStart::State::NoDate
                                       : ExtractionStart::State::Ready;
    return start;
}

QString ShownExtractionDate(const QString &yyyymmdd)
{
    const QString d = yyyymmdd.trimmed();
    if (d.size() != 8)
        return d;
    return d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6, 2);
}

QList<ComboEntry> ExtractionStorerooms(SqlSession &db)
{
    QList<ComboEntry> entries;
    QSqlQuery q = db.select(u"SELECT BMBH00,BMMC00 FROM VW_WZ_KCKS00 order by SXH000, BMBH00"_s);
    while (q.next())
        entries << ComboEntry {q.value(1).toString().trimmed(), q.value(0).toString()};
    return entries;
}

bool CutOffAfterStart(const QString &start, const QString &cutOff)
{
    // Text order equals date order only while both are 'YYYYMMDD': "20240131" sorts before
    // "20240201". Equal dates give false.
    return start.trimmed() < cutOff.trimmed();
}

void RunExtraction(SqlSession &db, qint64 deptId, qint64 storeroom, qint64 userId,
                   const QString &cutOff)
{
    try {
        Transaction transaction(db);
        db.exec(u"select SP_WZ_QLZDCL(?, ?, ?, ?)"_s, {deptId, storeroom, userId, cutOff});
        transaction.commit();
    } catch (const DbError &e) {
        // A refusal of the procedure reaches the user in its own words.
        if (e.message() != e.databaseText() || e.databaseText().isEmpty())
            throw;
        // Only the message is replaced; the database text and the SQL state go on unchanged.
        // Errors whose message already differs from the database text were rethrown above as they
        // are.
        throw DbError(RaisedMessage(e.databaseText()), e.databaseText(), e.sqlState());
    }
}

QString NoExtractionDepartmentMessage()
{
    return u"科室物资领用表：WZ_KSLYQK 中，无此请领部门信息，请添加!"_s;
}

QString NoExtractionDateMessage()
{
    return u"无此请领科室的上次领用截止日期，请在表：WZ_KSLYQK 中添加!"_s;
}

QString CutOffNotAfterStartMessage()
{
    return u"本次截止日期小于起始日期!"_s;
}
