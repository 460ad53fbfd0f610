#pragma once

// Registers the points screens: the scanner in its styles (the desk and the results open
// from it).
void registerPointsScreens();
