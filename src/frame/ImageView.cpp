/*
 * A QLabel that paints a placeholder icon itself while it has no pixmap and no text.
 * placeholderRect decides where the icon goes, and both paintEvent and shownPixmap use it. The
 * size hints report the placeholder size, so layouts reserve room for the picture before it
 * arrives.
 */
#include "frame/ImageView.h"

#include <QPainter>
#include <QStyle>

ImageView::ImageView(QWidget* parent)
    : QLabel(parent) {}

ImageView::~ImageView() = default;

void ImageView::setPlaceholder(const QIcon& placeholder, const QSize& size) {
    m_placeholder = placeholder;
    m_placeholderSize = size;
    updateGeometry();
    update();
}

QRect ImageView::placeholderRect() const {
    const QRect contents = contentsRect();
    // With scaled contents, or no placeholder size set, the icon fills the whole contents
    // rectangle.
    if (hasScaledContents() || m_placeholderSize.isEmpty())
        return contents;
    // Otherwise the placeholder size is clipped to the contents and placed by the label's own
    // alignment and layout direction.
    return QStyle::alignedRect(layoutDirection(), alignment(),
                               m_placeholderSize.boundedTo(contents.size()), contents);
}

QPixmap ImageView::shownPixmap() const {
    if (!pixmap().isNull() || m_placeholder.isNull())
        return pixmap();
    const QSize size = placeholderRect().size();
    // Before layout the contents rectangle can be empty, so the pixmap is rendered at the
    // requested placeholder size instead.
    return m_placeholder.pixmap(size.isEmpty() ? m_placeholderSize : size);
}

QSize ImageView::sizeHint() const {
    if (pixmap().isNull() && !m_placeholder.isNull() && !m_placeholderSize.isEmpty()) {
        const QMargins margins = contentsMargins();
        return m_placeholderSize.grownBy(margins);
    }
    return QLabel::sizeHint();
}

QSize ImageView::minimumSizeHint() const {
    if (pixmap().isNull() && !m_placeholder.isNull() && !hasScaledContents())
        return sizeHint();
    return QLabel::minimumSizeHint();
}

void ImageView::paintEvent(QPaintEvent* event) {
    if (!pixmap().isNull() || m_placeholder.isNull() || !text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    // Only the frame is drawn here; QLabel's painting is skipped, so nothing is drawn beneath the
    // placeholder.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_placeholder.paint(&painter, placeholderRect(), Qt::AlignCenter);
}
