#pragma once

#include <QString>

#include <functional>

// Opening a business window by its form name ("frmWZ_WZRK"), as the main window's
// OpenChildForm does it: an open window of that name comes to the front, otherwise
// the registered class "T" + name is created. Windows of the area libraries use this
// to hand over to another window; the main window installs the opener.
void OpenChildForm(const QString &formName);

// Closes every open business window of that form name (letter case ignored), as the
// user would: a window may ask before it closes, and stays open when told so.
void CloseChildForms(const QString &formName);

// The message for a name that no registered window answers to.
QString NotRegisteredMessage(const QString &formName);

using ChildFormOpener = std::function<void(const QString &)>;
// Installs the opener (an empty one: every name is reported as not registered) and
// returns the one it replaces.
ChildFormOpener setChildFormOpener(ChildFormOpener opener);
