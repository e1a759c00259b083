#pragma once

#include <QByteArray>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// The values of a query's rows by field name, each name looked up once: asking the query
// itself by name builds its whole record on every call, which a sheet of thousands of
// lines feels.
class FieldsByName
{
public:
    explicit FieldsByName(const QSqlQuery &q) : m_q(q), m_record(q.record()) { }

    QVariant value(const char *field)
    {
        auto it = m_index.constFind(field);
        if (it == m_index.constEnd())
            it = m_index.insert(field, m_record.indexOf(QString::fromLatin1(field)));
        return m_q.value(*it);
    }

private:
    const QSqlQuery &m_q;
    QSqlRecord m_record;
    QHash<QByteArray, int> m_index;
};
