#pragma once

#include "platform/HttpTransport.h"

#include <QtGlobal>

class QNetworkAccessManager;

// HTTP over QNetworkAccessManager: I/O off the main thread, completion on the thread that
// owns the transport, a fresh connection for every call.
class QtHttpTransport final : public HttpTransport {
public:
    QtHttpTransport();
    ~QtHttpTransport() override;
    Q_DISABLE_COPY_MOVE(QtHttpTransport)

    std::unique_ptr<HttpCall> post(const HttpRequest& request, Finished finished,
                                   Failed failed) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
