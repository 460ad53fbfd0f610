#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The app's image assets by name. They are our own SVG drawings in the resources
// (":/icons/<name>.svg", or ":/images/<name>.svg"); a name may carry the ".png" of a
// bitmap asset ("main_header.png").
class UIImage {
public:
    UIImage() = delete;

    // The resource path of the drawing, or an empty text when there is none.
    static QString resourcePath(const QString& name);
    // The drawing rendered at size (its own size when size is empty), sharp on high-density
    // screens; a null pixmap for an unknown name.
    static QPixmap imageNamed(const QString& name, const QSize& size = {});
    // The drawing as an icon, drawn at size when it is first painted (not before).
    static QIcon iconNamed(const QString& name, const QSize& size = {});
};
