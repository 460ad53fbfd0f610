#include "platform/QtHttpTransport.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

class QtHttpCall final : public HttpCall {
public:
    QtHttpCall(QNetworkReply* reply, HttpTransport::Finished finished, HttpTransport::Failed failed)
        : m_reply(reply)
        , m_finished(std::move(finished))
        , m_failed(std::move(failed)) {
        QObject::connect(reply, &QNetworkReply::finished, reply, [this] { onReplyFinished(); });
    }

    ~QtHttpCall() override {
        if (m_reply) {
            QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    void cancel() override {
        if (m_ended || !m_reply)
            return;
        m_cancelled = true;
        m_reply->abort(); // emits finished with OperationCanceledError
    }

    bool isFinished() const override { return m_ended; }

private:
    void onReplyFinished() {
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
        if (!m_cancelled && !networkError && status.isValid()) {
            // Any HTTP reply counts, whatever its status: a SOAP fault comes with 500.
            const QByteArray body = reply->readAll();
            // The handler may destroy this call; run a copy.
            if (const auto finished = m_finished)
                finished(status.toInt(), body);
            return;
        }
        QString description = reply->errorString();
        if (m_cancelled)
            description = HttpTransport::cancelledDescription;
        else if (reply->error() == QNetworkReply::OperationCanceledError ||
                 reply->error() == QNetworkReply::TimeoutError)
            description = HttpTransport::timedOutDescription; // only the transfer time-out aborts
        if (const auto failed = m_failed)
            failed(description);
    }

    QPointer<QNetworkReply> m_reply;
    HttpTransport::Finished m_finished;
    HttpTransport::Failed m_failed;
    bool m_ended = false;
    bool m_cancelled = false;
};

// A service on this machine is reached directly, whatever proxy the system names.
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

QtHttpTransport::QtHttpTransport()
    : m_manager(std::make_unique<QNetworkAccessManager>()) {
    m_manager->setProxyFactory(new LoopbackDirectProxyFactory); // the manager takes ownership
}

QtHttpTransport::~QtHttpTransport() = default;

std::unique_ptr<HttpCall> QtHttpTransport::post(const HttpRequest& request, Finished finished,
                                                Failed failed) {
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Each call opens its own connection.
    networkRequest.setRawHeader("Connection", "close");
    networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    networkRequest.setTransferTimeout(request.timeoutMs);
    QNetworkReply* reply = m_manager->post(networkRequest, request.body);
    return std::make_unique<QtHttpCall>(reply, std::move(finished), std::move(failed));
}
