#pragma once

#include <QStringList>

class QWidget;

// Switching the workstation's input method for name searches: the lookups ask for a
// Chinese input method while a name is searched and give it back after the pick. The
// Linux desktop has no call for that (the user's input method framework decides), so
// the installed switch does nothing. The user's chosen input method name (option
// WZ_HZSRM) is kept for a switch that can act on it.
class InputMethodSwitch
{
public:
    virtual ~InputMethodSwitch() = default;
    virtual bool hasInputMethods() const { return false; }
    // The input methods of this workstation by name, as the options window offers
    // them: the input method frameworks the desktop session names (QT_IM_MODULE,
    // GTK_IM_MODULE, XMODIFIERS "@im=").
    virtual QStringList inputMethodNames() const;
    // Whether the current keyboard layout is an input method.
    virtual bool inputMethodActive() const { return false; }
    virtual void activateFirstInputMethod() {}
    // The input method's on/off toggle, sent to window.
    virtual void toggleInputMethod(QWidget *window) { (void)window; }
};

// The installed switch; a do-nothing one unless another was installed.
InputMethodSwitch &inputMethodSwitch();
// Installs s (not owned; nullptr for the do-nothing one) and returns the one it replaces.
InputMethodSwitch *setInputMethodSwitch(InputMethodSwitch *s);
