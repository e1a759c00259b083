/*
 * Reads login values from the first command line argument. ExternalLaunchEnabled tells whether a
 * subsystem uses this at all; the parse functions do not check it themselves. Both public forms
 * share parse, which cuts the argument into parts and expects each key at its fixed position, so
 * parts in another order count as missing.
 */
#include "common/platform/ExternalLaunch.h"

#include "common/session/LoginIni.h"
#include "common/messages/Messages.h"

using namespace Qt::StringLiterals;

namespace {

// Every key looked up here, "=" included, has this length; a key of another length would make
// valueOf cut the value wrongly.
constexpr int kKeyLength = 7;

// The first argument cut at "<>" into at most maxParts parts; what follows is ignored.
QStringList cutParts(const QString &argument, int maxParts)
{
    QStringList parts = argument.split(u"<>"_s);
    while (parts.size() > maxParts)
        parts.removeLast();
    return parts;
}

// The value of a part that starts with key; none otherwise.
std::optional<QString> valueOf(const QStringList &parts, int index, const QString &key)
{
    // value() gives an empty text past the end of the list, so a missing part fails the key test.
    // A key with nothing behind it counts as present, with an empty value.
    const QString part = parts.value(index);
    if (!part.startsWith(key))
        return std::nullopt;
    return part.mid(kKeyLength);
}

std::optional<ExternalLaunchValues> parse(const QStringList &arguments, int maxParts,
                                          const QString &sysCode)
{
    if (arguments.size() < 2)
        return std::nullopt;
    const QStringList parts = cutParts(arguments.at(1), maxParts);
    ExternalLaunchValues v;
    const std::optional<QString> dept = valueOf(parts, 0, u"bmbh00="_s);
    if (!dept) {
        ShowMsg(u"bmbh00 参数没有传送,接口启用失败"_s, 3);
        return std::nullopt;
    }
    v.deptNo = *dept;
    const std::optional<QString> code = valueOf(parts, 1, u"xkh000="_s);
    if (!code) {
        ShowMsg(u"xkh000 参数没有传送,接口启用失败"_s, 3);
        return std::nullopt;
    }
    v.loginCode = *code;
    v.password = valueOf(parts, 2, u"yhkl00="_s).value_or(QString());
    if (maxParts == 9) {
        const std::optional<QString> inpatient = valueOf(parts, 3, u"zyh000="_s);
        if (!inpatient && sysCode == u"Z"_s)
            return std::nullopt;
        v.inpatientNo = inpatient.value_or(QString());
        // The part numbers count from 1 and the list from 0, so "BYCS05=" is looked for at index
        // 4. A missing one adds an empty text, which keeps reserved at five entries.
        for (int i = 5; i <= 9; ++i)
            v.reserved << valueOf(parts, i - 1, u"BYCS0%1="_s.arg(i)).value_or(QString());
    }
    return v;
}

} // namespace

bool ExternalLaunchEnabled(const QString &sysCode, const LoginIniValues &ini)
{
    if (sysCode == u"Z"_s || sysCode == u"8"_s)
        return ini.JHERMJK == u"1"_s;
    if (sysCode == u"9"_s)
        return ini.QMTEMR == u"1"_s;
    return false;
}

std::optional<ExternalLaunchValues> ParseCmdLine3(const QStringList &arguments)
{
    return parse(arguments, 3, u"9"_s);
}

std::optional<ExternalLaunchValues> ParseCmdLine9(const QStringList &arguments,
                                                  const QString &sysCode)
{
    return parse(arguments, 9, sysCode);
}
