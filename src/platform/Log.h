#pragma once

#include <QDebug>
#include <QLoggingCategory>

// The app's diagnostic lines ("用户登陆：...", every request and reply with the day's request
// key), all in one category so they can be switched on when wanted and captured in tests.
// The category is off unless asked for: QT_LOGGING_RULES="kovira.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcKovira)

#define kLog() qCInfo(lcKovira).noquote().nospace()

namespace Log {

// Keeps the terminal for what a person should read: drops the few notices the media stack
// prints on every machine without a GPU or camera (listed in Log.cpp) and hands every other
// message to the handler installed before. Call once, before the application object exists.
void installTerminalFilter();

// Switches the app's lines on or off from code (a test capturing them). A later change of the
// logging rules decides again.
void setLinesEnabled(bool enabled);

} // namespace Log
