#pragma once

#include "HttpAnswer.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>

class GuardedTcpServer;
class QHttpServer;
class QHttpServerRequest;
class SoapEndpoint;

// The HTTP side of the service: "POST <endpoint>" carries SOAP calls (any other method there
// gets 405), GET serves pictures and the small web pages, anything else gets 404.
class HttpFrontEnd final : public QObject {
    Q_OBJECT
public:
    // Answers a GET for a path; status 0 when the path is not one of the pages.
    using PageHandler = std::function<HttpAnswer(const QString& path, const QUrlQuery& query,
                                                 const QString& baseUrl)>;

    HttpFrontEnd(SoapEndpoint& endpoint, PageHandler pages, QString endpointPath,
                 qint64 maximumBodyBytes, QObject* parent = nullptr);
    ~HttpFrontEnd() override;

    bool listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 port() const;
    QHostAddress address() const;

private:
    HttpAnswer answer(const QHttpServerRequest& request);
    QString baseUrlOf(const QHttpServerRequest& request) const;

    SoapEndpoint& m_endpoint;
    PageHandler m_pages;
    QString m_endpointPath;
    qint64 m_maximumBodyBytes;
    std::unique_ptr<QHttpServer> m_server;
    GuardedTcpServer* m_tcpServer = nullptr; // owned by m_server once bound
};
