/*
 * Builds the service from parts made once on the creating thread (clock, password hasher, SMS
 * outbox, method registry, picture library), plus one ServiceWorker per pool thread, made in
 * start(). The front end passes each HTTP call to the worker pool through the lambda set up in the
 * constructor. The worker runs the call on its own database connection and queues the answer back
 * to the front end's thread. open() must succeed before start() builds workers, because every
 * worker opens the location read from the service's own connection. answer, smsTo, lastSmsCode and
 * database use the service's own connection and endpoint on the creating thread.
 */
#include "KoviraService.h"

#include "AccountMethods.h"
#include "ClerkMethods.h"
#include "Database.h"
#include "ExchangeMethods.h"
#include "ExchangeRecordMethods.h"
#include "HttpFrontEnd.h"
#include "MethodRegistry.h"
#include "NewsMethods.h"
#include "PasswordHasher.h"
#include "PayoutMethods.h"
#include "PerformanceMethods.h"
#include "PictureLibrary.h"
#include "PointsMethods.h"
#include "SoapEndpoint.h"
#include "WebPages.h"
#include "WorkerPool.h"

#include "platform/Clock.h"
#include "platform/ServiceConfig.h"

#include <QPointer>

// What one worker thread owns: its connection and the endpoint and pages over it.
struct ServiceWorker {
    // Opened in start() on the location of the service's own connection; the factory returns null
    // when this open fails.
    Database database;
    std::unique_ptr<SoapEndpoint> endpoint;
    std::unique_ptr<WebPages> pages;
};

KoviraService::KoviraService(ServiceOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options)) {
    // Only empty options take the build's values; anything the caller set is kept.
    const ServiceConfig build = ServiceConfig::fromBuild();
    if (m_options.keyPrefix.isEmpty())
        m_options.keyPrefix = build.keyPrefix;
    if (m_options.endpointPath.isEmpty())
        m_options.endpointPath = build.endpointPath;
    // At least one worker, so a workers value of 0 or -3 becomes 1.
    m_options.workers = std::max(1, m_options.workers);
    // The caller's clock is held by shared pointer, so every endpoint reads the very object the
    // caller holds.
    m_clock = m_options.clock ? m_options.clock : std::make_shared<SystemClock>();
    m_database = std::make_unique<Database>();
    m_hasher = std::make_unique<PasswordHasher>(m_options.passwordIterations);
    // The outbox writes its lines through log(), which queues them to this thread when a worker
    // sends.
    m_outbox = std::make_unique<SmsOutbox>([this](const QString& line) { log(line); });
    m_registry = std::make_unique<MethodRegistry>();
    // Each family adds its methods to the one registry that every endpoint and the slow-lane test
    // below read.
    AccountMethods::registerIn(*m_registry);
    PointsMethods::registerIn(*m_registry);
    ExchangeMethods::registerIn(*m_registry);
    ExchangeRecordMethods::registerIn(*m_registry);
    ClerkMethods::registerIn(*m_registry);
    PayoutMethods::registerIn(*m_registry);
    PerformanceMethods::registerIn(*m_registry);
    NewsMethods::registerIn(*m_registry);
    // This endpoint serves answer() on the service's own thread and connection; each worker gets
    // its own in start().
    m_endpoint = std::make_unique<SoapEndpoint>(*m_database, *m_clock, *m_hasher, *m_outbox,
                                                *m_registry, m_options.keyPrefix,
                                                [this](const QString& line) { log(line); });
    m_pictures = std::make_unique<PictureLibrary>();
    m_workers = std::make_unique<WorkerPool<ServiceWorker>>();

    HttpServer::Options http;
    http.limits.maximumBodyBytes = m_options.maximumBodyBytes;
    http.idleTimeoutMs = m_options.idleTimeoutMs;
    http.requestTimeoutMs = m_options.requestTimeoutMs;
    http.maximumConnections = m_options.maximumConnections;
    m_frontEnd = std::make_unique<HttpFrontEnd>(
        http, m_options.endpointPath,
        [this](FrontEndCall call, std::function<void(const HttpAnswer&)> done) {
            // The answer travels back to this thread; a front end gone by then drops it.
            QPointer<HttpFrontEnd> frontEnd = m_frontEnd.get();
            // Password hashes go to the slow lane, which never takes every worker.
            const auto lane =
                call.kind == FrontEndCall::Kind::Soap && m_registry->isSlow(call.method)
                    ? WorkerPool<ServiceWorker>::Lane::Slow
                    : WorkerPool<ServiceWorker>::Lane::Quick;
            // Whatever submit returns is handed back to the front end as this lambda's result.
            return m_workers->submit(
                [call = std::move(call), done = std::move(done), frontEnd](ServiceWorker& worker) {
                    // A connection found lost is reopened before the call runs; the reopen error
                    // is not kept.
                    if (worker.database.isLost()) {
                        QString error;
                        worker.database.reopen(&error);
                    }
                    // A SOAP call gives the endpoint's status and body as UTF-8 XML; any other
                    // kind is a page from the worker's WebPages.
                    const HttpAnswer answer =
                    call.kind == FrontEndCall::Kind::Soap
                        ? [&] {
                              const SoapEndpoint::Answer soap =
                                  worker.endpoint->handle(call.body, call.baseUrl);
                              return HttpAnswer{soap.status,
                                                QByteArrayLiteral("text/xml; charset=utf-8"),
                                                soap.body};
                          }()
                        : worker.pages->answer(call.path, call.query, call.baseUrl);
                    // done runs on the front end's thread, not on the worker's, with the answer
                    // captured by value.
                    QMetaObject::invokeMethod(
                        frontEnd, [done, answer] { done(answer); }, Qt::QueuedConnection);
                },
                lane);
        });
}

KoviraService::~KoviraService() {
    // No new calls, then the workers finish what they are doing, then the front end (and
    // the answers still on their way to it) goes.
    m_workers->stop();
    // Done here, after stop(), so no worker is still posting to it as it goes; member destruction
    // would only follow this body.
    m_frontEnd.reset();
}

void KoviraService::log(const QString& line) {
    // With no console, lines are dropped on every thread.
    if (!m_options.console)
        return;
    // A worker's line is queued to this object's thread, so console is only ever called there.
    if (QThread::currentThread() == thread())
        m_options.console(line);
    else
        QMetaObject::invokeMethod(
            this, [this, line] { m_options.console(line); }, Qt::QueuedConnection);
}

bool KoviraService::open(QString* error) {
    // A second open is a no-op, so start() may follow an explicit open().
    if (m_database->isOpen())
        return true;
    return m_database->open(m_options.dbPath, error);
}

bool KoviraService::start(const QHostAddress& address, quint16 port, QString* error) {
    if (!open(error))
        return false;
    // Workers open the place the service itself opened, rather than parsing dbPath again.
    const DatabaseLocation location = m_database->location();
    const bool started = m_workers->start(
        m_options.workers, m_options.maximumQueuedCalls,
        [this, location](int, QString* failure) -> std::unique_ptr<ServiceWorker> {
            auto worker = std::make_unique<ServiceWorker>();
            if (!worker->database.open(location, failure, false))
                return nullptr;
            worker->endpoint = std::make_unique<SoapEndpoint>(
                worker->database, *m_clock, *m_hasher, *m_outbox, *m_registry, m_options.keyPrefix,
                [this](const QString& line) { log(line); });
            // Only worker endpoints get the call observer, so answer() on this thread reports no
            // calls.
            worker->endpoint->setCallObserver(m_options.callStarted);
            worker->pages = std::make_unique<WebPages>(worker->database, *m_pictures);
            return worker;
        },
        error);
    // Listening starts only after the workers have started, and not at all if they failed, so no
    // call arrives before a worker can take it.
    return started && m_frontEnd->listen(address, port, error);
}

quint16 KoviraService::port() const {
    return m_frontEnd->port();
}

QString KoviraService::dbPath() const {
    if (m_database->isOpen())
        return m_database->path();
    // Before open, dbPath is only parsed to describe it; a path that does not parse is returned as
    // given.
    const auto location = DatabaseLocation::parse(m_options.dbPath, nullptr);
    return location ? location->describe() : m_options.dbPath;
}

QUrl KoviraService::baseUrl() const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    QHostAddress address = m_frontEnd->address();
    if (address == QHostAddress::Any || address == QHostAddress::AnyIPv4 ||
        address == QHostAddress::AnyIPv6)
        address = QHostAddress::LocalHost;
    url.setHost(address.toString());
    url.setPort(port());
    return url;
}

int KoviraService::openConnections() const {
    return m_frontEnd->openConnections();
}

int KoviraService::queuedCalls() const {
    return m_workers->queued();
}

QByteArray KoviraService::answer(const QByteArray& body, int* status) {
    // Uses the service's own endpoint and connection, with the base URL of the running front end.
    const SoapEndpoint::Answer reply = m_endpoint->handle(body, baseUrl().toString());
    if (status)
        *status = reply.status;
    return reply.body;
}

QList<SmsMessage> KoviraService::smsTo(const QString& phone) {
    // Read from the database on this thread's connection, so it shows messages written there by
    // any worker.
    return SmsOutbox::messagesTo(m_database->connection(), phone);
}

QString KoviraService::lastSmsCode(const QString& phone) {
    return SmsOutbox::lastCodeTo(m_database->connection(), phone);
}

Database& KoviraService::database() {
    return *m_database;
}
const PasswordHasher& KoviraService::hasher() const {
    return *m_hasher;
}
const Clock& KoviraService::clock() const {
    return *m_clock;
}
const MethodRegistry& KoviraService::methods() const {
    return *m_registry;
}
