#include "app/WindowRegistration.h"

#include "components/WindowRegistry.h"

void registerAllWindows(WindowRegistry &registry)
{
    // One line per business area library, in the order of the subsystems; the library
    // itself is linked by src/app/CMakeLists.txt as soon as it exists. A window that no
    // area registers yet answers with the "not registered" message.
    registerStockInWindows(registry);
    registerPurchasingWindows(registry);
    registerStockOutWindows(registry);
    registerPrintingWindows(registry);
    registerReturnWindows(registry);
    registerTransferWindows(registry);
    registerLossWindows(registry);
    registerPricingWindows(registry);
    registerStocktakeWindows(registry);
    registerMasterDataWindows(registry);
    registerReportWindows(registry);
}
