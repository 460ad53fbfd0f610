#pragma once

#include "platform/HttpTransport.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>

// Fetches a picture's bytes by HTTP GET. The outcome arrives later from the event loop:
// finished with the body of a successful reply, or failed with a description.
class ImageFetcher {
public:
    using Finished = std::function<void(const QByteArray& body)>;
    using Failed = std::function<void(const QString& description)>;

    virtual ~ImageFetcher() = default;
    virtual std::unique_ptr<HttpCall> get(const QUrl& url, Finished finished, Failed failed) = 0;
};
