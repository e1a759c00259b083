#pragma once

// The hospital's five-year history that scripts/bench.sh keeps (bench/history, see
// scripts/bench-history.sh): where it is and how the program's main schema user reaches
// it. Its hospital, in numbers the benchmarks name:
//   storerooms   901 卫生材料库 (the largest: item rows of categories A-E),
//                902 医疗器械库, 903 总务库
//   departments  1001-1200      item rows 20001-30000
//   documents    1 Jan 2021 - 31 Dec 2025
// The benchmarks read the template database itself; one whose case needs documents the
// history lacks adds them with a file of its own in bench/history.

#include "common/session/Credentials.h"
#include "common/session/DeploymentSettings.h"
#include "common/db/SqlSession.h"

#include <QDate>
#include <QString>

#include <stdexcept>

namespace bench::history {

constexpr qlonglong kMainStore = 901;
inline const QDate kFirstDay {2021, 1, 1};
inline const QDate kLastDay {2025, 12, 31};

struct Where
{
    ConnectionParams admin; // the administrator, by the operating-system user
    ConnectionParams main; // the main schema user, as the program logs in
};

// Whether WZ_HISTORY_PGHOST, WZ_HISTORY_DATABASE and WZ_HISTORY_INI_DIR describe the
// history (scripts/bench.sh sets them).
inline bool described()
{
    return !qEnvironmentVariableIsEmpty("WZ_HISTORY_PGHOST")
        && !qEnvironmentVariableIsEmpty("WZ_HISTORY_DATABASE")
        && !qEnvironmentVariableIsEmpty("WZ_HISTORY_INI_DIR");
}

// The history database as those variables describe it; throws std::runtime_error
// without them.
inline Where where()
{
    using namespace Qt::StringLiterals;
    const QString host = qEnvironmentVariable("WZ_HISTORY_PGHOST");
    const QString db = qEnvironmentVariable("WZ_HISTORY_DATABASE");
    const QString ini = qEnvironmentVariable("WZ_HISTORY_INI_DIR");
    if (!described())
        throw std::runtime_error("the history is not described (WZ_HISTORY_PGHOST, "
                                 "WZ_HISTORY_DATABASE, WZ_HISTORY_INI_DIR): run the "
                                 "benchmarks through scripts/bench.sh");
    deployment() = DeploymentSettings::load(ini);
    Where w;
    w.admin = {host, 5432, db, qEnvironmentVariable("WZ_TEST_ADMIN", u"wz_admin"_s), {}};
    SqlSession admin(u"history_admin"_s, SqlSession::Mode::AutoCommit);
    QString error;
    if (!admin.open(w.admin, &error))
        throw std::runtime_error("cannot reach the history: " + error.toStdString());
    const QString stored = admin.scalar(u"select SJKKL0 from vj_hospital.XT_DBMS00"
                                         " where SYZT00 = '1' and upper(SJKYH0) = 'VJ_HOSPITAL'"_s)
                               .toString();
    w.main = {host, 5432, db, u"vj_hospital"_s, DecodeCredential(stored).value};
    return w;
}

} // namespace bench::history
