/*
 * Runs template statements and keeps each result as a TemplateQuery held wholly in memory. Both
 * runners end in readRows, which copies the fields and rows, so later reading needs no connection.
 * Navigation and filtering work on m_visible, a list of row indices with m_pos as the position in
 * it, and leave the rows themselves untouched. templateValueText turns values into text for
 * printing and for the filter's comparison.
 */
#include "printing/TemplateData.h"

#include "common/db/DbError.h"
#include "common/text/HisPublic.h"
#include "common/db/SqlSession.h"
#include "common/db/SqlText.h"
#include "common/db/UnitDB.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

TemplateQuery readRows(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    TemplateQuery t;
    t.sql = sql;
    t.values = values;
    // Names and types come from the record before any row is fetched, so a result without rows
    // still knows its fields.
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i) {
        t.fields << record.fieldName(i);
        t.types << record.field(i).metaType();
    }
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        t.rows << row;
    }
    // Must follow the loop: opening rebuilds the visible list from the rows present at that
    // moment.
    t.setOpen(true);
    return t;
}

} // namespace

void TemplateQuery::setOpen(bool open)
{
    m_open = open;
    clearFilter();
}

void TemplateQuery::next()
{
    // The position stops one past the last visible row, however often this is called.
    if (m_pos < m_visible.size())
        ++m_pos;
}

// Returns -1 for an unknown name; of two columns with the same name the first wins.
int TemplateQuery::fieldIndex(const QString &field) const
{
    const QString name = field.trimmed();
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QMetaType TemplateQuery::fieldType(const QString &field) const
{
    const int i = fieldIndex(field);
    return i < 0 ? QMetaType() : types.value(i);
}

QVariant TemplateQuery::value(int field) const
{
    if (eof() || field < 0)
        return {};
    // m_pos counts visible rows, so it goes through m_visible to reach the real row.
    return rows[m_visible[m_pos]].value(field);
}

QVariant TemplateQuery::value(const QString &field) const
{
    return value(fieldIndex(field));
}

// Starts from all rows, so a new filter replaces the previous one instead of narrowing it. An
// unknown field or a type in neither group leaves every row visible.
void TemplateQuery::filterTo(const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    const int type = fieldType(field).id();
    const bool text = type == QMetaType::QString || type == QMetaType::QDate
        || type == QMetaType::QDateTime || type == QMetaType::QTime;
    const bool number = type == QMetaType::Int || type == QMetaType::LongLong
        || type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Double
        || type == QMetaType::Short || type == QMetaType::Float;
    clearFilter();
    if (f < 0 || (!text && !number))
        return;
    const QString wanted = templateValueText(value);
    const double wantedNumber = value.toDouble();
    m_visible.clear();
    for (int r = 0; r < rows.size(); ++r) {
        const QVariant v = rows[r].value(f);
        // Text and dates compare in their printed form, where null equals an empty text. A null
        // number matches nothing, not even 0.
        const bool same = text ? templateValueText(v) == wanted
                               : !v.isNull() && v.toDouble() == wantedNumber;
        if (same)
            m_visible << r;
    }
    m_pos = 0;
}

void TemplateQuery::clearFilter()
{
    m_visible.clear();
    for (int r = 0; r < rows.size(); ++r)
        m_visible << r;
    m_pos = 0;
}

// The runner holds a reference, so the session must outlive it.
TemplateRunner sessionRunner(SqlSession &session)
{
    return [&session](const QString &sql, const QVariantList &values) {
        QSqlQuery q = session.select(sql, values);
        return readRows(q, sql, values);
    };
}

ReadOnlyRunner::ReadOnlyRunner(SqlSession &mainSession, int timeoutMs)
    : m_main(mainSession), m_timeoutMs(timeoutMs)
{
}

ReadOnlyRunner::~ReadOnlyRunner() = default;

// When the main session is the one of frmDB, its report connection is shared; otherwise an own
// connection is opened on first use and replaced once closed or lost.
SqlSession &ReadOnlyRunner::session()
{
    if (frmDB && &frmDB->dbHis() == &m_main)
        return frmDB->reportDb();
    if (!m_own || !m_own->isOpen() || m_own->lost()) {
        static QAtomicInt serial;
        // The new session is built while the old one may still exist, hence a fresh serial in each
        // name. Limits are set before open().
        m_own = std::make_unique<SqlSession>(
            u"WZ_TEMPLATE_%1"_s.arg(serial.fetchAndAddRelaxed(1)), SqlSession::Mode::AutoCommit);
        m_own->setLimits(mainSessionLimits());
        m_own->setStoredTextOnly(m_timeoutMs);
        QString error;
        if (!m_own->open(ReportConnectionParams(m_main), &error))
            throw DbError(u"报表数据库账户无法连接数据库"_s, error);
    }
    return *m_own;
}

TemplateQuery ReadOnlyRunner::run(const QString &sql, const QVariantList &values)
{
    // In a read-only transaction of its own with the time limit, rolled back once its
    // rows were read: nothing the statement did stays.
    QSqlQuery q = session().selectStored(sql, values, m_timeoutMs);
    // The kept text is the single statement where one is found, since XT_TOTALPAGE later wraps the
    // text of the grid query in a count.
    return readRows(q, SingleSqlStatement(sql).value_or(sql), values);
}

// The function captures this object and must not be called after its end.
TemplateRunner ReadOnlyRunner::runner()
{
    return [this](const QString &sql, const QVariantList &values) { return run(sql, values); };
}

// Changing a format here also changes which rows filterTo matches on text and date fields. Null
// gives an empty text, and floating values keep up to 15 significant digits.
QString templateValueText(const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return DateToYMD(true, v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return DateToYMD(true, dt.date()) + u' ' + dt.time().toString(u"hh:mm:ss"_s);
    }
    default:
        return v.toString();
    }
}
