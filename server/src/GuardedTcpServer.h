#pragma once

#include <QTcpServer>

// The TCP side of the HTTP front end. Each accepted connection gets a guard that looks at
// the bytes before the HTTP server reads them and refuses a request whose body would pass
// the limit (by its Content-Length, or by what actually arrives), so an oversized body is
// never collected in memory. The refusal is a SOAP fault with status 413.
class GuardedTcpServer final : public QTcpServer {
    Q_OBJECT
public:
    GuardedTcpServer(qint64 maximumBodyBytes, QObject* parent = nullptr);

    // Room for the request line and headers on top of the body limit.
    static constexpr qint64 headerAllowance = 64 * 1024;

protected:
    void incomingConnection(qintptr handle) override;

private:
    qint64 m_maximumBodyBytes;
};
