#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

// One HTTP/1.x request as the front end hands it on.
struct HttpRequest {
    QByteArray method;
    QByteArray target; // as sent: "/Service.asmx?x=1"
    int minorVersion = 1;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The client keeps the connection open for another request.
    bool keepAlive = true;

    // The first header of that name (compared without regard to case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    QString path() const;
    QUrlQuery query() const;
};

// Reads HTTP/1.0 and 1.1 requests from the bytes of one connection as they arrive: the
// request line, headers, and a body by Content-Length or in chunks. Limits are checked as the
// bytes come, so an oversized head or body is refused before it is collected. Requests sent
// back to back on one connection are read one after another.
class HttpRequestParser final {
public:
    struct Limits {
        qint64 maximumHeadBytes = 64 * 1024;
        qint64 maximumBodyBytes = 1024 * 1024;
    };
    enum class State { Incomplete, Complete, Failed };

    explicit HttpRequestParser(Limits limits);

    // Takes more bytes of the connection and reads as far as they go.
    State feed(const char* data, qsizetype size);
    State feed(const QByteArray& bytes) { return feed(bytes.constData(), bytes.size()); }
    State state() const { return m_state; }

    // Complete: the request; the parser goes on with the bytes that followed it.
    HttpRequest take();
    // True while part of a request (at least one byte) has arrived.
    bool hasPartialRequest() const;
    // The head asked for "Expect: 100-continue" and its body is still to come: the client
    // waits for a "100 Continue" before sending it. Cleared by continueSent().
    bool wantsContinue() const { return m_wantsContinue; }
    void continueSent() { m_wantsContinue = false; }

    // Failed: the status to answer (400, 413, 431, 501, 505) and why.
    int failureStatus() const { return m_failureStatus; }
    QString failureReason() const { return m_failureReason; }
    // Failed with 413 by a declared length: how much of the body is still on its way (-1 when
    // not known), so the connection can read it away before answering.
    qint64 remainingBodyBytes() const { return m_remainingAfterFailure; }

private:
    enum class Stage { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer };

    void parse();
    bool parseHead(qsizetype end);
    void fail(int status, const QString& reason, qint64 remaining = -1);
    // The next line ending in LF from the read position; -1 when none is complete yet.
    qsizetype lineEnd() const;
    void compact();

    Limits m_limits;
    State m_state = State::Incomplete;
    Stage m_stage = Stage::Head;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    HttpRequest m_request;
    qint64 m_bodyRemaining = 0;
    qint64 m_trailerBytes = 0;
    bool m_wantsContinue = false;
    int m_failureStatus = 0;
    QString m_failureReason;
    qint64 m_remainingAfterFailure = -1;
};
