#pragma once

// Registers the shop screens in ScreenRegistry.
void registerShopScreens();
