/*
 * Runs statements on the session returned by hisDb() and turns their results into plain text,
 * dates and counts. ExecSQLText, QueryFirstValue and GetServerDateStr leave their query in
 * frmDB->qrygeneral, so a later call replaces what an earlier one left there; StrToDateByServer
 * uses frmDB->qrycmd instead. The pattern and array helpers only build text for a caller to bind
 * as a value.
 */
#include "common/db/SqlHelpers.h"

#include "common/messages/Messages.h"
#include "common/text/TextRoutines.h"
#include "common/db/UnitDB.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

void ExecSQLText(const QString &sql, const QVariantList &params)
{
    frmDB->qrygeneral = hisDb().exec(sql, params);
}

bool ExecSQLTemp(const QString &sql, const QVariantList &params)
{
    hisDb().exec(sql, params);
    return true;
}

QString likePrefixPattern(const QString &text)
{
    QString pattern;
    pattern.reserve(text.size() + 1);
    for (const QChar c : text) {
        // Typed wildcards stay literal: 5%_a becomes 5\%\_a%, while an empty text becomes a bare
        // %, which matches every non-null value.
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    return pattern + u'%';
}

QString textArrayLiteral(const QStringList &values)
{
    QStringList quoted;
    for (QString v : values) {
        // Backslashes go first, or the ones added before quotes would be doubled too: a"b has to
        // end as "a\"b".
        v.replace(u"\\"_s, u"\\\\"_s);
        v.replace(u"\""_s, u"\\\""_s);
        quoted << u'"' + v + u'"';
    }
    return u'{' + quoted.join(u',') + u'}';
}

void RollBackQuietly()
{
    try {
        ExecSQLText(u"RollBack"_s);
    } catch (const DbError &) {
        // The session is gone; there is nothing left to undo.
    }
}

QString QueryFirstValue(const QString &sql, const QVariantList &params, const QString &noRowText)
{
    try {
        // A failure is swallowed, so it must not spoil an open transaction.
        frmDB->qrygeneral = hisDb().selectRecoverable(sql, params);
        QSqlQuery &q = frmDB->qrygeneral;
        if (!q.next())
            return noRowText;
        // A null column gives an empty text here, not noRowText.
        return q.value(0).toString();
    } catch (const DbError &) {
        return u"-1"_s;
    }
}

qint64 CountQueryRecords(QSqlQuery &query)
{
    const int bookmark = query.at();
    qint64 count = 0;
    if (query.isActive() && query.first()) {
        do {
            ++count;
        } while (query.next());
        if (query.lastError().isValid())
            ShowError(u"计算记录合计数时出错!"_s);
    }
    if (bookmark >= 0) {
        query.seek(bookmark);
    } else if (bookmark == QSql::AfterLastRow && query.isActive()) {
        // Stepping off the last row restores the past-the-end position, since seek() takes any
        // negative index as before the first row.
        query.last();
        query.next();
    } else if (query.isActive()) {
        query.seek(-1); // back before the first row
    }
    return count;
}

QString GetServerDateStr(const QString &format)
{
    // An empty format would be bound as NULL, and to_char would then return NULL.
    const QString fmt = format.trimmed().isEmpty() ? u"YYYY.MM.DD"_s : format;
    frmDB->qrygeneral = hisDb().select(u"select to_char(clock_timestamp(), ?) as OraSysDate"_s,
                                       {fmt});
    QSqlQuery &q = frmDB->qrygeneral;
    q.next();
    return q.value(0).toString();
}

QString GetServerDateText()
{
    return FormatDate8(GetServerDateStr(u"YYYYMMDD"_s));
}

QDateTime StrToDateByServer(const QString &text)
{
    // The server reads day 00 as day 01 and ignores what follows the date; neither is a
    // date, so the date must read back as the text.
    frmDB->qrycmd = hisDb().select(u"select to_date(?, 'yyyymmdd')::timestamp,"
                                   " to_char(to_date(?, 'yyyymmdd'), 'yyyymmdd')"_s,
                                   {text, text});
    QSqlQuery &q = frmDB->qrycmd;
    // '20240200' reads back as '20240201' and is refused; an empty text is bound as NULL and stops
    // at the null test.
    if (!q.next() || q.value(0).isNull() || q.value(1).toString() != text.trimmed())
        throw DbError(u"无效日期"_s + text);
    QDateTime result = q.value(0).toDateTime();
    // The date is already copied out, so the shared query can drop its rows.
    frmDB->qrycmd = QSqlQuery();
    return result;
}

QString TrimmedFieldText(const QSqlRecord &record, const QString &name)
{
    const int at = record.indexOf(name);
    if (at < 0 || record.isNull(at))
        return {};
    return record.value(at).toString().trimmed();
}
