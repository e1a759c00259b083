#pragma once

#include <QDateTime>
#include <QString>

// Versions of this build. The database must be of one of the major versions in the
// parentheses and at least of the build after them; the program's own version must be
// the one that XT_YYXT00.XTBB00 names for the subsystem.
inline const QString AppVersion = QStringLiteral("05.00.120516.000");
inline const QString RequiredDbVersion = QStringLiteral("(03.00,05.00,07.00).120516");
// Tester number of the build, written into the program-version message.
inline const QString TesterNumber = QStringLiteral("9");

// Checks that the schema (XT_DBMS00.DBBB00) is of a supported release. On a mismatch
// it shows the error box, asks the application to end (requestApplicationExit) and
// returns false.
bool CheckDbVersion();

// CheckDbVersion, then the program version: loads session().RequiredAppVersion and
// session().DeptNatures from the subsystem's XT_YYXT00 row and may change
// session().TestBuildFlag ("Y" -> "N" on a match, "Z" for an uncontrolled older
// release). On a mismatch it writes the message to an error log in the current
// folder, shows it, asks the application to end and returns false. A database error
// of the subsystem read propagates (DbError).
bool CheckAppVersion();

// The parts of a version text that the program-version check compares: everything
// from the first "-" dropped, then fields 1 to 3 joined by ".".
QString NormalizeAppVersion(const QString &version);

// "error" + yyyymmddhhnnss + ".log"
QString versionErrorLogName(const QDateTime &localTime);
