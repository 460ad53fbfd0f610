/*
 * Routes each parsed HTTP request to one of three outcomes: an immediate answer (405 on the
 * endpoint without POST, the health check, 404), a FrontEndCall handed to the dispatcher, or a 503
 * SOAP fault when the dispatcher declines. The HttpServer is built in the constructor with its
 * options rewritten so that its own refusals (overload, parse failures, timeouts) also come out as
 * SOAP faults. Answers from the dispatcher return through the captured HttpReply, with status 0
 * turned into 404. Pages get a base URL taken from the Host header when it looks like a plain
 * host, else from the listening address.
 */
#include "HttpFrontEnd.h"

#include "SoapCodec.h"

#include <QRegularExpression>

namespace {

const QByteArray xmlType = QByteArrayLiteral("text/xml; charset=utf-8");

// A Host header we are willing to write into links: a name or IPv4 address with an optional
// port, or a bracketed IPv6 address.
bool isPlainHost(const QByteArray& host) {
    // The pattern is built once, on first use. It takes a name part of 1 to 253 letters, digits,
    // dots and hyphens, or 2 to 45 hex digits, colons and dots inside brackets, then an optional
    // colon with 1 to 5 digits. For example "shop.local:8080" and "[::1]:80" match, while text
    // with a slash, a space or a user part does not, and neither does an empty header.
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z0-9.-]{1,253}|\\[[0-9A-Fa-f:.]{2,45}\\])(:[0-9]{1,5})?$"));
    return pattern.match(QString::fromLatin1(host)).hasMatch();
}

// No extra headers and close left false, so the connection's own keep-alive state decides whether
// it stays open after this answer.
HttpResponse responseOf(const HttpAnswer& answer) {
    return {answer.status, answer.contentType, answer.body, {}, false};
}

// Whoever talks to the service is a SOAP client: refusals come as faults it can read.
HttpServer::Options withSoapRefusals(HttpServer::Options options) {
    // A connection accepted beyond the server's limit gets this response, so it sees the same 503
    // with Retry-After as a call the dispatcher turns down.
    options.overloaded = HttpFrontEnd::busy();
    // Parse failures and timeouts (400, 408, 413, 431, 501, 505) arrive here with their status and
    // reason; the reason becomes the text of a client fault.
    options.refusal = [](int status, const QString& reason) {
        return HttpResponse{
            status, xmlType, SoapCodec::fault(SoapCodec::clientFault, reason), {}, false};
    };
    return options;
}

} // namespace

// Retry-After of 1 asks the client to wait one second. close is false, so when handle sends this
// on a kept-alive connection the client may retry on the same socket.
HttpResponse HttpFrontEnd::busy() {
    return {503,
            xmlType,
            SoapCodec::fault(SoapCodec::serverFault,
                             QStringLiteral("the service is busy; try again in a moment")),
            {{QByteArrayLiteral("Retry-After"), QByteArrayLiteral("1")}},
            false};
}

HttpFrontEnd::HttpFrontEnd(HttpServer::Options options, QString endpointPath, Dispatcher dispatcher,
                           QObject* parent)
    : QObject(parent)
    , m_endpointPath(std::move(endpointPath))
    , m_dispatcher(std::move(dispatcher))
    , m_server(std::make_unique<HttpServer>(
          withSoapRefusals(std::move(options)),
          [this](const HttpRequest& request, const HttpReply& reply) { handle(request, reply); })) {
}

HttpFrontEnd::~HttpFrontEnd() = default;

bool HttpFrontEnd::listen(const QHostAddress& address, quint16 port, QString* error) {
    return m_server->listen(address, port, error);
}

quint16 HttpFrontEnd::port() const {
    return m_server->port();
}

QHostAddress HttpFrontEnd::address() const {
    return m_server->address();
}

int HttpFrontEnd::openConnections() const {
    return m_server->openConnections();
}

QString HttpFrontEnd::baseUrlOf(const HttpRequest& request) const {
    const QByteArray host = request.header("Host");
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

void HttpFrontEnd::handle(const HttpRequest& request, const HttpReply& reply) {
    const QString path = request.path();
    // HEAD follows the same route as GET; the connection leaves the body out when it writes the
    // answer, as it remembered the request was HEAD.
    const bool reading = request.method == "GET" || request.method == "HEAD";
    FrontEndCall call;
    call.baseUrl = baseUrlOf(request);
    // The endpoint is matched without regard to case; the other paths compare exactly.
    if (path.compare(m_endpointPath, Qt::CaseInsensitive) == 0) {
        if (request.method != "POST") {
            HttpResponse refusal{405,
                                 xmlType,
                                 SoapCodec::fault(SoapCodec::clientFault,
                                                  QStringLiteral("service methods are called "
                                                                 "with POST")),
                                 {{QByteArrayLiteral("Allow"), QByteArrayLiteral("POST")}},
                                 false};
            reply.send(refusal);
            return;
        }
        call.kind = FrontEndCall::Kind::Soap;
        call.body = request.body;
        call.method = SoapCodec::peekMethod(call.body);
    } else if (reading && path == QLatin1String("/health")) {
        reply.send(HttpResponse::text(200, "ok\n"));
        return;
    } else if (reading) {
        call.kind = FrontEndCall::Kind::Page;
        call.path = path;
        call.query = request.query();
    } else {
        reply.send(HttpResponse::text(404, "Not found\n"));
        return;
    }
    // The reply is captured by value, so done can run after this handler has returned. If the
    // connection has meanwhile moved on to another request, sendReply drops the answer because the
    // serial no longer matches.
    const bool taken = m_dispatcher(std::move(call), [reply](const HttpAnswer& answer) {
        reply.send(answer.status == 0 ? HttpResponse::text(404, "Not found\n")
                                      : responseOf(answer));
    });
    // When the dispatcher declines, the client is answered at once with the 503 busy fault instead
    // of waiting.
    if (!taken)
        reply.send(busy());
}
