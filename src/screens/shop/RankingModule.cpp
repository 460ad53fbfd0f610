/*
 * Registers the factory of the ranking screen, both through the exported C entry point and
 * directly for callers that link the library.
 */
#include "screens/shop/RankingModule.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/shop/MyIntegralViewController.h"

#include <QtGlobal>

void registerRankingScreens() {
    ScreenRegistry::add<Route::MyIntegral>(
        [](const Route::MyIntegral&) { return new MyIntegralViewController; });
}

extern "C" Q_DECL_EXPORT void kovira_register_screens() {
    registerRankingScreens();
}
