/*
 * Gives a document its id, clears its lines before they are saved again and reads the stored lines
 * back.
 */
#include "documents/DocumentRows.h"

#include "common/db/SqlSession.h"
#include "documents/DocumentStatus.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

qlonglong NewDocumentId(SqlSession &db)
{
    return db.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
}

void ReuseShownDocument(SqlSession &db, qlonglong id, const QString &shownNumber, QString &docId,
                        QString &number)
{
    // Just the lines go; the header row stays, so lines written next belong to the same id.
    db.exec(u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, {id});
    docId = QString::number(id);
    number = shownNumber.trimmed();
}

QList<QSqlRecord> ReadDocumentLineRows(SqlSession &db, const QString &docId)
{
    QList<QSqlRecord> rows;
    const auto id = numericId(docId);
    // A text such as "12a" runs no statement.
    if (!id)
        return rows;
    QSqlQuery q
        = db.select(u"select * from VW_WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s, {*id});
    while (q.next())
        rows.append(q.record());
    return rows;
}
