/*
 * Sets the main screen's member-points entry to build a new scanner in points-scan style each time
 * the entry is opened.
 */
#include "screens/points/PointsEntries.h"

#include "frame/MainViewController.h"
#include "screens/points/ScanningViewController.h"

void registerPointsEntries(MainViewController& main) {
    main.setEntryScreen(MainEntry::memberIntegral, [](MainViewController*) {
        auto* scanner = new ScanningViewController;
        scanner->style = ScanningViewController::PointsScan;
        return scanner;
    });
}
