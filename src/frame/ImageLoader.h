#pragma once

#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class HttpCall;
class ImageFetcher;
class QLabel;

// Loads pictures from their addresses, keeping them in memory and in a disk cache, so a
// picture seen once shows at once the next time, also after a restart. Concurrent requests
// for one address share one download.
class ImageLoader final {
public:
    using Done = std::function<void(const QImage& image)>;

    ImageLoader(std::shared_ptr<ImageFetcher> fetcher, const QString& cacheDirectory);
    ~ImageLoader();
    Q_DISABLE_COPY_MOVE(ImageLoader)

    // The app's loader: real network, cache in the app's cache directory. Tests install
    // their own; null restores the default on next use.
    static ImageLoader& shared();
    static void setShared(std::shared_ptr<ImageLoader> loader);

    // Calls done with the picture, or with a null image when it cannot be had. A cached
    // picture is handed over before load() returns; otherwise done runs later, and only
    // while context lives.
    void load(const QUrl& url, QObject* context, Done done);
    // Shows placeholder in label at once and the picture when it arrives; a failed load
    // keeps the placeholder. A later call for the same label takes over from an earlier one.
    void setImage(QLabel* label, const QUrl& url, const QPixmap& placeholder);

    // The picture from memory or disk, or a null image.
    QImage cachedImage(const QUrl& url);
    void clearMemory() { m_memory.clear(); }

private:
    struct Waiter {
        QPointer<QObject> context;
        Done done;
    };
    struct Pending {
        std::unique_ptr<HttpCall> call;
        std::vector<Waiter> waiters;
    };
    void finish(const QString& key, const QImage& image);
    QString diskPath(const QString& key) const;

    std::shared_ptr<ImageFetcher> m_fetcher;
    QString m_cacheDirectory;
    QCache<QString, QImage> m_memory;
    std::map<QString, Pending> m_pending;
};
