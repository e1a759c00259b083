#include "components/InputMethodSwitch.h"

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
