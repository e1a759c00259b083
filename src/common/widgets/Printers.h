#pragma once

class QPrinter;

// The printer that printing routines use ("the current printer"): the default
// printer of the workstation unless another one was set (tests set a PDF printer).
QPrinter &currentPrinter();
// Uses p (not owned) from now on; null returns to the default printer.
void setCurrentPrinter(QPrinter *p);
// Whether there is a printer to print on: one set through setCurrentPrinter or one
// installed on the workstation.
bool currentPrinterAvailable();
