/*
 * Stateless helpers for document input windows: they describe the manufacturer lookup, take a
 * value out of a pick, load drop-down choices and find a neighbouring document.
 */
#include "documents/DocumentEntry.h"

#include "common/db/SqlSession.h"
#include "documents/DocumentStatus.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

bool isAsciiLetter(QChar c)
{
    // QChar::isLetter would also accept Chinese characters, so the ranges are compared directly.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

TQueryOption ManufacturerLookupOption()
{
    TQueryOption o;
    o.TableName = u"VW_BM_WZSCCJ"_s;
    o.addField(u"SCCJZW"_s, u"厂家名称"_s, 200);
    o.addField(u"SCCJBH"_s, u"编号"_s, 60);
    o.addField(u"PYSM00"_s, u"拼音码"_s, 80);
    o.addField(u"WBSM00"_s, u"五笔码"_s, 80);
    o.addField(u"CJID00"_s, u"ID"_s, 40, false);
    o.searchIn(u"SCCJBH"_s, u"SCCJZW"_s);
    return o;
}

QString LookupPickValue(const QStringList &values, const QString &text, int minValues, int position)
{
    if (values.size() < minValues || text.trimmed().isEmpty())
        return {};
    // value() gives an empty string for a position past the end, so a short pick yields no id.
    return values.value(position).trimmed();
}

ChoiceList ReadChoices(SqlSession &db, const QString &sql)
{
    ChoiceList list;
    QSqlQuery q = db.select(sql);
    while (q.next()) {
        // Both lists grow together, so one index finds a name and its code.
        list.values << q.value(0).toString().trimmed();
        list.names << q.value(1).toString().trimmed();
    }
    return list;
}

std::optional<qint64> StepDocument(const QList<qint64> &ids, const QString &currentId, int step)
{
    if (ids.isEmpty())
        return std::nullopt;
    const std::optional<qlonglong> current = numericId(currentId);
    // A current id that is missing or not numeric counts as index 0, and the step is taken from
    // there. With ids 11, 15, 20 and step 1, "15" gives 20, "20" gives nothing and an unknown id
    // gives 15.
    qsizetype at = current ? ids.indexOf(*current) : -1;
    if (at < 0)
        at = 0;
    const qsizetype next = at + step;
    if (next < 0 || next >= ids.size())
        return std::nullopt;
    return ids.at(next);
}
