#include "screens/shop/ShopScreens.h"

#include "frame/ScreenModules.h"
#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/shop/MyClerksViewController.h"
#include "screens/shop/UserPayCodeViewController.h"

void registerShopScreens() {
    ScreenRegistry::add<Route::UserPayCode>(
        [](const Route::UserPayCode&) { return new UserPayCodeViewController; });
    ScreenRegistry::add<Route::MyClerks>(
        [](const Route::MyClerks&) { return new MyClerksViewController; });
    // The ranking's charts bring Qt Charts: its library loads when the screen first opens.
    ScreenModules::serveFrom<Route::MyIntegral>(QStringLiteral("kovira_ranking"));
}
