/*
 * Registers a factory for the Main route that returns a new MainViewController on each call.
 */
#include "screens/main/MainScreens.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/main/MainViewController.h"

void registerMainScreens() {
    ScreenRegistry::add<Route::Main>([](const Route::Main&) { return new MainViewController; });
}
