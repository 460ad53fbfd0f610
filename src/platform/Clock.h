#pragma once

#include <QDateTime>
#include <QTimeZone>

// Wall-clock time and the local time zone; tests replace it to cross midnight or to pin
// the dates shown on screen.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual QTimeZone timeZone() const = 0;

    // now() expressed in the local time zone.
    QDateTime localNow() const { return now().toTimeZone(timeZone()); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    QTimeZone timeZone() const override { return QTimeZone::systemTimeZone(); }
};
