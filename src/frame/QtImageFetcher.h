#pragma once

#include "frame/ImageFetcher.h"

#include <QtGlobal>

class QNetworkAccessManager;

// GET over QNetworkAccessManager, following redirects, with a 30-second transfer time-out.
// Destroying it ends the downloads in flight without reporting them; their calls stay safe
// to cancel and to destroy. It must go before the application object: the app removes the
// shared picture loader (which owns it) when it is about to quit.
class QtImageFetcher final : public ImageFetcher {
public:
    QtImageFetcher();
    ~QtImageFetcher() override;
    Q_DISABLE_COPY_MOVE(QtImageFetcher)

    std::unique_ptr<HttpCall> get(const QUrl& url, Finished finished, Failed failed) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
