/*
 * Paints one SVG arrow turned about its own centre, either jumping to an angle or easing to it.
 * setRotation stores the target and starts m_turn from the angle currently drawn. Each animation
 * value becomes m_shownAngle and triggers a repaint, while rotation() reports the target.
 */
#include "frame/refresh/RefreshArrowView.h"

#include "frame/refresh/RefreshScrollAdapter.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QVariantAnimation>

// Outside any namespace, as Q_INIT_RESOURCE requires: the resource lives in a static
// library and would otherwise be dropped by the linker.
static void initRefreshResources() {
    Q_INIT_RESOURCE(refresh);
}

RefreshArrowView::RefreshArrowView(QWidget* parent)
    : QWidget(parent)
    , m_renderer(nullptr)
    , m_turn(new QVariantAnimation(this)) {
    // Must run before the renderer loads the path, or the resource file is not found.
    initRefreshResources();
    m_renderer = new QSvgRenderer(resourcePath(), this);
    setObjectName(QStringLiteral("arrowImage"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownAngle = value.toReal();
        update();
    });
}

RefreshArrowView::~RefreshArrowView() = default;

QString RefreshArrowView::resourcePath() {
    return QStringLiteral(":/TovoRefresh.bundle/arrow.svg");
}

QSize RefreshArrowView::sizeHint() const {
    return {15, 40};
}

void RefreshArrowView::setRotation(qreal degrees, int durationMs) {
    m_targetAngle = degrees;
    m_turn->stop();
    // Hidden, no duration, or animations switched off: the arrow jumps, since nothing would show
    // the turn.
    if (durationMs <= 0 || !RefreshScrollAdapter::animationsEnabled() || !isVisible()) {
        m_shownAngle = degrees;
        update();
        return;
    }
    m_turn->setStartValue(m_shownAngle);
    m_turn->setEndValue(degrees);
    m_turn->setDuration(durationMs);
    m_turn->start();
}

void RefreshArrowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rotating between two translations turns the arrow about its centre, which is (7.5, 20) at
    // the 15×40 size hint.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_shownAngle);
    painter.translate(-width() / 2.0, -height() / 2.0);
    m_renderer->render(&painter, QRectF(rect()));
}
