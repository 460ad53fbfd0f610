#pragma once

// The scanner's library, loaded when a scan first starts: registers the scanner for
// Route::Scanner. Tests that link the library call it directly.
void registerScannerScreens();
