#include "HttpFrontEnd.h"

#include "GuardedTcpServer.h"
#include "SoapCodec.h"
#include "SoapEndpoint.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRegularExpression>

namespace {

// A Host header we are willing to write into links: a name or IPv4 address with an optional
// port, or a bracketed IPv6 address.
bool isPlainHost(const QByteArray& host) {
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z0-9.-]{1,253}|\\[[0-9A-Fa-f:.]{2,45}\\])(:[0-9]{1,5})?$"));
    return pattern.match(QString::fromLatin1(host)).hasMatch();
}

QByteArray headerValue(const QHttpServerRequest& request, const QByteArray& name) {
    for (const auto& [key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace

HttpFrontEnd::HttpFrontEnd(SoapEndpoint& endpoint, PageHandler pages, QString endpointPath,
                           qint64 maximumBodyBytes, QObject* parent)
    : QObject(parent)
    , m_endpoint(endpoint)
    , m_pages(std::move(pages))
    , m_endpointPath(std::move(endpointPath))
    , m_maximumBodyBytes(maximumBodyBytes)
    , m_server(std::make_unique<QHttpServer>()) {
    // Every request goes through one handler: the routes are few and this way unknown
    // paths and wrong methods get the same care as known ones.
    m_server->setMissingHandler(
        [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            const HttpAnswer reply = answer(request);
            responder.write(reply.body, {{QByteArrayLiteral("Content-Type"), reply.contentType}},
                            static_cast<QHttpServerResponder::StatusCode>(reply.status));
        });
}

HttpFrontEnd::~HttpFrontEnd() = default;

bool HttpFrontEnd::listen(const QHostAddress& address, quint16 port, QString* error) {
    auto tcpServer = std::make_unique<GuardedTcpServer>(m_maximumBodyBytes);
    if (!tcpServer->listen(address, port)) {
        if (error)
            *error = QStringLiteral("cannot listen on %1 port %2: %3")
                         .arg(address.toString())
                         .arg(port)
                         .arg(tcpServer->errorString());
        return false;
    }
    m_tcpServer = tcpServer.release();
    m_server->bind(m_tcpServer);
    return true;
}

quint16 HttpFrontEnd::port() const {
    return m_tcpServer ? m_tcpServer->serverPort() : 0;
}

QHostAddress HttpFrontEnd::address() const {
    return m_tcpServer ? m_tcpServer->serverAddress() : QHostAddress();
}

QString HttpFrontEnd::baseUrlOf(const QHttpServerRequest& request) const {
    const QByteArray host = headerValue(request, QByteArrayLiteral("Host"));
    if (isPlainHost(host))
        return QStringLiteral("http://") + QString::fromLatin1(host);
    QHostAddress listening = address();
    if (listening == QHostAddress::Any || listening == QHostAddress::AnyIPv4 ||
        listening == QHostAddress::AnyIPv6)
        listening = QHostAddress::LocalHost;
    const QString hostText = listening.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[%1]").arg(listening.toString())
                                 : listening.toString();
    return QStringLiteral("http://%1:%2").arg(hostText).arg(port());
}

HttpAnswer HttpFrontEnd::answer(const QHttpServerRequest& request) {
    const QString path = request.url().path();
    const auto method = request.method();
    if (path.compare(m_endpointPath, Qt::CaseInsensitive) == 0) {
        if (method != QHttpServerRequest::Method::Post)
            return {405, QByteArrayLiteral("text/xml; charset=utf-8"),
                    SoapCodec::fault(SoapCodec::clientFault,
                                     QStringLiteral("service methods are called with POST"))};
        // The connection guard refuses oversized bodies before they arrive; this is the
        // last line should a body get here anyway.
        if (request.body().size() > m_maximumBodyBytes)
            return {413, QByteArrayLiteral("text/xml; charset=utf-8"),
                    SoapCodec::fault(SoapCodec::clientFault,
                                     QStringLiteral("the request body is larger than the "
                                                    "service accepts"))};
        const SoapEndpoint::Answer soap = m_endpoint.handle(request.body(), baseUrlOf(request));
        return {soap.status, QByteArrayLiteral("text/xml; charset=utf-8"), soap.body};
    }
    // Everything else is a page, and pages are only read.
    const bool reading =
        method == QHttpServerRequest::Method::Get || method == QHttpServerRequest::Method::Head;
    if (reading && m_pages) {
        HttpAnswer page = m_pages(path, request.query(), baseUrlOf(request));
        if (page.status != 0)
            return page;
    }
    return HttpAnswer::text(404, QByteArrayLiteral("Not found\n"));
}
