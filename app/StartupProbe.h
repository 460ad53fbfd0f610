#pragma once

class QWidget;

// Diagnostics for the start-up benchmark: with KOVIRA_STARTUP_PROBE set, the first time the
// window has been painted the process prints "painted rss_kb=<resident kB>" on standard output
// and quits. Without it, nothing happens.
void probeFirstPaint(QWidget* window);
