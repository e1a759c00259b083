#pragma once

// The batches of a storeroom as the stock-out window's stock lookup returns them: the
// rows from which the clients of the stock-out benchmarks fill their lines
// (FillLineFromStock).

#include "common/db/SqlSession.h"
#include "documents/OutDocumentRules.h"

#include <QSqlQuery>
#include <QStringList>

#include <vector>

namespace bench {

// The clerk 8801 (MKF01) of 物资总库 (101) or 器械库 (102), as the stock-out windows see him.
inline OutDocumentSettings storeroomClerk(qlonglong store)
{
    using namespace Qt::StringLiterals;
    OutDocumentSettings s;
    s.userId = 8801;
    s.userCode = u"MKF01"_s;
    s.deptId = store;
    s.deptName = store == 101 ? u"物资总库"_s : u"器械库"_s;
    return s;
}

inline std::vector<QStringList> stockLookupRows(SqlSession &db, const OutDocumentSettings &s)
{
    using namespace Qt::StringLiterals;
    const TQueryOption o = StockLookupOption(s);
    QStringList columns;
    for (int i = 0; i < o.usedFieldCount(); ++i)
        columns << o.fieldName(i);
    QSqlQuery q = db.select(u"select "_s + columns.join(u',')
                                + u" from VW_WZ_CKKCCX where KCBMBH = ? order by KCID00"_s,
                            {s.deptId});
    std::vector<QStringList> rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << (q.value(i).isNull() ? QString() : q.value(i).toString());
        rows.push_back(values);
    }
    return rows;
}

} // namespace bench
