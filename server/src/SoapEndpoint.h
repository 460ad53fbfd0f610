#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class Clock;
class Database;
class MethodRegistry;
class PasswordHasher;
class SmsOutbox;

// Answers one SOAP request body: reads the call, checks the request key, finds the method
// and its parameters, runs the handler inside one transaction and writes the reply or a
// SOAP fault. Every way a request can go wrong ends in a fault, never in an exception.
// A transaction that collides with another (see Transaction) is run again from the start,
// up to maximumAttempts times in all; past that the client gets a server fault with nothing
// changed. One endpoint per connection: each worker has its own.
class SoapEndpoint final {
public:
    using Console = std::function<void(const QString& line)>;

    struct Answer {
        int status = 200;
        QByteArray body;
    };

    SoapEndpoint(Database& database, const Clock& clock, const PasswordHasher& hasher,
                 SmsOutbox& outbox, const MethodRegistry& registry, QString keyPrefix,
                 Console console);
    Q_DISABLE_COPY_MOVE(SoapEndpoint)

    // Told the method's name as each call begins, before its transaction (monitoring; tests
    // hold a call there).
    void setCallObserver(std::function<void(const QString& method)> observer) {
        m_callObserver = std::move(observer);
    }

    // baseUrl: "http://host:port" as the client reached the service (for picture links).
    Answer handle(const QByteArray& body, const QString& baseUrl);

    static constexpr int maximumAttempts = 10;

    // The JSON text of a reply, with the line separators JSON leaves raw escaped, since the
    // app's reply reader treats them as line breaks.
    static QString jsonText(const QJsonObject& reply);

private:
    static void pauseBeforeRetry(int attempt);
    Answer fault(const QString& code, const QString& text, const QString& method);

    Database& m_database;
    const Clock& m_clock;
    const PasswordHasher& m_hasher;
    SmsOutbox& m_outbox;
    const MethodRegistry& m_registry;
    QString m_keyPrefix;
    Console m_console;
    std::function<void(const QString& method)> m_callObserver;
};
