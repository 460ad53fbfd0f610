#pragma once

// The web pages' library, loaded when a web page first opens: registers the emergency
// channel for Route::Emergency. Tests that link the library call it directly.
void registerWebScreens();
