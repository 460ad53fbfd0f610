#include "frame/ImageLoader.h"

#include "platform/Platform.h"

#include "frame/ImageFetcher.h"
#include "frame/QtImageFetcher.h"
#include "platform/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const char* const kUrlProperty = "kovira_imageUrl";

std::shared_ptr<ImageLoader>& sharedSlot() {
    static std::shared_ptr<ImageLoader> loader;
    return loader;
}

} // namespace

ImageLoader::ImageLoader(std::shared_ptr<ImageFetcher> fetcher, const QString& cacheDirectory)
    : m_fetcher(std::move(fetcher))
    , m_cacheDirectory(cacheDirectory)
    , m_memory(32 * 1024) // kilobytes
{}

ImageLoader::~ImageLoader() = default;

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
    sharedSlot() = std::move(loader);
}

QString ImageLoader::diskPath(const QString& key) const {
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5);
    return m_cacheDirectory + u'/' + QString::fromLatin1(digest.toHex());
}

QImage ImageLoader::cachedImage(const QUrl& url) {
    const QString key = url.toString(QUrl::FullyEncoded);
    if (const QImage* image = m_memory.object(key))
        return *image;
    QImage image(diskPath(key));
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

void ImageLoader::load(const QUrl& url, QObject* context, Done done) {
    if (!url.isValid() || url.isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        done(QImage());
        return;
    }
    const QImage cached = cachedImage(url);
    if (!cached.isNull()) {
        done(cached);
        return;
    }
    const QString key = url.toString(QUrl::FullyEncoded);
    Pending& pending = m_pending[key];
    pending.waiters.push_back({context, std::move(done)});
    if (pending.call)
        return;
    pending.call = m_fetcher->get(
        url,
        [this, key](const QByteArray& body) {
            const QImage image = QImage::fromData(body);
            if (image.isNull()) {
                kLog() << "图片无法解码：" << key;
            } else {
                m_memory.insert(key, new QImage(image),
                                qMax<qsizetype>(1, image.sizeInBytes() / 1024));
                QDir().mkpath(m_cacheDirectory);
                QSaveFile file(diskPath(key));
                if (file.open(QIODevice::WriteOnly)) {
                    file.write(body);
                    file.commit();
                }
            }
            finish(key, image);
        },
        [this, key](const QString& description) {
            kLog() << "图片下载失败：" << key << " " << description;
            finish(key, QImage());
        });
}

void ImageLoader::finish(const QString& key, const QImage& image) {
    const auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    // The entry leaves the map before any waiter runs, so a waiter may load again; the call
    // ends here, inside its own handler, which touches nothing of it afterwards.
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
