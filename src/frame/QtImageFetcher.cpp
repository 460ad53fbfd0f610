/*
 * Builds one GET request per picture on its own network manager and hands the reply to a
 * QtNetworkCall, which the caller owns. The lambda here sorts the reply by HTTP status into
 * finished or failed.
 */
#include "frame/QtImageFetcher.h"

#include "platform/QtNetworkCall.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// Pictures larger than this are refused rather than held in memory.
constexpr qint64 kMaxImageBytes = 16 * 1024 * 1024;
} // namespace

QtImageFetcher::QtImageFetcher()
    : m_manager(std::make_unique<QNetworkAccessManager>()) {
    QtNetworkCall::useDirectLoopback(*m_manager);
}

QtImageFetcher::~QtImageFetcher() = default;

std::unique_ptr<HttpCall> QtImageFetcher::get(const QUrl& url, Finished finished, Failed failed) {
    QNetworkRequest request(url);
    // Redirects are followed, except from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    // Only a successful reply carries a picture.
    auto onReply = [finished = std::move(finished), failed](int status, const QByteArray& body) {
        // A status outside 200..299 drops the body and reports the status number.
        if (status >= 200 && status < 300) {
            if (finished)
                finished(body);
        } else if (failed) {
            failed(QStringLiteral("HTTP status %1").arg(status));
        }
    };
    // failed goes to the call as well, for transport errors; the byte limit goes with it.
    return std::make_unique<QtNetworkCall>(m_manager->get(request), std::move(onReply),
                                           std::move(failed), kMaxImageBytes);
}
