#pragma once

#include "PasswordHasher.h"
#include "SmsOutbox.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class Clock;
class Database;
class HttpFrontEnd;
class MethodRegistry;
class PictureLibrary;
class SoapEndpoint;
class WebPages;
struct ServiceWorker;
template <typename State> class WorkerPool;

struct ServiceOptions {
    // Where the data lives: an SQLite file (created with its schema when missing) or a
    // "postgresql://user@host:port/name" address (see DatabaseLocation).
    QString dbPath = QStringLiteral("kovira-service.sqlite");
    // Empty: the prefix the app is built with.
    QString keyPrefix;
    // Empty: the endpoint path the app is built with ("/Service.asmx").
    QString endpointPath;
    int passwordIterations = PasswordHasher::defaultIterations;
    qint64 maximumBodyBytes = 1024 * 1024;
    // Threads answering calls, each with its own database connection.
    int workers = 4;
    // Calls waiting for a worker; beyond this a call is answered "busy" (HTTP 503) at once.
    int maximumQueuedCalls = 512;
    // Open client connections; a connection beyond this is answered "busy" and closed.
    int maximumConnections = 256;
    // A connection that sends nothing for this long is closed (408 when a request was begun).
    int idleTimeoutMs = 10'000;
    // A request must have arrived whole this long after it began.
    int requestTimeoutMs = 60'000;
    // The service's time and time zone; null: the system clock.
    std::shared_ptr<const Clock> clock;
    // Where the service writes its lines (calls, SMS); null: nowhere. Always called on the
    // thread that created the service.
    std::function<void(const QString& line)> console;
    // Told each method's name as a worker begins the call, on the worker's thread.
    std::function<void(const QString& method)> callStarted;
};

// The substitute loyalty service: the SOAP endpoint the app calls, over its database, with
// the pictures and pages it links to. The HTTP front end lives on the thread that creates
// the service; calls and pages are worked out by a pool of worker threads, each with its own
// database connection, so a slow call (a login's password hash) holds up no other. Any
// number of instances, in one process or many, may share one database.
class KoviraService final : public QObject {
    Q_OBJECT
public:
    explicit KoviraService(ServiceOptions options, QObject* parent = nullptr);
    ~KoviraService() override;

    // Opens (and migrates) the database; start() does it when needed.
    bool open(QString* error);
    // Starts the workers and listens for HTTP; port 0 picks a free port (see port()).
    bool start(const QHostAddress& address, quint16 port, QString* error);

    quint16 port() const;
    // The SQLite file, or the PostgreSQL address without its password.
    QString dbPath() const;
    // "http://address:port" of the running service.
    QUrl baseUrl() const;
    // Client connections open now.
    int openConnections() const;
    // Calls waiting for a free worker now.
    int queuedCalls() const;

    // Answers one SOAP request body as the HTTP endpoint would, without HTTP, on this thread.
    QByteArray answer(const QByteArray& body, int* status = nullptr);

    // The text messages sent to a phone, oldest first.
    QList<SmsMessage> smsTo(const QString& phone);
    // The six-digit code of the latest text message to the phone (a password reset or an
    // exchange code); empty when none was sent. For tests that play the person reading it.
    QString lastSmsCode(const QString& phone);

    // The connection of the service's own thread (for the brand's tools and tests).
    Database& database();
    const PasswordHasher& hasher() const;
    const Clock& clock() const;
    const MethodRegistry& methods() const;

private:
    void log(const QString& line);

    ServiceOptions m_options;
    std::shared_ptr<const Clock> m_clock;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<PasswordHasher> m_hasher;
    std::unique_ptr<SmsOutbox> m_outbox;
    std::unique_ptr<MethodRegistry> m_registry;
    std::unique_ptr<SoapEndpoint> m_endpoint;
    std::unique_ptr<PictureLibrary> m_pictures;
    std::unique_ptr<WorkerPool<ServiceWorker>> m_workers;
    std::unique_ptr<HttpFrontEnd> m_frontEnd;
};
