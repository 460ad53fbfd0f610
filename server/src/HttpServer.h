#pragma once

#include "HttpRequestParser.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <functional>
#include <memory>

class HttpConnection;
class QTcpServer;

// One HTTP answer.
struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // besides type, length and connection
    // Close the connection once the answer is out, whatever the client asked for.
    bool close = false;

    static HttpResponse text(int status, const QByteArray& text);
};

// Answers one request, now or later, from the server's thread. A copy may be kept while the
// answer is being worked out elsewhere; an answer for a client that went away is dropped.
class HttpReply {
public:
    HttpReply() = default;
    void send(HttpResponse response) const;
    // The client is still there to read an answer.
    bool isWanted() const;

private:
    friend class HttpConnection;
    HttpReply(HttpConnection* connection, quint64 serial);

    QPointer<HttpConnection> m_connection;
    quint64 m_serial = 0;
};

// The service's HTTP/1.1 server, on the thread that creates it. Each connection is read
// without blocking; a complete request goes to the handler, which answers through its
// HttpReply at any later time while the connection waits (reading no further). What a
// server on the open network needs:
// - a cap on open connections: a connection over it gets a 503 answer at once and is closed;
// - time-outs: a connection that sends nothing for idleTimeoutMs, or has not finished its
//   request requestTimeoutMs after it began, gets a 408 answer (when a request was begun) and
//   is closed;
// - limits on the head and the body of a request (431 and 413, answered before the rest
//   arrives);
// - a client that closes its sending side after a complete request still gets its answer;
// - keep-alive and requests sent back to back on one connection, answered in order;
// - "Expect: 100-continue", chunked request bodies, HEAD.
class HttpServer final : public QObject {
    Q_OBJECT
public:
    struct Options {
        HttpRequestParser::Limits limits;
        int idleTimeoutMs = 10'000;
        int requestTimeoutMs = 60'000;
        int maximumConnections = 256;
        // The answer a connection over the cap gets.
        HttpResponse overloaded = HttpResponse::text(503, "The service is busy.\n");
        // The answer to a request refused before it reached the handler (400, 408, 413, 431,
        // 501, 505) with the reason; null: the reason as plain text.
        std::function<HttpResponse(int status, const QString& reason)> refusal;
    };
    using Handler = std::function<void(const HttpRequest& request, const HttpReply& reply)>;

    HttpServer(Options options, Handler handler, QObject* parent = nullptr);
    ~HttpServer() override;

    bool listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 port() const;
    QHostAddress address() const;
    // Connections open now (answered or waiting), not counting refused ones being closed.
    int openConnections() const { return m_open; }
    const Options& options() const { return m_options; }

    // The bytes of an answer as they go on the wire.
    static QByteArray serialize(const HttpResponse& response, bool headOnly, bool close);

private:
    friend class HttpConnection;
    void accept(qintptr descriptor);
    void connectionClosed(HttpConnection* connection, bool counted);

    Options m_options;
    Handler m_handler;
    QTcpServer* m_listener = nullptr;
    int m_open = 0;
    int m_refused = 0;
};
