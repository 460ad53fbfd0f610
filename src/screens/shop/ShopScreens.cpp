#include "screens/shop/ShopScreens.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"

void registerShopScreens() {}
