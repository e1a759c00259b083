/*
 * Ties requisitions to the out-document that issues them, and voids open out-documents of other
 * months. ParseRequisitionNumbers gives two kinds of "no numbers" that must stay apart:
 * LinkRequisitions turns nullopt into an error but quietly does nothing for an empty list.
 * LinkRequisitions relies on the caller's transaction, while the voiding opens its own.
 */
#include "documents/RequisitionLinks.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

std::optional<QList<qint64>> ParseRequisitionNumbers(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty() || t == u"0"_s)
        return QList<qint64> {};
    // "(12, 7)" becomes "12, 7". Brackets with nothing between them leave an empty text, which the
    // pattern below refuses.
    if (t.startsWith(u'(') && t.endsWith(u')'))
        t = t.mid(1, t.size() - 2).trimmed();
    // Eighteen digits at most keep each number below the limit of qint64, about 9.2 x 10^18, so
    // toLongLong cannot overflow.
    static const QRegularExpression list(u"^\\s*[0-9]{1,18}\\s*(,\\s*[0-9]{1,18}\\s*)*$"_s);
    if (!list.match(t).hasMatch())
        return std::nullopt;
    QList<qint64> numbers;
    for (const QString &part : t.split(u','))
        numbers << part.trimmed().toLongLong();
    return numbers;
}

QString InvalidRequisitionNumbersMessage(const QString &text)
{
    return u"单据的请领单号["_s + text + u"]无效！"_s;
}

void LinkRequisitions(SqlSession &db, qint64 docId, const QString &requisitions)
{
    const std::optional<QList<qint64>> numbers = ParseRequisitionNumbers(requisitions);
    if (!numbers)
        throw DbError(InvalidRequisitionNumbersMessage(requisitions.trimmed()));
    if (numbers->isEmpty())
        return;
    QStringList texts;
    for (qint64 n : *numbers)
        texts << QString::number(n);
    // The numbers travel as one PostgreSQL array literal, such as "{12,7}", so the statement is
    // the same for any count.
    db.exec(u"update WZ_QLD000 set RCKID0 = ? where KSQLDH = any(?::bigint[])"_s,
            {docId, QString(u'{' + texts.join(u',') + u'}')});
}

int VoidOpenOutDocumentsOfOtherMonths(SqlSession &db, qint64 storeId)
{
    // Both updates are one statement: the second takes the ids the first returns, because parts of
    // one statement do not see each other's changes in the tables.
    Transaction tx(db);
    // A retail issue's charge order goes with it, so the patient is not charged for it.
    QSqlQuery voided = db.exec(
        u"with v as (update WZ_RCK000 set ZTBZ00 = '4'"
        "             where KFBMBH = ? and RCKLB0 = '2' and ZTBZ00 = '1'"
        "               and substr(KDRQ00, 1, 6) <> to_char(clock_timestamp(), 'YYYYMM')"
        "            returning RCKID0),"
        "     o as (update YJ_YW0000 set XMZT00 = '6'"
        "            where XMZT00 = '1' and YZCFID in (select RCKID0::text from v)"
        "            returning 1)"
        " select (select count(*) from v), (select count(*) from o)"_s,
        {storeId});
    // The outer select gives exactly one row, even when nothing was voided; its first column
    // counts the documents.
    voided.next();
    const int count = voided.value(0).toInt();
    tx.commit();
    return count;
}
