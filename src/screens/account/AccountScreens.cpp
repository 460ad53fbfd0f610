/*
 * Adds one factory per account route to the screen registry; each factory builds a new controller,
 * and the login factory also passes the route's loginFinishedBlock on to the login screen.
 */
#include "screens/account/AccountScreens.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/account/LoginViewController.h"
#include "screens/account/SettingViewController.h"
#include "screens/account/ShopInfoViewController.h"

void registerAccountScreens() {
    ScreenRegistry::add<Route::Login>([](const Route::Login& route) {
        auto* login = new LoginViewController;
        login->setLoginFinishedBlock(route.loginFinishedBlock);
        return login;
    });
    ScreenRegistry::add<Route::ShopInfo>(
        [](const Route::ShopInfo&) { return new ShopInfoViewController; });
    ScreenRegistry::add<Route::Setting>(
        [](const Route::Setting&) { return new SettingViewController; });
}
