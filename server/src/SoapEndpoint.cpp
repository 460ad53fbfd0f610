/*
 * Turns one SOAP request body into an HTTP status and a reply body. handle() parses with SoapCodec
 * and refuses bad keys, unknown methods and missing parameters as client faults. It then runs the
 * registry's handler on a fresh CallContext inside a Transaction, retrying collisions.
 * After-commit actions, such as console lines queued by SmsOutbox::send, run only after a
 * successful commit. Faults are sent with status 500.
 */
#include "SoapEndpoint.h"

#include "CallContext.h"
#include "Database.h"
#include "MethodRegistry.h"
#include "RequestKey.h"
#include "SoapCodec.h"

#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>

SoapEndpoint::SoapEndpoint(Database& database, const Clock& clock, const PasswordHasher& hasher,
                           SmsOutbox& outbox, const MethodRegistry& registry, QString keyPrefix,
                           Console console)
    : m_database(database)
    , m_clock(clock)
    , m_hasher(hasher)
    , m_outbox(outbox)
    , m_registry(registry)
    , m_keyPrefix(std::move(keyPrefix))
    , m_console(std::move(console)) {}

QString SoapEndpoint::jsonText(const QJsonObject& reply) {
    QString text = QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    text.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    text.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    text.replace(QChar(0x0085), QStringLiteral("\\u0085"));
    return text;
}

void SoapEndpoint::pauseBeforeRetry(int attempt) {
    // A random pause, growing with the attempts, so that the transactions that collided do
    // not collide again in step.
    const int ceiling = std::min(1 << attempt, 50);
    QThread::usleep(1000 * QRandomGenerator::global()->bounded(1, ceiling + 1));
}

SoapEndpoint::Answer SoapEndpoint::fault(const QString& code, const QString& text,
                                         const QString& method) {
    if (m_console)
        m_console(QStringLiteral("%1 refused: %2")
                      .arg(method.isEmpty() ? QStringLiteral("request") : method, text));
    return {500, SoapCodec::fault(code, text)};
}

SoapEndpoint::Answer SoapEndpoint::handle(const QByteArray& body, const QString& baseUrl) {
    QElapsedTimer timer;
    timer.start();
    const auto parsed = SoapCodec::parseRequest(body);
    if (const QString* problem = std::get_if<QString>(&parsed))
        return fault(SoapCodec::clientFault, *problem, QString());
    const SoapCall& call = std::get<SoapCall>(parsed);

    // The key comes first: without it nobody learns which methods exist.
    const QDate today = m_clock.now().toTimeZone(m_clock.timeZone()).date();
    if (!call.params.contains(QStringLiteral("key")))
        return fault(SoapCodec::clientFault, QStringLiteral("the request key is missing"),
                     call.method);
    if (!RequestKey::accepts(call.params.value(QStringLiteral("key")), m_keyPrefix, today))
        return fault(SoapCodec::clientFault, QStringLiteral("the request key is not valid"),
                     call.method);
    const MethodEntry* entry = m_registry.find(call.method);
    if (!entry)
        return fault(SoapCodec::clientFault,
                     QStringLiteral("the service has no method %1").arg(call.method), call.method);
    // Only presence is checked; the key and any extra parameters pass through to the handler in
    // call.params.
    for (const QString& name : entry->params) {
        if (!call.params.contains(name))
            return fault(SoapCodec::clientFault,
                         QStringLiteral("parameter %1 of %2 is missing").arg(name, call.method),
                         call.method);
    }

    if (m_callObserver)
        m_callObserver(call.method);
    QJsonObject reply;
    std::vector<std::function<void()>> afterCommit;
    for (int attempt = 1;; ++attempt) {
        // Set just before commit, so a lost connection can be told apart: before this point
        // nothing was changed, but during the commit the outcome is unknown.
        bool committing = false;
        try {
            // Each attempt builds a new transaction and context, so a retry starts from what the
            // other transaction left and carries no actions queued by the failed try.
            QSqlDatabase& db = m_database.connection();
            Transaction transaction(db, entry->mode);
            CallContext context(db, m_clock, m_hasher, m_outbox, call.params, baseUrl);
            reply = entry->handler(context);
            committing = true;
            transaction.commit();
            // Taken only after commit() returns; an exception in the handler or in commit discards
            // the context together with its queued actions.
            afterCommit = context.takeAfterCommit();
            break;
        } catch (const ClientError& error) {
            // A ClientError leaves before commit() is reached, so nothing is committed and no
            // after-commit action runs.
            return fault(SoapCodec::clientFault, QString::fromStdString(error.what()), call.method);
        } catch (const DatabaseError& error) {
            // Another transaction got there first: run the whole method again on what it
            // left, a bounded number of times.
            if (error.retryable() && attempt < maximumAttempts) {
                pauseBeforeRetry(attempt);
                continue;
            }
            if (m_console)
                m_console(QStringLiteral("%1 failed: %2")
                              .arg(call.method, QString::fromStdString(error.what())));
            // Lost while committing, the change may or may not have been made.
            const QString text =
                committing && error.connectionLost()
                    ? QStringLiteral("the service lost its database while completing %1; "
                                     "check the outcome before trying again")
                          .arg(call.method)
                : error.retryable() ? QStringLiteral("the service is too busy to complete %1 now; "
                                                     "nothing was changed")
                                          .arg(call.method)
                                    : QStringLiteral("the service could not complete %1; "
                                                     "nothing was changed")
                                          .arg(call.method);
            // Built here rather than through fault(), so the console shows the database's own
            // error while the client sees only the general text.
            return {500, SoapCodec::fault(SoapCodec::serverFault, text)};
        } catch (const std::exception& error) {
            if (m_console)
                m_console(QStringLiteral("%1 failed: %2")
                              .arg(call.method, QString::fromStdString(error.what())));
            return {500, SoapCodec::fault(
                             SoapCodec::serverFault,
                             QStringLiteral("the service could not complete %1").arg(call.method))};
        }
    }
    // Run before the summary line, so an SMS console line appears ahead of the call's own line.
    for (const auto& action : afterCommit)
        action();
    if (m_console)
        m_console(QStringLiteral("%1 -> %2 (%3 ms)")
                      .arg(call.method, reply.value(QStringLiteral("Msg")).toString())
                      .arg(timer.elapsed()));
    return {200, SoapCodec::response(call.method, call.namespaceUri, jsonText(reply))};
}
