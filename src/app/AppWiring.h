#pragma once

#include "app/Startup.h"

// Installs the presenter that shows real message boxes and dialogs.
void installWidgetPresenter();
// The start-up steps of the program as far as they exist.
StartupHooks defaultStartupHooks();
