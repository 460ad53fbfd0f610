#pragma once

// The performance and ranking screen's library, loaded when the screen first opens (it brings
// Qt Charts): registers MyIntegralViewController for Route::MyIntegral. Tests that link the
// library call it directly.
void registerRankingScreens();
