#include "frame/UIImage.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

// The drawings are compiled into static libraries, whose resources register only when
// something refers to them. (Q_INIT_RESOURCE cannot stand in a namespace.)
static void registerResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(app);
        Q_INIT_RESOURCE(core);
        return true;
    }();
    Q_UNUSED(registered);
}

QString UIImage::resourcePath(const QString& name) {
    registerResources();
    QString base = name;
    if (base.endsWith(QLatin1String(".png")))
        base.chop(4);
    for (const char* folder : {":/icons/", ":/images/"}) {
        const QString path = QLatin1String(folder) + base + QLatin1String(".svg");
        if (QFile::exists(path))
            return path;
    }
    return {};
}

QPixmap UIImage::imageNamed(const QString& name, const QSize& size) {
    const QString path = resourcePath(name);
    if (path.isEmpty())
        return {};
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QString key = QStringLiteral("UIImage:%1:%2x%3@%4")
                            .arg(path)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    QSvgRenderer renderer(path);
    const QSize logical = size.isEmpty() ? renderer.defaultSize() : size;
    pixmap = QPixmap(logical * ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

namespace {

// Draws an icon only when it is first painted: the icons of a screen that is built but not
// yet seen (the main screen under the login, at first start) cost nothing at start-up.
class DrawingIconEngine final : public QIconEngine {
public:
    DrawingIconEngine(QString name, QSize size)
        : m_name(std::move(name))
        , m_size(size) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap drawn = scaledPixmap(rect.size(), mode, state, ratio);
        painter->drawPixmap(rect, drawn);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal) override {
        // Drawn at the size the icon was asked for: crisp at that size, and one drawing per
        // icon however often it is painted.
        QPixmap drawn = UIImage::imageNamed(m_name, m_size.isEmpty() ? size : m_size);
        if (mode == QIcon::Disabled && !drawn.isNull()) {
            QPixmap faded(drawn.size());
            faded.setDevicePixelRatio(drawn.devicePixelRatio());
            faded.fill(Qt::transparent);
            QPainter painter(&faded);
            painter.setOpacity(0.4);
            painter.drawPixmap(0, 0, drawn);
            return faded;
        }
        return drawn;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return m_size.isEmpty() ? size : m_size.scaled(size, Qt::KeepAspectRatio);
    }

    QIconEngine* clone() const override { return new DrawingIconEngine(m_name, m_size); }
    QString key() const override { return QStringLiteral("kovira-drawing"); }
    bool isNull() override { return UIImage::resourcePath(m_name).isEmpty(); }

private:
    QString m_name;
    QSize m_size;
};

} // namespace

QIcon UIImage::iconNamed(const QString& name, const QSize& size) {
    if (resourcePath(name).isEmpty())
        return {};
    return QIcon(new DrawingIconEngine(name, size));
}
