#pragma once

// SIGINT and SIGTERM (Ctrl-C in a terminal, a service manager stopping the app) quit the
// application through its event loop, so it closes its window and saves what it holds, as a
// quit from the window does.
void quitOnSignals();
