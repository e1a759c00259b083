/*
 * Two small helpers: one reads a single value from the database as text, the other picks a
 * numbered part out of a separated text.
 */
#include "common/platform/HisPrivate.h"

#include "common/db/SqlHelpers.h"

QString QueryScalar(const QString &sql, const QVariantList &params)
{
    return QueryFirstValue(sql, params, QString());
}

QString SplitPart(const QString &text, QChar separator, int n)
{
    if (n < 1)
        return {};
    QString rest = text.trimmed();
    if (!rest.endsWith(separator))
        rest += separator;
    // "a.b" becomes "a.b."; for n = 3 the rest is empty after "b", so "b" is returned.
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
