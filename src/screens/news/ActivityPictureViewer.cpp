/*
 * Shows one picture over the whole window on a black fill. It fades in when shown, and on dismiss
 * it fades out while zooming to the maximum, then deletes itself. Zoom and pan live in m_zoomScale
 * and m_offset; setZoomScale, the animation and drags all pass through clampOffset before
 * repainting, and pictureRect turns that state into the drawn rectangle. A left click that did not
 * move past the slop dismisses the viewer, and an event filter on the parent window keeps it
 * covering the window.
 */
#include "screens/news/ActivityPictureViewer.h"

#include <QGestureEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {

// Further than this, a press and release is a drag and not a tap.
constexpr qreal kTapSlop = 8;

} // namespace

ActivityPictureViewer* ActivityPictureViewer::show(const QImage& picture, QWidget* window) {
    auto* viewer = new ActivityPictureViewer(picture, window);
    // Qualified because the static show declared here hides QWidget::show.
    viewer->QWidget::show();
    viewer->raise();
    // Opacity goes from 0 to 1, while the scale starts and ends at 1.0, so the zoom is left alone.
    viewer->animate(1.0, kMinimumZoomScale);
    return viewer;
}

ActivityPictureViewer::ActivityPictureViewer(const QImage& picture, QWidget* window)
    : QWidget(window)
    , m_picture(picture)
    , m_opacity(new QGraphicsOpacityEffect(this)) {
    setObjectName(QStringLiteral("pictureViewer"));
    // paintEvent covers every pixel with black, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(window->rect());
    window->installEventFilter(this);
    grabGesture(Qt::PinchGesture);
    m_opacity->setOpacity(0.0);
    setGraphicsEffect(m_opacity);
}

ActivityPictureViewer::~ActivityPictureViewer() = default;

void ActivityPictureViewer::animate(qreal toOpacity, qreal toScale) {
    // Decoration only: the viewer's state changes at once or through the scheduler.
    delete m_animation.data();
    auto* animation = new QVariantAnimation(this);
    const qreal fromOpacity = m_opacity->opacity();
    const qreal fromScale = m_zoomScale;
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(kFadeMs);
    // The from-values are captured now, so each frame interpolates from where the viewer was when
    // animate was called, as t runs from 0 to 1 over kFadeMs.
    connect(animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const qreal t = value.toReal();
        m_opacity->setOpacity(fromOpacity + (toOpacity - fromOpacity) * t);
        if (!qFuzzyCompare(fromScale, toScale)) {
            m_zoomScale = fromScale + (toScale - fromScale) * t;
            clampOffset();
        }
        update();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ActivityPictureViewer::setZoomScale(qreal scale) {
    m_zoomScale = qBound(kMinimumZoomScale, scale, kMaximumZoomScale);
    clampOffset();
    update();
}

void ActivityPictureViewer::dismiss() {
    if (m_closing.isActive())
        return;
    animate(0.0, kMaximumZoomScale);
    // A second dismiss while this one is pending returns at the check above, so the deletion is
    // scheduled once.
    m_closing.startOnce(kFadeMs, [this] {
        hide();
        deleteLater();
    });
}

QRectF ActivityPictureViewer::pictureRect() const {
    if (m_picture.isNull() || m_picture.width() <= 0 || m_picture.height() <= 0)
        return {};
    // Fit-inside size times zoom: an 800×800 picture in a 400×800 viewer fits as 400×400, and as
    // 800×800 at zoom 2.
    const QSizeF fitted =
        QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * m_zoomScale;
    const QPointF centre = QRectF(rect()).center() + m_offset;
    return {centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted};
}

void ActivityPictureViewer::clampOffset() {
    // A picture no larger than the window stays centred; a larger one cannot be moved past
    // its edges.
    const QSizeF fitted =
        QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * m_zoomScale;
    // Half the overflow on each axis. With that 800×800 picture in 400×800, spareX is 200 and
    // spareY is 0, so the picture can only pan sideways.
    const qreal spareX = qMax(0.0, (fitted.width() - width()) / 2);
    const qreal spareY = qMax(0.0, (fitted.height() - height()) / 2);
    m_offset.setX(qBound(-spareX, m_offset.x(), spareX));
    m_offset.setY(qBound(-spareY, m_offset.y(), spareY));
}

void ActivityPictureViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target = pictureRect();
    if (!target.isEmpty())
        painter.drawImage(target, m_picture);
}

bool ActivityPictureViewer::event(QEvent* event) {
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            // The pinch's scale factor is multiplied into the current zoom, and setZoomScale then
            // clamps the result.
            setZoomScale(m_zoomScale * pinch->scaleFactor());
            gestures->accept(pinch);
            return true;
        }
    }
    return QWidget::event(event);
}

void ActivityPictureViewer::wheelEvent(QWheelEvent* event) {
    if (m_closing.isActive())
        return;
    // One wheel notch is 120 units and adds 0.1, so ten notches take the zoom from 1.0 to 2.0; the
    // wheel is ignored while dismissing.
    const qreal steps = event->angleDelta().y() / 120.0;
    setZoomScale(m_zoomScale + steps * 0.1);
    event->accept();
}

void ActivityPictureViewer::mousePressEvent(QMouseEvent* event) {
    m_pressAt = event->position();
    m_offsetAtPress = m_offset;
    m_dragged = false;
    event->accept();
}

void ActivityPictureViewer::mouseMoveEvent(QMouseEvent* event) {
    const QPointF moved = event->position() - m_pressAt;
    // Moves shorter than kTapSlop in Manhattan distance keep the press a tap. Once past it, the
    // gesture stays a drag until the next press.
    if (!m_dragged && moved.manhattanLength() < kTapSlop)
        return;
    m_dragged = true;
    // The offset is taken relative to its value at the press, so the picture follows the pointer
    // exactly.
    m_offset = m_offsetAtPress + moved;
    clampOffset();
    update();
}

void ActivityPictureViewer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !m_dragged)
        dismiss();
    event->accept();
}

bool ActivityPictureViewer::eventFilter(QObject* watched, QEvent* event) {
    // Only the parent's resizes are acted on; every event is still passed on.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
