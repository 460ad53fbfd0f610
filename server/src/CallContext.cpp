/*
 * Builds one call's view of the service. The clock is read once and stored in UTC, so every time
 * read during the call agrees, and local days use the clock's time zone.
 */
#include "CallContext.h"

#include "platform/Clock.h"

CallContext::CallContext(QSqlDatabase& db, const Clock& clock, const PasswordHasher& hasher,
                         SmsOutbox& outbox, const QMap<QString, QString>& params, QString baseUrl)
    : m_db(db)
    , m_hasher(hasher)
    , m_outbox(outbox)
    , m_params(params)
    , m_baseUrl(std::move(baseUrl))
    , m_now(clock.now().toUTC())
    , m_zone(clock.timeZone()) {}

qint64 CallContext::startOfDayMs(const QDate& day) const {
    return day.startOfDay(m_zone).toMSecsSinceEpoch();
}

QString CallContext::absoluteUrl(const QString& stored) const {
    // Empty text and text not starting with a slash come back unchanged. For example
    // "/images/x.png" becomes baseUrl followed by "/images/x.png".
    if (stored.isEmpty() || !stored.startsWith(u'/'))
        return stored;
    return m_baseUrl + stored;
}
