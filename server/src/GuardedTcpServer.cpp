#include "GuardedTcpServer.h"

#include "SoapCodec.h"

#include <QPointer>
#include <QTcpSocket>

namespace {

// Refuses more than this much of a declared body by reading it to the end; beyond it the
// connection is simply closed after the answer.
constexpr qint64 drainLimit = 16 * 1024 * 1024;

// Watches one connection. Its readyRead slot is connected before the HTTP server's, so it
// sees every chunk before the server consumes it.
class RequestSizeGuard final : public QObject {
public:
    RequestSizeGuard(QTcpSocket* socket, qint64 maximumBodyBytes)
        : QObject(socket)
        , m_socket(socket)
        , m_maximumBodyBytes(maximumBodyBytes) {
        connect(socket, &QTcpSocket::readyRead, this, &RequestSizeGuard::inspect);
        // A response went out: whatever arrives next belongs to a new request.
        connect(socket, &QTcpSocket::bytesWritten, this, [this] {
            if (!m_refused) {
                m_requestBytes = 0;
                m_headerRead = false;
            }
        });
    }

private:
    void inspect() {
        if (m_refused) {
            drain();
            return;
        }
        const qint64 available = m_socket->bytesAvailable();
        const bool firstChunk = m_requestBytes == 0;
        m_requestBytes += available;
        if (firstChunk && !m_headerRead) {
            const QByteArray head =
                m_socket->peek(std::min(available, GuardedTcpServer::headerAllowance));
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end >= 0) {
                m_headerRead = true;
                const qint64 declared = contentLength(head.left(end));
                if (declared > m_maximumBodyBytes) {
                    refuse(declared - (available - (end + 4)));
                    return;
                }
            }
        }
        if (m_requestBytes > m_maximumBodyBytes + GuardedTcpServer::headerAllowance)
            refuse(-1);
    }

    static qint64 contentLength(const QByteArray& head) {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 &&
                line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
                return ok ? length : -1;
            }
        }
        return -1;
    }

    // remaining: bytes of the declared body still to come; -1 when unknown.
    void refuse(qint64 remaining) {
        m_refused = true;
        // The HTTP server must not see any more of this request.
        disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
        connect(m_socket, &QTcpSocket::readyRead, this, &RequestSizeGuard::inspect);
        m_remaining = remaining >= 0 && remaining <= drainLimit ? remaining : -1;
        drain();
    }

    void drain() {
        const QByteArray discarded = m_socket->readAll();
        if (m_answered)
            return;
        if (m_remaining > 0) {
            m_remaining -= discarded.size();
            if (m_remaining > 0)
                return; // the client is still sending; answer when it has finished
        }
        m_answered = true;
        const QByteArray body =
            SoapCodec::fault(SoapCodec::clientFault,
                             QStringLiteral("the request body is larger than the service accepts"));
        m_socket->write("HTTP/1.1 413 Payload Too Large\r\n"
                        "Content-Type: text/xml; charset=utf-8\r\n"
                        "Connection: close\r\n"
                        "Content-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
        m_socket->disconnectFromHost();
    }

    QPointer<QTcpSocket> m_socket;
    qint64 m_maximumBodyBytes;
    qint64 m_requestBytes = 0;
    qint64 m_remaining = -1;
    bool m_headerRead = false;
    bool m_refused = false;
    bool m_answered = false;
};

} // namespace

GuardedTcpServer::GuardedTcpServer(qint64 maximumBodyBytes, QObject* parent)
    : QTcpServer(parent)
    , m_maximumBodyBytes(maximumBodyBytes) {}

void GuardedTcpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    new RequestSizeGuard(socket, m_maximumBodyBytes);
    addPendingConnection(socket);
}
