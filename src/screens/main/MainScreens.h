#pragma once

// Registers the home screen (the window's root).
void registerMainScreens();
