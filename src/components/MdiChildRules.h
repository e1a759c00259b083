#pragma once

class QWidget;

// The status-text rule of the business windows, shared by the document and query
// base windows: an active business window clears the main window's status text, and
// closing the last one puts "系统准备就绪" there.

// Windows open in the MDI area that holds form (0 when it is in none).
int MdiChildCount(const QWidget *form);
void MdiChildActivated();
// Called while form is closing, before it leaves the MDI area.
void MdiChildClosing(const QWidget *form);
