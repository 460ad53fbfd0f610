#pragma once

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <stdexcept>
#include <vector>

class Clock;
class PasswordHasher;
class SmsOutbox;

// A request the service refuses as malformed (a date that is not a date, a page that is not
// a number): answered with a soap:Client fault carrying the message.
class ClientError : public std::runtime_error {
public:
    explicit ClientError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// What one method call sees: its parameters, the connection with the call's transaction
// open, the moment of the call (one instant for the whole call) and the service's helpers.
class CallContext final {
public:
    CallContext(QSqlDatabase& db, const Clock& clock, const PasswordHasher& hasher,
                SmsOutbox& outbox, const QMap<QString, QString>& params, QString baseUrl);
    Q_DISABLE_COPY_MOVE(CallContext)

    // A declared parameter's text (declared parameters are always present).
    QString param(const QString& name) const { return m_params.value(name); }

    QSqlDatabase& db() { return m_db; }
    const PasswordHasher& hasher() const { return m_hasher; }
    SmsOutbox& outbox() { return m_outbox; }

    qint64 nowMs() const { return m_now.toMSecsSinceEpoch(); }
    QDateTime now() const { return m_now; }
    QTimeZone zone() const { return m_zone; }
    // The service's local calendar day of the call.
    QDate today() const { return m_now.toTimeZone(m_zone).date(); }
    // Milliseconds since the epoch at local midnight starting the given day.
    qint64 startOfDayMs(const QDate& day) const;

    // Stored picture paths ("/images/x.png") become absolute links on the address the
    // client used to reach the service; absolute links stay as they are.
    QString absoluteUrl(const QString& stored) const;

    // Work that must only happen once the call's changes are committed (an SMS leaving).
    void afterCommit(std::function<void()> action) { m_afterCommit.push_back(std::move(action)); }
    std::vector<std::function<void()>> takeAfterCommit() { return std::move(m_afterCommit); }

private:
    QSqlDatabase& m_db;
    const PasswordHasher& m_hasher;
    SmsOutbox& m_outbox;
    const QMap<QString, QString>& m_params;
    QString m_baseUrl;
    QDateTime m_now;
    QTimeZone m_zone;
    std::vector<std::function<void()>> m_afterCommit;
};
