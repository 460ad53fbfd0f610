#include "screens/points/PointsScreens.h"

#include "frame/ScreenModules.h"
#include "frame/ScreenRoutes.h"

void registerPointsScreens() {
    // The scanner brings the camera stack: its library loads when a scan first starts.
    ScreenModules::serveFrom<Route::Scanner>(QStringLiteral("kovira_scanner"));
}
