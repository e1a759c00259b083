/*
 * Applies numbered SQL files to a database and records each in a ledger table kept in the target
 * schema. apply() first makes sure the ledger exists, reads the versions already recorded for the
 * track, then runs each remaining file in its own transaction. Placeholders are filled in from
 * m_identifiers before a file runs, so setIdentifier() has to be called before apply().
 */
#include "common/db/DbMigrator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Four digits with leading zeros make the name order the number order; "12_x.sql" does not match
// and is passed over.
const QRegularExpression &fileNamePattern()
{
    static const QRegularExpression re(u"^(\\d{4})_[A-Za-z0-9_]+\\.sql$"_s);
    return re;
}

} // namespace

DbMigrator::DbMigrator(SqlSession &session, QString schema)
    : m_session(session)
    , m_schema(std::move(schema))
{
    m_identifiers.insert(u"SCHEMA"_s, m_schema);
}

// These names are pasted into SQL text, where parameters cannot stand for identifiers, so nothing
// that needs quoting may get through.
bool DbMigrator::isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(u"^[a-z_][a-z0-9_]{0,62}$"_s);
    return re.match(name).hasMatch();
}

bool DbMigrator::setIdentifier(const QString &name, const QString &value)
{
    if (!isPlainIdentifier(value))
        return false;
    m_identifiers.insert(name, value);
    return true;
}

QStringList DbMigrator::migrationFiles(const QString &folder)
{
    QStringList files;
    const QStringList names = QDir(folder).entryList({u"*.sql"_s}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        if (fileNamePattern().match(name).hasMatch())
            files << name;
    return files;
}

QString DbMigrator::substitute(const QString &sql) const
{
    QString text = sql;
    // A placeholder without an entry stays in the text as it is.
    for (auto it = m_identifiers.cbegin(); it != m_identifiers.cend(); ++it)
        text.replace(u"{{"_s + it.key() + u"}}"_s, it.value());
    return text;
}

void DbMigrator::ensureLedger()
{
    // The constructor takes the schema unchecked; this check comes before its first use in a
    // statement.
    if (!isPlainIdentifier(m_schema))
        throw DbError(u"无效的模式名: "_s + m_schema);
    Transaction tx(m_session);
    m_session.exec(u"create schema if not exists "_s + m_schema);
    m_session.exec(u"create table if not exists "_s + m_schema
                   + u".wz_migrations (track varchar(20) not null, version integer not null,"
                     " name varchar(200) not null,"
                     " applied_at timestamp(0) not null default clock_timestamp()::timestamp(0),"
                     " primary key (track, version))"_s);
    tx.commit();
}

QStringList DbMigrator::apply(const QString &track, const QString &folder)
{
    ensureLedger();
    QSet<int> applied;
    {
        QSqlQuery q = m_session.select(u"select version from "_s + m_schema
                                           + u".wz_migrations where track = ?"_s,
                                       {track});
        while (q.next())
            applied.insert(q.value(0).toInt());
    }

    QStringList done;
    for (const QString &name : migrationFiles(folder)) {
        const int version = fileNamePattern().match(name).captured(1).toInt();
        if (applied.contains(version))
            continue;
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw DbError(u"无法读取 "_s + file.fileName());
        const QString sql = substitute(QString::fromUtf8(file.readAll()));

        Transaction tx(m_session);
        // One migration at a time across every tool that may run at once.
        m_session.exec(u"select pg_advisory_xact_lock(7031)"_s);
        // The versions were read before the lock was held, so another tool may have applied this
        // file meanwhile; asking again under the lock keeps it from running twice.
        const QVariant already = m_session.scalar(
            u"select 1 from "_s + m_schema + u".wz_migrations where track = ? and version = ?"_s,
            {track, version});
        if (already.isValid()) {
            tx.commit();
            continue;
        }
        // Local to the transaction, so the path does not carry over into later statements of the
        // session.
        m_session.exec(u"set local search_path to "_s + m_schema + u", public"_s);
        try {
            m_session.exec(sql);
        } catch (const DbError &e) {
            throw DbError(track + u'/' + name + u": "_s + e.message(), e.databaseText());
        }
        m_session.exec(u"insert into "_s + m_schema
                           + u".wz_migrations (track, version, name) values (?, ?, ?)"_s,
                       {track, version, name});
        tx.commit();
        // Files that another tool applied first are not listed.
        done << name;
    }
    return done;
}
