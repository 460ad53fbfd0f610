#pragma once

#include "platform/Scheduler.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

// A picture on its own over the whole window, zoomable between 1.0 and 2.0 (wheel or pinch;
// a drag moves a zoomed picture). It fades in over 0.3 s; a tap fades it out over 0.3 s
// while it zooms to 2.0, after which it removes itself.
class ActivityPictureViewer final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityPictureViewer)

public:
    static constexpr qreal kMinimumZoomScale = 1.0;
    static constexpr qreal kMaximumZoomScale = 2.0;
    static constexpr int kFadeMs = 300;

    // Shows picture over window (the viewer is the window's child).
    static ActivityPictureViewer* show(const QImage& picture, QWidget* window);
    ~ActivityPictureViewer() override;

    const QImage& picture() const { return m_picture; }
    qreal zoomScale() const { return m_zoomScale; }
    // Clamped to 1.0 ... 2.0.
    void setZoomScale(qreal scale);
    // Fades out, zooming to 2.0, and removes the viewer 0.3 s later.
    void dismiss();
    bool isDismissing() const { return m_closing.isActive(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ActivityPictureViewer(const QImage& picture, QWidget* window);
    void animate(qreal toOpacity, qreal toScale);
    QRectF pictureRect() const;
    void clampOffset();

    QImage m_picture;
    qreal m_zoomScale = kMinimumZoomScale;
    QPointF m_offset;
    QPointF m_pressAt;
    QPointF m_offsetAtPress;
    bool m_dragged = false;
    QGraphicsOpacityEffect* m_opacity;
    QPointer<QVariantAnimation> m_animation;
    ScheduledTask m_closing;
};
