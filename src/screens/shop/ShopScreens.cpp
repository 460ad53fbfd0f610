#include "screens/shop/ShopScreens.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/shop/MyClerksViewController.h"
#include "screens/shop/MyIntegralViewController.h"
#include "screens/shop/UserPayCodeViewController.h"

void registerShopScreens() {
    ScreenRegistry::add<Route::UserPayCode>(
        [](const Route::UserPayCode&) { return new UserPayCodeViewController; });
    ScreenRegistry::add<Route::MyClerks>(
        [](const Route::MyClerks&) { return new MyClerksViewController; });
    ScreenRegistry::add<Route::MyIntegral>(
        [](const Route::MyIntegral&) { return new MyIntegralViewController; });
}
