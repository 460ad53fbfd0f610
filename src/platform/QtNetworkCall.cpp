#include "platform/QtNetworkCall.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

class LoopbackDirectProxyFactory final : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QString host = query.peerHostName();
        if (host == QLatin1String("localhost") || QHostAddress(host).isLoopback())
            return {QNetworkProxy::NoProxy};
        return systemProxyForQuery(query);
    }
};

} // namespace

QtNetworkCall::QtNetworkCall(QNetworkReply* reply, HttpTransport::Finished finished,
                             HttpTransport::Failed failed, qint64 maxBodyBytes, int deadlineMs)
    : m_reply(reply)
    , m_finished(std::move(finished))
    , m_failed(std::move(failed)) {
    if (maxBodyBytes > 0) {
        // The announced length refuses an oversized reply before its body is read.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [this, maxBodyBytes](qint64 received, qint64 total) {
                             if ((received > maxBodyBytes || total > maxBodyBytes) && m_reply) {
                                 m_tooLarge = true;
                                 m_reply->abort();
                             }
                         });
    }
    if (deadlineMs > 0) {
        // The transfer time-out only notices silence; a reply that trickles in must still end.
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply, [this] {
            if (m_reply && !m_ended) {
                m_pastDeadline = true;
                m_reply->abort();
            }
        });
        deadline->start(deadlineMs);
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [this] { onReplyFinished(); });
}

QtNetworkCall::~QtNetworkCall() {
    if (m_reply) {
        QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void QtNetworkCall::cancel() {
    if (m_ended || !m_reply)
        return;
    m_cancelled = true;
    m_reply->abort(); // emits finished with OperationCanceledError
}

void QtNetworkCall::useDirectLoopback(QNetworkAccessManager& manager) {
    manager.setProxyFactory(new LoopbackDirectProxyFactory); // the manager takes ownership
}

void QtNetworkCall::onReplyFinished() {
    if (m_ended)
        return;
    m_ended = true;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are the network's (refused, closed early, timed out, cancelled);
    // above that the server did answer, with an error status.
    const int error = reply->error();
    const bool networkError = error > QNetworkReply::NoError && error < 200;
    if (!m_cancelled && !m_tooLarge && !m_pastDeadline && !networkError && status.isValid()) {
        const QByteArray body = reply->readAll();
        // The handler may destroy this call; run a copy.
        if (const auto finished = m_finished)
            finished(status.toInt(), body);
        return;
    }
    QString description = reply->errorString();
    if (m_cancelled)
        description = HttpTransport::cancelledDescription;
    else if (m_tooLarge)
        description = HttpTransport::tooLargeDescription;
    else if (m_pastDeadline)
        description = HttpTransport::timedOutDescription;
    else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        description = HttpTransport::timedOutDescription; // only the transfer time-out aborts
    if (const auto failed = m_failed)
        failed(description);
}
