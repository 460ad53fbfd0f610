#pragma once

// Registers the points screens: the scanner in its styles, from its own library (the desk
// and the results open from it).
void registerPointsScreens();
