/*
 * Small helpers: a one-value query through the shared qrygeneral, and splitting text by a
 * separator.
 */
#include "common/HisPrivate.h"

#include "common/UnitDB.h"

using namespace Qt::StringLiterals;

QString QueryScalar(const QString &sql, const QVariantList &params)
{
    try {
        frmDB->qrygeneral = hisDb().select(sql, params);
        QSqlQuery &q = frmDB->qrygeneral;
        if (!q.next())
            return {};
        return q.value(0).toString();
    } catch (const DbError &) {
        // A failed query gives "-1", while a missing row gives an empty string.
        return u"-1"_s;
    }
}

QString SplitPart(const QString &text, QChar separator, int n)
{
    if (n < 1)
        return {};
    QString rest = text.trimmed();
    // The closing separator lets the last part be cut like the others: "a,b" becomes "a,b,".
    if (!rest.endsWith(separator))
        rest += separator;
    QString part;
    for (int i = 0; i < n; ++i) {
        const qsizetype at = rest.indexOf(separator);
        if (at < 0)
            break; // fewer than n parts: the last one stays
        part = rest.left(at);
        rest = rest.mid(at + 1);
    }
    return part;
}
