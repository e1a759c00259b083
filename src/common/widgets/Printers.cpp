/*
 * Provides the one printer shared by printing code, either set from outside or the default.
 */
#include "common/widgets/Printers.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace {
// Not owned, so it must outlive its use here.
QPrinter *g_current = nullptr;
}

QPrinter &currentPrinter()
{
    if (g_current)
        return *g_current;
    // Created on first need and then kept, so settings made on it last between calls.
    static std::unique_ptr<QPrinter> defaultPrinter;
    if (!defaultPrinter)
        defaultPrinter = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(),
                                                    QPrinter::HighResolution);
    return *defaultPrinter;
}

void setCurrentPrinter(QPrinter *p)
{
    g_current = p;
}

bool currentPrinterAvailable()
{
    // A file chosen in the print dialog is a printer too.
    return g_current || !QPrinterInfo::availablePrinterNames().isEmpty()
        || !currentPrinter().outputFileName().isEmpty();
}
