#pragma once

#include <QString>

#include <functional>

// The status text of the main window (the middle panel of its status bar). Business
// windows write it through ShowStatusText; the main window installs where it goes.
void ShowStatusText(const QString &text);
// The text last written, whether or not a main window shows it.
QString currentStatusText();

using StatusTextSink = std::function<void(const QString &)>;
// Installs where the status text goes (an empty sink: nowhere) and returns the one
// it replaces.
StatusTextSink setStatusTextSink(StatusTextSink sink);
