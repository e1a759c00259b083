#pragma once

#include "app/MainWindowHooks.h"
#include "app/Startup.h"
#include "app/TfrmLogout.h"

// Installs the presenter that shows real message boxes and dialogs.
void installWidgetPresenter();
// The start-up steps of the program as far as they exist.
StartupHooks defaultStartupHooks();
// The windows and routines the main window's items call, as far as they exist.
MainWindowHooks defaultMainWindowHooks();
// What follows a change of user: the notices and the message polling.
SwitchUserHooks defaultSwitchUserHooks();
