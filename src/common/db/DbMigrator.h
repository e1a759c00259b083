#pragma once

#include "common/db/SqlSession.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Brings a database up to date from numbered SQL files ("0001_name.sql" ...).
// Each file runs in one transaction together with the row that records it in
// wz_migrations, so a file is applied once and completely or not at all. Several
// tracks (schema, demo data, test fixture) are kept apart in that table.
//
// Files may name the deployment's identifiers as {{SCHEMA}}, {{MAIN_ROLE}}, {{FIRST_ROLE}}
// and {{REPORT_ROLE}}; only plain lower-case identifiers are accepted for them.
class DbMigrator
{
public:
    DbMigrator(SqlSession &session, QString schema);

    // Sets the text for {{NAME}}; returns false for a value that is not a plain identifier.
    bool setIdentifier(const QString &name, const QString &value);

    // Applies the files of folder that the track has not recorded yet, in number
    // order; returns their file names. Throws DbError naming the failing file.
    QStringList apply(const QString &track, const QString &folder);

    // Files of a folder in number order.
    static QStringList migrationFiles(const QString &folder);
    static bool isPlainIdentifier(const QString &name);

private:
    void ensureLedger();
    QString substitute(const QString &sql) const;

    SqlSession &m_session;
    QString m_schema;
    QMap<QString, QString> m_identifiers;
};
