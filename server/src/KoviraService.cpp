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

#include "platform/Clock.h"
#include "platform/ServiceConfig.h"

KoviraService::KoviraService(ServiceOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options)) {
    const ServiceConfig build = ServiceConfig::fromBuild();
    if (m_options.keyPrefix.isEmpty())
        m_options.keyPrefix = build.keyPrefix;
    if (m_options.endpointPath.isEmpty())
        m_options.endpointPath = build.endpointPath;
    m_clock = m_options.clock ? m_options.clock : std::make_shared<SystemClock>();
    m_database = std::make_unique<Database>();
    m_hasher = std::make_unique<PasswordHasher>(m_options.passwordIterations);
    m_outbox = std::make_unique<SmsOutbox>(m_options.console);
    m_registry = std::make_unique<MethodRegistry>();
    AccountMethods::registerIn(*m_registry);
    PointsMethods::registerIn(*m_registry);
    ExchangeMethods::registerIn(*m_registry);
    ExchangeRecordMethods::registerIn(*m_registry);
    ClerkMethods::registerIn(*m_registry);
    PayoutMethods::registerIn(*m_registry);
    PerformanceMethods::registerIn(*m_registry);
    NewsMethods::registerIn(*m_registry);
    m_endpoint =
        std::make_unique<SoapEndpoint>(*m_database, *m_clock, *m_hasher, *m_outbox, *m_registry,
                                       m_options.keyPrefix, m_options.console);
    m_pictures = std::make_unique<PictureLibrary>();
    m_pages = std::make_unique<WebPages>(*m_database, *m_pictures);
    m_frontEnd = std::make_unique<HttpFrontEnd>(
        *m_endpoint,
        [this](const QString& path, const QUrlQuery& query, const QString& baseUrl) {
            return m_pages->answer(path, query, baseUrl);
        },
        m_options.endpointPath, m_options.maximumBodyBytes);
}

KoviraService::~KoviraService() {
    // The front end refers to the endpoint and the pages; it goes first.
    m_frontEnd.reset();
}

bool KoviraService::open(QString* error) {
    if (m_database->isOpen())
        return true;
    return m_database->open(m_options.dbPath, error);
}

bool KoviraService::start(const QHostAddress& address, quint16 port, QString* error) {
    return open(error) && m_frontEnd->listen(address, port, error);
}

quint16 KoviraService::port() const {
    return m_frontEnd->port();
}

QString KoviraService::dbPath() const {
    return m_database->isOpen() ? m_database->path() : m_options.dbPath;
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

QByteArray KoviraService::answer(const QByteArray& body, int* status) {
    const SoapEndpoint::Answer reply = m_endpoint->handle(body, baseUrl().toString());
    if (status)
        *status = reply.status;
    return reply.body;
}

QList<SmsMessage> KoviraService::smsTo(const QString& phone) {
    return SmsOutbox::messagesTo(m_database->connection(), phone);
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
