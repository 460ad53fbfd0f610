/*
 * Registers the scanner factory for Route::Scanner and exports kovira_register_screens under an
 * unmangled C name, so the loader can find it in the library. The factory copies the route's
 * style, phone, delegate and finish callback. The code lists are replaced only when the route
 * brings them; otherwise the scanner keeps its own.
 */
#include "screens/points/ScannerModule.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/points/ScanningViewController.h"

#include <QtGlobal>

void registerScannerScreens() {
    ScreenRegistry::add<Route::Scanner>([](const Route::Scanner& route) {
        auto* scanner = new ScanningViewController;
        scanner->style = route.style;
        scanner->memberPhone = route.memberPhone;
        scanner->setScanningResultDelegate(route.delegate);
        if (route.codeArray)
            scanner->codeArray = route.codeArray;
        if (route.codeDataArray)
            scanner->codeDataArray = route.codeDataArray;
        scanner->finishedBlock = route.finishedBlock;
        return scanner;
    });
}

// extern "C" keeps the symbol name unmangled for lookup at load time.
extern "C" Q_DECL_EXPORT void kovira_register_screens() {
    registerScannerScreens();
}
