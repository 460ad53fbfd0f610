/*
 * Loads a named drawing at a size as an icon, turned smoothly by degrees unless that is zero or
 * the image is null.
 */
#include "widgets/TurnedIcon.h"

#include "frame/UIImage.h"

#include <QPixmap>
#include <QTransform>

QIcon turnedIcon(const QString& name, const QSize& size, qreal degrees) {
    const QPixmap image = UIImage::imageNamed(name, size);
    if (degrees == 0 || image.isNull())
        return QIcon(image);
    return QIcon(image.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation));
}
