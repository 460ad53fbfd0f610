/*
 * Sends each request as an HTTP POST through one QNetworkAccessManager owned by the transport. It
 * then wraps the reply in a QtNetworkCall, which applies the size and deadline limits and reports
 * to the finished or failed handler.
 */
#include "platform/QtHttpTransport.h"

#include "platform/QtNetworkCall.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

QtHttpTransport::QtHttpTransport()
    : m_manager(std::make_unique<QNetworkAccessManager>()) {
    // For every request this manager sends, loopback hosts skip any system proxy.
    QtNetworkCall::useDirectLoopback(*m_manager);
}

QtHttpTransport::~QtHttpTransport() = default;

std::unique_ptr<HttpCall> QtHttpTransport::post(const HttpRequest& request, Finished finished,
                                                Failed failed) {
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Each call opens its own connection.
    networkRequest.setRawHeader("Connection", "close");
    // With HTTP/2 off and the cache bypassed, each call goes out over the network as a plain
    // HTTP/1.1 request.
    networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    // This only ends a call after timeoutMs without data; QtNetworkCall enforces the overall
    // deadlineMs.
    networkRequest.setTransferTimeout(request.timeoutMs);
    // Any HTTP reply counts, whatever its status: a SOAP fault comes with 500.
    return std::make_unique<QtNetworkCall>(m_manager->post(networkRequest, request.body),
                                           std::move(finished), std::move(failed),
                                           request.maxReplyBytes, request.deadlineMs);
}
