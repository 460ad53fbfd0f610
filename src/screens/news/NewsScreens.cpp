#include "screens/news/NewsScreens.h"

#include "frame/ScreenModules.h"
#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/news/ActivityViewController.h"

void registerNewsScreens() {
    ScreenRegistry::add<Route::Activity>([](const Route::Activity& route) {
        auto* activities = new ActivityViewController;
        activities->setIsReload(route.isReload);
        activities->setFinishedBlock(route.finishedBlock);
        return activities;
    });
    // The web pages bring the web engine: their library loads when one first opens.
    ScreenModules::serveFrom<Route::Emergency>(QStringLiteral("kovira_web"));
}
