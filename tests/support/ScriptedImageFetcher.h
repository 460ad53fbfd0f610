#pragma once

#include "frame/ImageFetcher.h"

#include <QColor>
#include <QSize>
#include <QUrl>

#include <map>
#include <memory>
#include <vector>

// An image fetcher that records every address asked for and answers, from the scheduler,
// with the bytes scripted for that address, or a failure when none are scripted. A fetch of
// an address marked quiet stays unanswered.
class ScriptedImageFetcher final : public ImageFetcher {
public:
    void serve(const QUrl& url, const QByteArray& bytes) { m_served[url] = bytes; }
    void keepQuiet(const QUrl& url) { m_quiet.push_back(url); }
    const std::vector<QUrl>& requested() const { return m_requested; }

    // A small picture of the given colour, as PNG bytes.
    static QByteArray pngBytes(const QColor& color, const QSize& size = {40, 20});

    std::unique_ptr<HttpCall> get(const QUrl& url, Finished finished, Failed failed) override;

private:
    std::map<QUrl, QByteArray> m_served;
    std::vector<QUrl> m_quiet;
    std::vector<QUrl> m_requested;
};
