#pragma once

class WindowRegistry;

// The six cross-tab statistics windows, registered under their class names.
void registerCrossTabWindows(WindowRegistry &registry);
