/*
 * Takes a snapshot of server state as five plain strings, so that a test can read it once before a
 * hostile call and again after it and compare the two with a single equality check. Each read
 * opens its own administrator session and sees only what other sessions have committed.
 */
#pragma once

// What a hostile stored text or report function would leave behind, read by the
// cluster's administrator: large objects, the settings and password hashes of the report
// roles, the staff's and cards' passwords. A case is harmless when all of it is as before.

#include "common/session/DeploymentSettings.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"

#include <QString>
#include <QStringList>

struct ServerState
{
    QString largeObjects;
    QString roleSettings;
    QString rolePasswords;
    QString staffPasswords;
    QString cardPasswords;

    // A field added later joins the comparison by itself, but must also be filled in read() and
    // printed below.
    bool operator==(const ServerState &) const = default;

    // Lower case because rolname is matched exactly, and PostgreSQL folds unquoted role names to
    // lower case.
    static QStringList reportRoles()
    {
        return {deployment().ReportUser.trimmed().toLower(),
                deployment().ReportWorkUser.trimmed().toLower()};
    }

    static ServerState read(const TestDatabase &db)
    {
        using namespace Qt::StringLiterals;
        SqlSession admin(u"wz_state_"_s + db.name(), SqlSession::Mode::AutoCommit);
        // Without a connection every field stays empty, so a caller should first check one that
        // cannot be, as StoredTextTest does with rolePasswords.
        if (!admin.open(db.adminParams()))
            return {};
        // A PostgreSQL array literal, so both names travel as one parameter: roles a and b give
        // {a,b}.
        const QString roles = u'{' + reportRoles().join(u',') + u'}';
        ServerState s;
        s.largeObjects = admin.scalar(u"select count(*)::text from pg_largeobject_metadata"_s).toString();
        // The fixed order keeps equal settings equal as text.
        s.roleSettings = admin.scalar(u"select coalesce(string_agg(r.rolname || ':' || array_to_string(s.setconfig, ','),"
                                      " ';' order by r.rolname, s.setdatabase), '-')"
                                      " from pg_db_role_setting s join pg_roles r on r.oid = s.setrole"
                                      " where r.rolname = any(?::text[])"_s,
                                      {roles})
                             .toString();
        // A removed password reads as '-', so it differs from any stored hash.
        s.rolePasswords = admin.scalar(u"select string_agg(rolname || ':' || coalesce(rolpassword, '-'), ';'"
                                       " order by rolname) from pg_authid where rolname = any(?::text[])"_s,
                                       {roles})
                              .toString();
        s.staffPasswords = admin.scalar(u"select coalesce(string_agg(concat_ws('/', YGBH00, DLMM00, YHKL00, YHKL01),"
                                        " ';' order by YGBH00), '-') from vj_hospital.BM_YGBM00"_s)
                               .toString();
        s.cardPasswords = admin.scalar(u"select coalesce(string_agg(concat_ws('/', ICKID0, ICKMM0), ';'"
                                       " order by ICKID0), '-') from vj_hospital.IC_YHXX00"_s)
                              .toString();
        return s;
    }
};

// GoogleTest prints both states through this when a comparison fails.
inline std::ostream &operator<<(std::ostream &out, const ServerState &s)
{
    return out << "lo=" << utf8(s.largeObjects) << " settings=" << utf8(s.roleSettings)
               << " roles=" << utf8(s.rolePasswords) << " staff=" << utf8(s.staffPasswords)
               << " cards=" << utf8(s.cardPasswords);
}
