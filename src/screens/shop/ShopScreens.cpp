#include "screens/shop/ShopScreens.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/shop/UserPayCodeViewController.h"

void registerShopScreens() {
    ScreenRegistry::add<Route::UserPayCode>(
        [](const Route::UserPayCode&) { return new UserPayCodeViewController; });
}
