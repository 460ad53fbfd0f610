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

struct ServiceOptions {
    // The SQLite file; created with its schema when missing.
    QString dbPath = QStringLiteral("kovira-service.sqlite");
    // Empty: the prefix the app is built with.
    QString keyPrefix;
    // Empty: the endpoint path the app is built with ("/Service.asmx").
    QString endpointPath;
    int passwordIterations = PasswordHasher::defaultIterations;
    qint64 maximumBodyBytes = 1024 * 1024;
    // The service's time and time zone; null: the system clock.
    std::shared_ptr<const Clock> clock;
    // Where the service writes its lines (calls, SMS); null: nowhere.
    std::function<void(const QString& line)> console;
};

// The substitute loyalty service: the SOAP endpoint the app calls, over its own SQLite file,
// with the pictures and pages it links to. Lives on the thread that creates it; requests are
// answered one after another on that thread, each in its own transaction.
class KoviraService final : public QObject {
    Q_OBJECT
public:
    explicit KoviraService(ServiceOptions options, QObject* parent = nullptr);
    ~KoviraService() override;

    // Opens (and migrates) the database; start() does it when needed.
    bool open(QString* error);
    // Listens for HTTP; port 0 picks a free port (see port()).
    bool start(const QHostAddress& address, quint16 port, QString* error);

    quint16 port() const;
    QString dbPath() const;
    // "http://address:port" of the running service.
    QUrl baseUrl() const;

    // Answers one SOAP request body as the HTTP endpoint would, without HTTP.
    QByteArray answer(const QByteArray& body, int* status = nullptr);

    // The text messages sent to a phone, oldest first.
    QList<SmsMessage> smsTo(const QString& phone);

    Database& database();
    const PasswordHasher& hasher() const;
    const Clock& clock() const;
    const MethodRegistry& methods() const;

private:
    ServiceOptions m_options;
    std::shared_ptr<const Clock> m_clock;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<PasswordHasher> m_hasher;
    std::unique_ptr<SmsOutbox> m_outbox;
    std::unique_ptr<MethodRegistry> m_registry;
    std::unique_ptr<SoapEndpoint> m_endpoint;
    std::unique_ptr<PictureLibrary> m_pictures;
    std::unique_ptr<WebPages> m_pages;
    std::unique_ptr<HttpFrontEnd> m_frontEnd;
};
