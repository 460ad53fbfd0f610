/*
 * Shows an activity's picture stretched over the whole widget or, when there is none, a smaller
 * centred placeholder, and reports a left click released over it as tapped. setPicture and
 * setPlaceholder only store the image and schedule a repaint, and paintEvent picks which one to
 * draw on each paint.
 */
#include "screens/news/ActivityPictureView.h"

#include <QMouseEvent>
#include <QPainter>

ActivityPictureView::ActivityPictureView(QWidget* parent)
    : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

ActivityPictureView::~ActivityPictureView() = default;

void ActivityPictureView::setPicture(const QImage& picture) {
    m_picture = picture;
    update();
}

void ActivityPictureView::setPlaceholder(const QImage& placeholder) {
    m_placeholder = placeholder;
    update();
}

void ActivityPictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_picture.isNull()) {
        // Drawn into the full rectangle, so the picture's proportions follow the widget's and no
        // scaled copy is kept.
        painter.drawImage(QRectF(rect()), m_picture);
        return;
    }
    if (m_placeholder.isNull())
        return;
    // The placeholder keeps its proportions within six tenths of the view, so
    // it reads as a sign rather than as the picture itself.
    const QSizeF fitted = QSizeF(m_placeholder.size())
                              .scaled(QSizeF(width() * 0.6, height() * 0.6), Qt::KeepAspectRatio);
    // Example: a 100×100 placeholder in a 300×200 view is fitted into 180×120, which gives
    // 120×120, and is drawn at (90, 40).
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                        fitted);
    painter.drawImage(target, m_placeholder);
}

void ActivityPictureView::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release that is still inside the view counts, so dragging off the view
    // before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}
