#pragma once

// Registers the points screens: the scanner in its styles, from its own library (the desk
// and the results open from it), member registration (its success screen opens from it) and
// profile completion.
void registerPointsScreens();
