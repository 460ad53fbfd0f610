/*
 * Paints the camera picture and the dimmed layer over it. ScanPreviewView keeps only the newest
 * frame and converts it in paintEvent, scaling it to fill the widget. ScanDimView paints
 * translucent black and masks itself so that a rounded window is cut out. setClearWindow and
 * resizeEvent both rebuild the mask, so the hole follows changes to the window and to the widget's
 * size.
 */
#include "screens/points/ScanPreviewView.h"

#include "state/UIUtils.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

ScanPreviewView::ScanPreviewView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("previewView"));
    // Each paint fills the whole rect, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ScanPreviewView::~ScanPreviewView() = default;

void ScanPreviewView::setFrame(const CameraFrame& frame) {
    m_frame = frame;
    update();
}

void ScanPreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Painted black first, so a null or not-yet-arrived frame shows as black.
    painter.fillRect(rect(), Qt::black);
    const QImage frame = m_frame.toImage();
    if (frame.isNull())
        return;
    // Aspect fill: scale until both sides are covered, centre, let the rest fall outside.
    const QSizeF frameSize = frame.size();
    // The larger of the two ratios wins. For example, a 360x640 view and a 1280x720 frame give
    // max(0.281, 0.889) = 0.889, so the frame is shown 1138x640 at x = -389, and its sides are
    // cropped.
    const qreal scale = qMax(width() / frameSize.width(), height() / frameSize.height());
    const QSizeF shown = frameSize * scale;
    const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                        shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame);
}

ScanDimView::ScanDimView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("dimView"));
}

ScanDimView::~ScanDimView() = default;

void ScanDimView::drawClarityInView(QWidget* view, const QRectF& rect, qreal cornerRadius) {
    const QPainterPath path =
        UIUtils::clarityPath(QRectF(QPointF(0, 0), QSizeF(view->size())), rect, cornerRadius);
    // The path's fill rule is odd-even: overlapping sub-paths cancel out.
    QRegion region;
    for (const QPolygonF& polygon : path.toFillPolygons())
        region = region.xored(QRegion(polygon.toPolygon()));
    view->setMask(region);
}

void ScanDimView::setClearWindow(const QRectF& window, qreal cornerRadius) {
    m_window = window;
    m_cornerRadius = cornerRadius;
    drawClarityInView(this, m_window, m_cornerRadius);
    update();
}

void ScanDimView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // After a resize the mask is rebuilt against the new size, with the same window.
    drawClarityInView(this, m_window, m_cornerRadius);
}

void ScanDimView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Half-transparent black (alpha 128), painted only outside the masked-out window.
    painter.fillRect(rect(), QColor(0, 0, 0, 128));
}
