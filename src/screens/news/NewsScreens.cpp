#include "screens/news/NewsScreens.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"

void registerNewsScreens() {}
