#include "platform/Log.h"

#include <cstring>
#include <utility>

// Off by default (info lines are below the threshold): the lines carry member phones and the
// request key, and a clerk's terminal is no place for them.
Q_LOGGING_CATEGORY(lcKovira, "kovira", QtWarningMsg)

namespace {

struct Notice {
    QtMsgType type;
    const char* category;
    const char* prefix;
};

// Said by Qt Multimedia whenever a video frame is turned into an image on a machine without
// a GPU: the frame is converted on the CPU instead, which is all the app needs.
const Notice kHarmlessNotices[] = {
    {QtWarningMsg, "default", "QRhi* initializeRHI(QRhi*) : No RHI backend. Using CPU conversion."},
};

QtMessageHandler previousHandler = nullptr;
bool filterInstalled = false;

bool isKnownHarmlessNotice(QtMsgType type, const char* category, const QString& message) {
    for (const Notice& notice : kHarmlessNotices) {
        if (notice.type == type && category && std::strcmp(category, notice.category) == 0 &&
            message.startsWith(QLatin1String(notice.prefix)))
            return true;
    }
    return false;
}

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (isKnownHarmlessNotice(type, context.category, message))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

namespace Log {

void installTerminalFilter() {
    if (std::exchange(filterInstalled, true))
        return;
    // Qt hands back its own default handler when none was installed before.
    previousHandler = qInstallMessageHandler(filter);
}

void setLinesEnabled(bool enabled) {
    // The category object itself is not const; only its accessor hands it out so.
    const_cast<QLoggingCategory&>(lcKovira()).setEnabled(QtInfoMsg, enabled);
}

} // namespace Log
