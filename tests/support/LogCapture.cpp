/*
 * Routes Qt messages of the "kovira" category into the live capture's list and passes every other
 * message to the handler that was installed before. The constructor switches log lines on and
 * installs the handler; the destructor undoes both.
 */
#include "LogCapture.h"

#include "platform/Log.h"

#include <QtGlobal>

#include <cstring>

namespace {

// One capture at a time: a second LogCapture overwrites these globals.
QStringList* capturing = nullptr;
QtMessageHandler previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (capturing && context.category && std::strcmp(context.category, "kovira") == 0) {
        capturing->append(message);
        return;
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

LogCapture::LogCapture()
    : m_wasEnabled(lcKovira().isInfoEnabled()) {
    Log::setLinesEnabled(true);
    capturing = &m_lines;
    previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous);
    capturing = nullptr;
    Log::setLinesEnabled(m_wasEnabled);
}

bool LogCapture::anyStartsWith(const QString& prefix) const {
    for (const QString& line : m_lines) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}
