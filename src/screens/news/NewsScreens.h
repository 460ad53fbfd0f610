#pragma once

// Registers the news screens in ScreenRegistry.
void registerNewsScreens();
