/*
 * Registers the factories for the points screens. The scanner route is served from its own
 * library, loaded on first use, while registration and profile completion are built here; each of
 * these two gets the route's member phone before it is returned.
 */
#include "screens/points/PointsScreens.h"

#include "frame/ScreenModules.h"
#include "frame/ScreenRoutes.h"
#include "screens/points/MemberRegisterViewController.h"
#include "screens/points/UpDateMemberInfoViewController.h"

void registerPointsScreens() {
    // The scanner brings the camera stack: its library loads when a scan first starts.
    ScreenModules::serveFrom<Route::Scanner>(QStringLiteral("kovira_scanner"));
    ScreenRegistry::add<Route::MemberRegister>([](const Route::MemberRegister& route) {
        auto* screen = new MemberRegisterViewController;
        screen->setMemberPhone(route.memberPhone);
        return screen;
    });
    ScreenRegistry::add<Route::UpdateMemberInfo>([](const Route::UpdateMemberInfo& route) {
        auto* screen = new UpDateMemberInfoViewController;
        screen->setMemberPhone(route.memberPhone);
        return screen;
    });
}
