/*
 * Holds one program-wide pointer to the installed switch, falling back to a shared default object,
 * and gathers input method names from the environment.
 */
#include "components/InputMethodSwitch.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace {

InputMethodSwitch *g_installed = nullptr;

} // namespace

InputMethodSwitch &inputMethodSwitch()
{
    static InputMethodSwitch none;
    return g_installed ? *g_installed : none;
}

InputMethodSwitch *setInputMethodSwitch(InputMethodSwitch *s)
{
    InputMethodSwitch *old = g_installed;
    g_installed = s;
    return old;
}

QStringList InputMethodSwitch::inputMethodNames() const
{
    QStringList names;
    const auto add = [&names](QString name) {
        name = name.trimmed();
        // The first spelling found is kept, so "ibus" followed by "IBUS" gives one entry.
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    };
    add(qEnvironmentVariable("QT_IM_MODULE"));
    add(qEnvironmentVariable("GTK_IM_MODULE"));
    const QString modifiers = qEnvironmentVariable("XMODIFIERS");
    // The prefix is four characters long: "@im=ibus" adds "ibus", and a value without it adds
    // nothing.
    if (modifiers.startsWith(u"@im="_s))
        add(modifiers.mid(4));
    return names;
}
