/*
 * A Clock for tests whose time changes only through setNow() and advance(). Time is stored in UTC,
 * and the zone is reported separately and never applied to now().
 */
#pragma once

#include "platform/Clock.h"

// A clock that only moves when told to, in a fixed time zone.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime now = QDateTime(QDate(2026, 5, 20), QTime(10, 0),
                                                   QTimeZone::utc()),
                         QTimeZone zone = QTimeZone::utc())
        : m_now(now.toUTC())
        , m_zone(zone) {}

    QDateTime now() const override { return m_now; }
    QTimeZone timeZone() const override { return m_zone; }

    void setNow(const QDateTime& now) { m_now = now.toUTC(); }
    void setTimeZone(const QTimeZone& zone) { m_zone = zone; }
    // A negative ms moves time back.
    void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
    QTimeZone m_zone;
};
