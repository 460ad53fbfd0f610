#pragma once

#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class HttpCall;
class ImageFetcher;
class QLabel;

// Where the picture cache does its file work (reading and decoding a cached file, decoding
// and writing a download): away from the UI thread, with what follows back on the main
// thread. Destroying a queue drops the work it has not started, waits for the work it is
// running, and runs no continuation afterwards.
class ImageWorkQueue {
public:
    // Runs away from the UI thread and returns what to do next on the main thread (or
    // nothing).
    using Work = std::function<std::function<void()>()>;

    virtual ~ImageWorkQueue() = default;
    virtual void post(Work work) = 0;
};

// One worker thread, so the cache's files are touched by one job at a time; continuations
// come back through the event loop of the thread that made the queue.
class ThreadImageWorkQueue final : public ImageWorkQueue {
public:
    ThreadImageWorkQueue();
    ~ThreadImageWorkQueue() override;
    Q_DISABLE_COPY_MOVE(ThreadImageWorkQueue)

    void post(Work work) override;
    // Takes no more work and drops what has not started; the destructor then waits for the
    // job that is running.
    void shutDown();

private:
    QThreadPool m_pool;
    std::unique_ptr<QObject> m_receiver; // continuations are posted to it
    bool m_shutDown = false;
};

// How much the picture cache keeps.
struct ImageCacheLimits {
    // Decoded pictures kept in memory, by their size in memory.
    qint64 memoryBytes = 32 * 1024 * 1024;
    // Downloaded files kept on disk.
    qint64 diskBytes = 64 * 1024 * 1024;
    // A picture decodes to at most a quarter of the memory cache (2 megapixels by
    // default, more than a phone screen shows); larger ones are scaled down as they
    // are decoded, keeping their shape.
    qint64 maxDecodedPixels() const { return memoryBytes / 4 / 4; }
};

// Loads pictures from their addresses, keeping them in memory and in a disk cache, so a
// picture seen once shows at once the next time, also after a restart. Concurrent requests
// for one address share one download. Both caches are bounded: memory by the decoded size
// of the pictures, the disk by the size of its files, dropping the least recently used first.
// Disk reads, decoding and disk writes run on the work queue, never on the UI thread.
class ImageLoader final {
public:
    using Done = std::function<void(const QImage& image)>;

    using Limits = ImageCacheLimits;

    // work: where the file work runs; none means a ThreadImageWorkQueue.
    ImageLoader(std::shared_ptr<ImageFetcher> fetcher, const QString& cacheDirectory,
                Limits limits = {}, std::unique_ptr<ImageWorkQueue> work = nullptr);
    // Cancels the downloads and the file work in flight (waiting for a job that is running);
    // no done handler runs afterwards.
    ~ImageLoader();
    Q_DISABLE_COPY_MOVE(ImageLoader)

    // The app's loader: real network, cache in the app's cache directory. Tests install
    // their own; null destroys the installed one (as above) and the next use makes the
    // default again. The default installs null at Platform::shutdown(), which the app runs
    // when it is about to quit, so its network and worker thread end before the application
    // object.
    static ImageLoader& shared();
    static void setShared(std::shared_ptr<ImageLoader> loader);

    // Calls done with the picture, or with a null image when it cannot be had. A picture in
    // memory is handed over before load() returns; one on disk or downloaded is handed over
    // later from the event loop, and only while context lives.
    void load(const QUrl& url, QObject* context, Done done);
    // Shows placeholder in label at once and the picture when it arrives; a failed load
    // keeps the placeholder. A later call for the same label takes over from an earlier one.
    void setImage(QLabel* label, const QUrl& url, const QPixmap& placeholder);

    // The picture from memory, or a null image.
    QImage cachedImage(const QUrl& url) const;
    void clearMemory() { m_memory.clear(); }

    const Limits& limits() const { return m_limits; }
    // The file that keeps the picture of url on disk.
    QString diskPath(const QUrl& url) const;

private:
    struct Waiter {
        QPointer<QObject> context;
        Done done;
    };
    struct Pending {
        std::unique_ptr<HttpCall> call;
        std::vector<Waiter> waiters;
    };
    class DiskCache;

    void readFromDisk(const QString& key, const QUrl& url);
    void download(const QString& key, const QUrl& url);
    void decodeDownload(const QString& key, const QByteArray& body);
    void finish(const QString& key, const QImage& image);

    std::shared_ptr<ImageFetcher> m_fetcher;
    QString m_cacheDirectory;
    Limits m_limits;
    std::shared_ptr<DiskCache> m_disk; // used by the work queue only
    QCache<QString, QImage> m_memory;
    std::map<QString, Pending> m_pending;
    std::unique_ptr<ImageWorkQueue> m_work;
};
