/*
 * Registers the emergency screen for its route; the exported C-linkage entry point lets whatever
 * loads the library run the same registration.
 */
#include "screens/news/web/WebModule.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/news/web/EmergencyViewController.h"

#include <QtGlobal>

void registerWebScreens() {
    ScreenRegistry::add<Route::Emergency>(
        [](const Route::Emergency&) { return new EmergencyViewController; });
}

extern "C" Q_DECL_EXPORT void kovira_register_screens() {
    registerWebScreens();
}
