#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

// What the start-up benchmark reads from a program it starts: once the first paint has been
// done, "painted rss_kb=<resident kB>" on standard output, then the program quits. Header-only,
// so the benchmark's bare baseline window reports the same way without linking the app.
namespace FirstPaintReport {

inline qint64 residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Call from a paint: reports from the event loop, once the paint has reached the screen.
inline void reportAndQuit(QObject* context) {
    QTimer::singleShot(0, context, [] {
        std::printf("painted rss_kb=%lld\n", residentKilobytes());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

} // namespace FirstPaintReport
