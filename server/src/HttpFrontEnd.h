#pragma once

#include "HttpAnswer.h"
#include "HttpServer.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>

// What the front end hands to the workers: a SOAP call or a page to read.
struct FrontEndCall {
    enum class Kind { Soap, Page };
    Kind kind = Kind::Soap;
    QByteArray body; // Soap
    QString method;  // Soap: the method's name, when the body gets that far
    QString path;    // Page
    QUrlQuery query; // Page
    QString baseUrl; // "http://host:port" as the client reached the service
};

// The HTTP side of the service, on the service's thread: "POST <endpoint>" carries SOAP
// calls (any other method there gets 405), GET and HEAD serve pictures and the small web
// pages, "GET /health" answers at once (for load balancers and as the cheapest route),
// anything else gets 404. The calls and pages are worked out by the dispatcher (the worker
// pool) while the front end goes on serving other connections.
class HttpFrontEnd final : public QObject {
    Q_OBJECT
public:
    // Takes a call; done(answer) must be called on the front end's thread, once. False when
    // the call cannot be taken now (the workers are busy): the client is told so.
    using Dispatcher =
        std::function<bool(FrontEndCall call, std::function<void(const HttpAnswer&)> done)>;

    HttpFrontEnd(HttpServer::Options options, QString endpointPath, Dispatcher dispatcher,
                 QObject* parent = nullptr);
    ~HttpFrontEnd() override;

    bool listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 port() const;
    QHostAddress address() const;
    int openConnections() const;

    // The SOAP fault a client gets when the service is too busy to take its call.
    static HttpResponse busy();

private:
    void handle(const HttpRequest& request, const HttpReply& reply);
    QString baseUrlOf(const HttpRequest& request) const;

    QString m_endpointPath;
    Dispatcher m_dispatcher;
    std::unique_ptr<HttpServer> m_server;
};
