#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct LoginIniValues;

// Other clients of the hospital system may start a subsystem's client with the user,
// the department and the password on the command line. The shared start-up code
// supports this for the subsystem codes "Z" and "8" (Login.INI [OTHER] JHERMJK "1")
// and "9" ([OTHER] QMTEMR "1") only; for every other code, this program's "K"
// among them, the command line is never read. No login path of this program takes
// these values: a password on a command line is visible to every user of the
// machine. The values are never logged or shown.

// Whether the command line is read at all for the subsystem.
bool ExternalLaunchEnabled(const QString &sysCode, const LoginIniValues &ini);

// The values of the command line's first argument: parts separated by "<>", each
// "key=value" with a key of seven characters including "=".
struct ExternalLaunchValues
{
    QString deptNo; // "bmbh00="
    QString loginCode; // "xkh000="
    QString password; // "yhkl00=", optional
    QString inpatientNo; // "zyh000=", nine-part form
    QStringList reserved; // "BYCS05=" ... "BYCS09=", kept and not used
};

// The three-part form (subsystem "9") and the nine-part form (subsystems "Z" and
// "8"); arguments as QCoreApplication::arguments() gives them, the program first.
// None without an argument, or when a required key is missing: "bmbh00 参数没有传送,
// 接口启用失败" or "xkh000 参数没有传送,接口启用失败" is shown then; a missing
// "zyh000=" under subsystem "Z" shows nothing.
std::optional<ExternalLaunchValues> ParseCmdLine3(const QStringList &arguments);
std::optional<ExternalLaunchValues> ParseCmdLine9(const QStringList &arguments,
                                                  const QString &sysCode);
