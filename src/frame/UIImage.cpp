#include "frame/UIImage.h"

#include <QFile>
#include <QGuiApplication>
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

QIcon UIImage::iconNamed(const QString& name, const QSize& size) {
    const QPixmap pixmap = imageNamed(name, size);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}
