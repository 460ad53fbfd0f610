#include "frame/QtImageFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// Pictures larger than this are refused rather than held in memory.
constexpr qint64 kMaxImageBytes = 16 * 1024 * 1024;

class QtImageCall final : public HttpCall {
public:
    QtImageCall(QNetworkReply* reply, ImageFetcher::Finished finished, ImageFetcher::Failed failed)
        : m_reply(reply)
        , m_finished(std::move(finished))
        , m_failed(std::move(failed)) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [this](qint64 received, qint64) {
                             if (received > kMaxImageBytes && m_reply)
                                 m_reply->abort();
                         });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this] { onFinished(); });
    }

    ~QtImageCall() override {
        if (m_reply) {
            QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    void cancel() override {
        if (!m_ended && m_reply)
            m_reply->abort();
    }

    bool isFinished() const override { return m_ended; }

private:
    void onFinished() {
        if (m_ended)
            return;
        m_ended = true;
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            const QByteArray body = reply->readAll();
            if (const auto finished = m_finished)
                finished(body);
            return;
        }
        if (const auto failed = m_failed)
            failed(reply->errorString());
    }

    QPointer<QNetworkReply> m_reply;
    ImageFetcher::Finished m_finished;
    ImageFetcher::Failed m_failed;
    bool m_ended = false;
};

} // namespace

QtImageFetcher::QtImageFetcher()
    : m_manager(std::make_unique<QNetworkAccessManager>()) {}

QtImageFetcher::~QtImageFetcher() = default;

std::unique_ptr<HttpCall> QtImageFetcher::get(const QUrl& url, Finished finished, Failed failed) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    return std::make_unique<QtImageCall>(m_manager->get(request), std::move(finished),
                                         std::move(failed));
}
