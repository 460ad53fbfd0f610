#include "screens/Screens.h"

#include "screens/account/AccountScreens.h"
#include "screens/main/MainScreens.h"
#include "screens/points/PointsScreens.h"

void registerScreens() {
    registerMainScreens();
    registerAccountScreens();
    registerPointsScreens();
}
