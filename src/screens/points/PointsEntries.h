#pragma once

class MainViewController;

// Gives the main screen its way into crediting points: the member-points entry opens the
// scanner in points-scan style.
void registerPointsEntries(MainViewController& main);
