#include "documents/DocumentQuerySql.h"

using namespace Qt::StringLiterals;

std::pair<QString, QString> orderedDateRange(const QDate &start, const QDate &end)
{
    const QString a = start.toString(u"yyyyMMdd"_s);
    const QString b = end.toString(u"yyyyMMdd"_s);
    if (end < start)
        return {b, a};
    return {a, b};
}
