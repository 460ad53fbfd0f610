#include "screens/points/PointsScreens.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/points/ScanningViewController.h"

void registerPointsScreens() {
    ScreenRegistry::add<Route::Scanner>([](const Route::Scanner& route) {
        auto* scanner = new ScanningViewController;
        scanner->style = route.style;
        scanner->memberPhone = route.memberPhone;
        scanner->setScanningResultDelegate(route.delegate);
        return scanner;
    });
}
