#pragma once

class WindowRegistry;

// Registers the windows and action handlers of every business area the program is
// built with, by calling each area's registration function.
void registerAllWindows(WindowRegistry &registry);
