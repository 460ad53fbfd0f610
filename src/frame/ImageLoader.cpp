#include "frame/ImageLoader.h"

#include "frame/ImageFetcher.h"
#include "frame/QtImageFetcher.h"
#include "platform/Log.h"
#include "platform/Platform.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtMath>

#include <utility>

namespace {

const char* const kUrlProperty = "kovira_imageUrl";

std::shared_ptr<ImageLoader>& sharedSlot() {
    static std::shared_ptr<ImageLoader> loader;
    return loader;
}

QString cacheKey(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded);
}

QString fileName(const QString& key) {
    return QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Pictures larger than maxPixels are scaled down while they are decoded, keeping their shape.
QImage decode(const QByteArray& bytes, qint64 maxPixels) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const qint64 pixels = qint64(size.width()) * size.height();
    if (size.isValid() && pixels > maxPixels) {
        const qreal factor = qSqrt(qreal(maxPixels) / qreal(pixels));
        reader.setScaledSize(
            QSize(qMax(1, int(size.width() * factor)), qMax(1, int(size.height() * factor))));
    }
    return reader.read();
}

} // namespace

ThreadImageWorkQueue::ThreadImageWorkQueue()
    : m_receiver(std::make_unique<QObject>()) {
    m_pool.setMaxThreadCount(1);
}

ThreadImageWorkQueue::~ThreadImageWorkQueue() {
    shutDown();
    m_pool.waitForDone();
    // Only now, with no job left to post one, may continuations go with their receiver.
    m_receiver.reset();
}

void ThreadImageWorkQueue::shutDown() {
    m_shutDown = true;
    m_pool.clear();
}

void ThreadImageWorkQueue::post(Work work) {
    if (m_shutDown)
        return;
    QObject* receiver = m_receiver.get();
    m_pool.start([receiver, work = std::move(work)] {
        std::function<void()> next = work();
        if (next)
            QMetaObject::invokeMethod(receiver, std::move(next), Qt::QueuedConnection);
    });
}

// The cache's files, one per address. Only the work queue uses it, one job at a time. The
// least recently used file goes first when the files outgrow the limit; a file's time of
// last use is its modification time, so the order outlives a restart.
class ImageLoader::DiskCache {
public:
    DiskCache(QString directory, qint64 maxBytes)
        : m_directory(std::move(directory))
        , m_maxBytes(maxBytes) {}

    // The file's bytes, or none; a file read counts as used.
    QByteArray read(const QString& name) {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly) || file.size() > m_maxBytes)
            return QByteArray();
        const QByteArray bytes = file.readAll();
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
        if (const auto entry = m_entries.find(name); entry != m_entries.end())
            entry->second.lastUse = ++m_uses;
        return bytes;
    }

    void write(const QString& name, const QByteArray& bytes) {
        if (bytes.size() > m_maxBytes)
            return;
        loadIndex();
        QDir().mkpath(m_directory);
        QSaveFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return;
        forget(name);
        m_entries[name] = {bytes.size(), ++m_uses};
        m_totalBytes += bytes.size();
        evict();
    }

    void remove(const QString& name) {
        QFile::remove(path(name));
        forget(name);
    }

private:
    struct Entry {
        qint64 bytes = 0;
        quint64 lastUse = 0;
    };

    QString path(const QString& name) const { return m_directory + u'/' + name; }

    // What is on disk already, oldest use first; read once, then kept up to date.
    void loadIndex() {
        if (m_indexed)
            return;
        m_indexed = true;
        const QFileInfoList files =
            QDir(m_directory).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
        for (const QFileInfo& file : files) {
            m_entries[file.fileName()] = {file.size(), ++m_uses};
            m_totalBytes += file.size();
        }
    }

    void forget(const QString& name) {
        if (const auto entry = m_entries.find(name); entry != m_entries.end()) {
            m_totalBytes -= entry->second.bytes;
            m_entries.erase(entry);
        }
    }

    void evict() {
        while (m_totalBytes > m_maxBytes && !m_entries.empty()) {
            auto oldest = m_entries.begin();
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse)
                    oldest = it;
            const QString name = oldest->first;
            QFile::remove(path(name));
            forget(name);
        }
    }

    const QString m_directory;
    const qint64 m_maxBytes;
    std::map<QString, Entry> m_entries;
    qint64 m_totalBytes = 0;
    quint64 m_uses = 0;
    bool m_indexed = false;
};

ImageLoader::ImageLoader(std::shared_ptr<ImageFetcher> fetcher, const QString& cacheDirectory,
                         Limits limits, std::unique_ptr<ImageWorkQueue> work)
    : m_fetcher(std::move(fetcher))
    , m_cacheDirectory(cacheDirectory)
    , m_limits(limits)
    , m_disk(std::make_shared<DiskCache>(cacheDirectory, limits.diskBytes))
    , m_memory(limits.memoryBytes)
    , m_work(work ? std::move(work) : std::make_unique<ThreadImageWorkQueue>()) {}

ImageLoader::~ImageLoader() {
    // The file work first: once it is gone no continuation can reach this loader. Then the
    // downloads, before the fetcher they belong to.
    m_work.reset();
    m_pending.clear();
}

ImageLoader& ImageLoader::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<ImageLoader>(
            std::make_shared<QtImageFetcher>(),
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                QStringLiteral("/images"));
        // Its network manager must not outlive the application object.
        Platform::atShutdown([] { setShared(nullptr); });
    }
    return *slot;
}

void ImageLoader::setShared(std::shared_ptr<ImageLoader> loader) {
    // The old loader is destroyed outside the slot, so whatever it runs while it ends finds
    // the slot in a consistent state.
    std::shared_ptr<ImageLoader> old = std::exchange(sharedSlot(), std::move(loader));
    old.reset();
}

QString ImageLoader::diskPath(const QUrl& url) const {
    return m_cacheDirectory + u'/' + fileName(cacheKey(url));
}

QImage ImageLoader::cachedImage(const QUrl& url) const {
    const QImage* image = m_memory.object(cacheKey(url));
    return image ? *image : QImage();
}

void ImageLoader::load(const QUrl& url, QObject* context, Done done) {
    if (!url.isValid() || url.isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        done(QImage());
        return;
    }
    const QString key = cacheKey(url);
    if (const QImage* image = m_memory.object(key)) {
        done(*image);
        return;
    }
    const auto [pending, isNew] = m_pending.try_emplace(key);
    pending->second.waiters.push_back({context, std::move(done)});
    if (isNew)
        readFromDisk(key, url);
}

void ImageLoader::readFromDisk(const QString& key, const QUrl& url) {
    m_work->post([this, disk = m_disk, key, url,
                  maxPixels = m_limits.maxDecodedPixels()]() -> std::function<void()> {
        const QString name = fileName(key);
        const QByteArray bytes = disk->read(name);
        const QImage image = bytes.isEmpty() ? QImage() : decode(bytes, maxPixels);
        if (!bytes.isEmpty() && image.isNull())
            disk->remove(name); // damaged: downloaded again below
        return [this, key, url, image] {
            if (image.isNull())
                download(key, url);
            else
                finish(key, image);
        };
    });
}

void ImageLoader::download(const QString& key, const QUrl& url) {
    const auto pending = m_pending.find(key);
    if (pending == m_pending.end())
        return;
    pending->second.call = m_fetcher->get(
        url, [this, key](const QByteArray& body) { decodeDownload(key, body); },
        [this, key](const QString& description) {
            kLog() << "图片下载失败：" << key << " " << description;
            finish(key, QImage());
        });
}

void ImageLoader::decodeDownload(const QString& key, const QByteArray& body) {
    m_work->post([this, disk = m_disk, key, body,
                  maxPixels = m_limits.maxDecodedPixels()]() -> std::function<void()> {
        const QImage image = decode(body, maxPixels);
        // Only what decodes is kept: an error page never stands in for a picture.
        if (!image.isNull())
            disk->write(fileName(key), body);
        return [this, key, image] {
            if (image.isNull())
                kLog() << "图片无法解码：" << key;
            finish(key, image);
        };
    });
}

void ImageLoader::finish(const QString& key, const QImage& image) {
    const auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), qMax<qint64>(1, image.sizeInBytes()));
    // The entry leaves the map before any waiter runs, so a waiter may load again; a download
    // that ends here, inside its own handler, is touched by nothing afterwards.
    Pending pending = std::move(it->second);
    m_pending.erase(it);
    for (const Waiter& waiter : pending.waiters)
        if (waiter.context && waiter.done)
            waiter.done(image);
}

void ImageLoader::setImage(QLabel* label, const QUrl& url, const QPixmap& placeholder) {
    label->setPixmap(placeholder);
    label->setProperty(kUrlProperty, url);
    const QPointer<QLabel> target(label);
    load(url, label, [target, url](const QImage& image) {
        if (!target || target->property(kUrlProperty).toUrl() != url || image.isNull())
            return;
        target->setPixmap(QPixmap::fromImage(image));
    });
}
