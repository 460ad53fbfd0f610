#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QStringList>

// The pictures the service links to (products, the advert, activities), drawn by the service
// itself and served as PNG under /images/<name>.png. Nothing is downloaded or shipped as a
// binary file; each picture is a few painter strokes, drawn on first request and kept.
// Shared by the service's workers.
class PictureLibrary final {
public:
    static QStringList names();
    static bool contains(const QString& name);
    // The path under which the service serves a picture ("/images/<name>.png").
    static QString pathOf(const QString& name);

    static QImage draw(const QString& name);
    // PNG bytes of the picture; empty for an unknown name.
    QByteArray png(const QString& name);

private:
    QMutex m_mutex;
    QHash<QString, QByteArray> m_cache;
};
