#pragma once

// Registers every screen of the app in ScreenRegistry, each folder from its own file.
void registerScreens();
