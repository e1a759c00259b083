// wz-dbadmin: prepares a PostgreSQL cluster for the storeroom client. It creates the
// four login roles (the first-stage account, the schema owner, the report role that
// statements kept in the database run as and the report work role that the functions of
// integrated reports run as), the database and its schema, applies the migrations (and
// the demo data or a test fixture), keeps the passwords of the schema owner and the two
// report roles encoded in XT_DBMS00 and the first-stage account encoded in
// FirstLogin.INI, and points Login.INI at the database. Both INI files are for their
// owner's eyes only. Running it again changes nothing that is already in place.
//
// It connects as the cluster's administrator through the local socket (peer
// authentication); no administrator password is kept anywhere.

#include "common/session/Credentials.h"
#include "common/db/DbMigrator.h"
#include "common/session/DeploymentSettings.h"
#include "common/text/IniFile.h"
#include "common/db/SqlSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QString randomPassword()
{
    // Letters and digits only: the stored-credential format keeps up to 24 characters.
    static const QString alphabet = u"ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789"_s;
    QString pw;
    for (int i = 0; i < 20; ++i)
        pw += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return pw;
}

QString quoteLiteral(const QString &text)
{
    QString t = text;
    t.replace(u"'"_s, u"''"_s);
    return u'\'' + t + u'\'';
}

struct Options
{
    ConnectionParams admin;
    QString database;
    QString schemaUser;
    QString firstUser;
    QString reportUser;
    QString reportWorkUser;
    QString dbDir;
    QString iniDir;
    QStringList extraTracks; // "track=folder"
    bool demo = false;
    bool makeTemplate = false;
};

// What a stored credential holds: nothing for a missing or unreadable one, which is
// then written anew.
QString storedValue(const QString &stored)
{
    try {
        return DecodeCredential(stored).value;
    } catch (const CredentialError &) {
        return {};
    }
}

bool canConnect(const Options &o, const QString &user, const QString &password)
{
    if (password.isEmpty())
        return false;
    SqlSession probe(u"wz_probe"_s, SqlSession::Mode::AutoCommit);
    ConnectionParams p = o.admin;
    p.database = o.database;
    p.user = user;
    p.password = password;
    return probe.open(p);
}

void ensureRole(SqlSession &admin, const QString &role)
{
    const QVariant exists = admin.scalar(u"select 1 from pg_roles where rolname = ?"_s, {role});
    if (!exists.isValid()) {
        admin.exec(u"create role "_s + role + u" login"_s);
        out() << "created role " << role << Qt::endl;
    }
}

void setRolePassword(SqlSession &admin, const QString &role, const QString &password)
{
    // The statement is not logged by the server (log_statement is off); the password
    // reaches the server only to be hashed with SCRAM.
    admin.exec(u"alter role "_s + role + u" with login password "_s + quoteLiteral(password));
}

int run(const Options &o)
{
    const QString mainRole = o.schemaUser.toLower();
    const QString firstRole = o.firstUser.toLower();
    const QString reportRole = o.reportUser.toLower();
    const QString workRole = o.reportWorkUser.toLower();
    if (!DbMigrator::isPlainIdentifier(mainRole) || !DbMigrator::isPlainIdentifier(firstRole)
        || !DbMigrator::isPlainIdentifier(reportRole) || !DbMigrator::isPlainIdentifier(workRole)
        || !DbMigrator::isPlainIdentifier(o.database)) {
        out() << "role and database names must be plain lower-case identifiers" << Qt::endl;
        return 2;
    }

    SqlSession admin(u"wz_admin"_s, SqlSession::Mode::AutoCommit);
    ConnectionParams ap = o.admin;
    ap.database = u"postgres"_s;
    QString error;
    if (!admin.open(ap, &error)) {
        out() << "cannot connect as administrator: " << error << Qt::endl;
        return 1;
    }
    ensureRole(admin, mainRole);
    ensureRole(admin, firstRole);
    ensureRole(admin, reportRole);
    ensureRole(admin, workRole);
    admin.exec(u"alter role "_s + mainRole + u" set search_path to "_s + mainRole + u", public"_s);
    admin.exec(u"alter role "_s + firstRole + u" set search_path to "_s + mainRole + u", public"_s);
    for (const QString &role : {reportRole, workRole}) {
        admin.exec(u"alter role "_s + role + u" set search_path to "_s + mainRole + u", public"_s);
        // Whatever a session of the report roles runs, a statement ends after a minute,
        // a lock is waited for and a transaction left idle as long as the main session
        // allows them: a report can hold up no workstation for longer.
        const SessionLimits limits = mainSessionLimits();
        admin.exec(u"alter role "_s + role + u" set statement_timeout = "_s
                   + QString::number(SqlSession::kStoredTextTimeoutMs));
        admin.exec(u"alter role "_s + role + u" set lock_timeout = "_s
                   + QString::number(limits.lockTimeoutMs));
        admin.exec(u"alter role "_s + role + u" set idle_in_transaction_session_timeout = "_s
                   + QString::number(limits.idleInTransactionMs));
    }
    // The report role reads; every transaction it begins is a read-only one.
    admin.exec(u"alter role "_s + reportRole + u" set default_transaction_read_only = on"_s);
    if (!admin.scalar(u"select 1 from pg_database where datname = ?"_s, {o.database}).isValid()) {
        admin.exec(u"create database "_s + o.database + u" owner "_s + mainRole
                   + u" encoding 'UTF8' template template0"_s);
        out() << "created database " << o.database << Qt::endl;
    }
    admin.exec(u"revoke all on database "_s + o.database + u" from public"_s);
    admin.exec(u"grant connect on database "_s + o.database + u" to "_s + firstRole);
    admin.exec(u"grant connect on database "_s + o.database + u" to "_s + reportRole);
    admin.exec(u"grant connect on database "_s + o.database + u" to "_s + workRole);
    admin.close();

    // Everything inside the database is created by the schema owner.
    SqlSession db(u"wz_admin_db"_s, SqlSession::Mode::NoAutoCommit);
    ConnectionParams dp = o.admin;
    dp.database = o.database;
    if (!db.open(dp, &error)) {
        out() << "cannot connect to " << o.database << ": " << error << Qt::endl;
        return 1;
    }
    db.exec(u"set role "_s + mainRole);
    db.commit();
    DbMigrator migrator(db, mainRole);
    migrator.setIdentifier(u"MAIN_ROLE"_s, mainRole);
    migrator.setIdentifier(u"FIRST_ROLE"_s, firstRole);
    migrator.setIdentifier(u"REPORT_ROLE"_s, reportRole);
    migrator.setIdentifier(u"REPORT_WORK_ROLE"_s, workRole);
    QStringList tracks{u"schema="_s + QDir(o.dbDir).filePath(u"migrations"_s)};
    if (o.demo)
        tracks << u"demo="_s + QDir(o.dbDir).filePath(u"demo"_s);
    tracks << o.extraTracks;
    for (const QString &t : tracks) {
        const QString track = t.section(u'=', 0, 0);
        const QString folder = t.section(u'=', 1);
        const QStringList applied = migrator.apply(track, folder);
        for (const QString &name : applied)
            out() << "applied " << track << '/' << name << Qt::endl;
    }

    // No role of the database may end or cancel another's sessions, but the schema
    // owner: a statement kept in the database and run as the report role least of all.
    db.exec(u"reset role"_s);
    db.exec(u"revoke execute on function pg_catalog.pg_terminate_backend(integer, bigint),"
            " pg_catalog.pg_cancel_backend(integer) from public"_s);
    db.exec(u"grant execute on function pg_catalog.pg_terminate_backend(integer, bigint),"
            " pg_catalog.pg_cancel_backend(integer) to "_s + mainRole);
    // Nor may any but the schema owner take or wait for the program's advisory locks,
    // change a setting of its session, sleep, or make, read or write large objects:
    // whoever may run these by default (everyone) keeps them only as the schema owner.
    db.exec(u"do $$ declare f regprocedure; begin"
            " for f in select p.oid::regprocedure from pg_proc p"
            " where p.pronamespace = 'pg_catalog'::regnamespace"
            " and (p.proname like 'pg\\_advisory\\_%' or p.proname like 'pg\\_try\\_advisory\\_%'"
            " or p.proname like 'lo\\_%' or p.proname in ('loread', 'lowrite', 'set_config',"
            " 'pg_sleep', 'pg_sleep_for', 'pg_sleep_until'))"
            " and (p.proacl is null or exists (select 1 from aclexplode(p.proacl) a"
            " where a.grantee = 0 and a.privilege_type = 'EXECUTE'))"
            " loop"
            " execute format('revoke execute on function %s from public', f);"
            " execute format('grant execute on function %s to %I', f, '"_s
            + mainRole + u"');"
            " end loop; end $$"_s);
    db.exec(u"set role "_s + mainRole);
    db.commit();

    // The passwords of the schema owner and the report roles live encoded in XT_DBMS00 only.
    for (const auto &[user, role] : {std::pair {o.schemaUser, mainRole}, std::pair {o.reportUser, reportRole},
                                     std::pair {o.reportWorkUser, workRole}}) {
        const QString stored = db.scalar(u"select trim(SJKKL0) from XT_DBMS00 where SYZT00 = '1'"
                                          " and upper(SJKYH0) = upper(?)"_s,
                                          {user})
                                   .toString();
        db.commit();
        if (canConnect(o, role, storedValue(stored)))
            continue;
        const QString pw = randomPassword();
        db.exec(u"reset role"_s);
        setRolePassword(db, role, pw);
        db.exec(u"set role "_s + mainRole);
        const QString encoded = EncodeCredential(user.left(8), pw);
        db.exec(u"delete from XT_DBMS00 where upper(SJKYH0) = upper(?)"_s, {user});
        db.exec(u"insert into XT_DBMS00 (SJKYH0, SYZT00, SJKKL0) values (?, '1', ?)"_s,
                {user, encoded});
        db.commit();
        out() << "set the password of " << role << " (kept encoded in XT_DBMS00)" << Qt::endl;
    }

    // The first-stage account lives encoded in FirstLogin.INI.
    QDir().mkpath(o.iniDir);
    IniFile first(QDir(o.iniDir).filePath(u"FirstLogin.INI"_s));
    if (!first.readable()) {
        out() << "cannot read " << first.path() << Qt::endl;
        return 1;
    }
    const QString firstName = storedValue(first.readString(u"MAIN"_s, u"FirstName"_s));
    const QString firstPass = storedValue(first.readString(u"MAIN"_s, u"FirstPass"_s));
    if (firstName.compare(firstRole, Qt::CaseInsensitive) != 0
        || !canConnect(o, firstRole, firstPass)) {
        const QString pw = randomPassword();
        db.exec(u"reset role"_s);
        setRolePassword(db, firstRole, pw);
        db.commit();
        first.writeString(u"MAIN"_s, u"FirstName"_s, EncodeCredential(u"FIRST"_s, o.firstUser));
        first.writeString(u"MAIN"_s, u"FirstPass"_s, EncodeCredential(u"FIRST"_s, pw));
        first.setOwnerOnly(true);
        if (!first.save()) {
            out() << "cannot write " << first.path() << Qt::endl;
            return 1;
        }
        out() << "wrote " << first.path() << Qt::endl;
    }
    db.close();

    // Login.INI: pointed at this database unless it already names another server.
    const QString serverName = ConnectionParams{o.admin.host, o.admin.port, o.database, {}, {}}
                                   .serverName();
    IniFile login(QDir(o.iniDir).filePath(u"Login.INI"_s));
    if (!login.readable()) {
        out() << "cannot read " << login.path() << Qt::endl;
        return 1;
    }
    const QString current = login.readString(u"MAIN"_s, u"SERVERNAME"_s);
    if (!current.isEmpty() && current != serverName) {
        out() << "Login.INI names another server (" << current << "); left as it is" << Qt::endl;
    } else if (current.isEmpty()
               || login.readString(u"MAIN"_s, u"USERNAME"_s) != o.schemaUser) {
        login.writeString(u"MAIN"_s, u"SERVERNAME"_s, serverName);
        login.writeString(u"MAIN"_s, u"USERNAME"_s, o.schemaUser);
        login.setOwnerOnly(true);
        if (!login.save()) {
            out() << "cannot write " << login.path() << Qt::endl;
            return 1;
        }
        out() << "wrote " << login.path() << Qt::endl;
    }

    // Both files name the way to the database, one with the first-stage account: the
    // user who runs the client reads them, nobody else (files kept from an earlier run
    // too).
    for (const IniFile *ini : {&first, &login}) {
        if (QFileInfo::exists(ini->path())
            && !QFile::setPermissions(ini->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            out() << "cannot restrict " << ini->path() << " to its owner" << Qt::endl;
            return 1;
        }
    }

    if (o.makeTemplate) {
        SqlSession adm(u"wz_admin2"_s, SqlSession::Mode::AutoCommit);
        if (!adm.open(ap, &error)) {
            out() << "cannot connect as administrator: " << error << Qt::endl;
            return 1;
        }
        adm.exec(u"alter database "_s + o.database + u" is_template true"_s);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"wz-dbadmin"_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Prepares the storeroom database"_s);
    parser.addHelpOption();
    parser.addOptions({
        {u"host"_s, u"socket folder or host of the server"_s, u"host"_s},
        {u"port"_s, u"server port"_s, u"port"_s, u"5432"_s},
        {u"admin-user"_s, u"administrator role (peer authentication)"_s, u"role"_s},
        {u"database"_s, u"database name"_s, u"name"_s, u"wz_storeroom"_s},
        {u"schema-user"_s, u"main schema user"_s, u"name"_s, u"vj_Hospital"_s},
        {u"first-user"_s, u"first-stage account"_s, u"name"_s},
        {u"report-user"_s, u"role that statements kept in the database run as"_s, u"name"_s},
        {u"report-work-user"_s, u"role that the functions of integrated reports run as"_s, u"name"_s},
        {u"db-dir"_s, u"folder holding migrations/ and demo/"_s, u"dir"_s},
        {u"ini-dir"_s, u"folder for Login.INI and FirstLogin.INI"_s, u"dir"_s},
        {u"track"_s, u"further track as name=folder"_s, u"track"_s},
        {u"demo"_s, u"load the demo data"_s},
        {u"template"_s, u"mark the database as a template"_s},
    });
    parser.process(app);

    Options o;
    o.admin.host = parser.value(u"host"_s);
    o.admin.port = parser.value(u"port"_s).toInt();
    o.admin.user = parser.value(u"admin-user"_s);
    o.database = parser.value(u"database"_s);
    o.schemaUser = parser.value(u"schema-user"_s);
    o.dbDir = parser.value(u"db-dir"_s);
    o.iniDir = parser.value(u"ini-dir"_s);
    o.extraTracks = parser.values(u"track"_s);
    o.demo = parser.isSet(u"demo"_s);
    o.makeTemplate = parser.isSet(u"template"_s);
    deployment() = DeploymentSettings::load(o.iniDir);
    o.firstUser = parser.isSet(u"first-user"_s) ? parser.value(u"first-user"_s)
                                                 : deployment().DefaultFirstUser;
    o.reportUser = parser.isSet(u"report-user"_s) ? parser.value(u"report-user"_s)
                                                   : deployment().ReportUser;
    o.reportWorkUser = parser.isSet(u"report-work-user"_s) ? parser.value(u"report-work-user"_s)
                                                           : deployment().ReportWorkUser;
    if (o.admin.host.isEmpty() || o.admin.user.isEmpty() || o.dbDir.isEmpty()
        || o.iniDir.isEmpty()) {
        out() << "--host, --admin-user, --db-dir and --ini-dir are required" << Qt::endl;
        return 2;
    }
    try {
        return run(o);
    } catch (const DbError &e) {
        out() << "error: " << e.fullText() << Qt::endl;
        return 1;
    }
}
