/*
 * Draws a spinner of twelve spokes whose bright spoke steps round the circle, with a fading trail
 * behind it. Showing the widget starts a looping one-second animation from 0 to 12, and the widget
 * repaints only when the integer step changes; hiding it stops the animation. startAnimating and
 * stopAnimating work only by showing and hiding, and the widget lets mouse events pass through to
 * whatever lies below.
 */
#include "frame/ActivityIndicatorView.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kSpokes = 12;
}

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget* parent)
    : QWidget(parent)
    , m_color(style == Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white))
    , m_extent(style == Style::WhiteLarge ? 37 : 20)
    , m_rotation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("activityIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(m_extent, m_extent);
    // The spin is decoration only; it runs while the indicator is on screen.
    m_rotation->setStartValue(0);
    // Over one second the value runs from 0 to 12, so each spoke leads for about 83 ms; the value
    // 12 wraps to step 0.
    m_rotation->setEndValue(kSpokes);
    m_rotation->setDuration(1000);
    // A loop count of -1 repeats without end until hideEvent stops the animation.
    m_rotation->setLoopCount(-1);
    connect(m_rotation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int step = value.toInt() % kSpokes;
        // The animation reports many values per step, so repainting only on a new step keeps it to
        // about twelve paints a second.
        if (step != m_step) {
            m_step = step;
            update();
        }
    });
    // The widget starts hidden, which matches m_animating being false.
    QWidget::hide();
}

void ActivityIndicatorView::startAnimating() {
    m_animating = true;
    show();
}

void ActivityIndicatorView::stopAnimating() {
    m_animating = false;
    hide();
}

bool ActivityIndicatorView::isAnimating() const {
    return m_animating;
}

QSize ActivityIndicatorView::sizeHint() const {
    return {m_extent, m_extent};
}

void ActivityIndicatorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_rotation->start();
}

void ActivityIndicatorView::hideEvent(QHideEvent* event) {
    m_rotation->stop();
    QWidget::hideEvent(event);
}

void ActivityIndicatorView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = m_extent / 2.0;
    const qreal inner = outer * 0.45;
    // The pen is a tenth of the extent but never under 2 px: 2 px for the 20 px styles and 3.7 px
    // for the 37 px style.
    QPen pen(m_color, qMax(2.0, m_extent / 10.0), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is brightest; the trail fades behind it.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor color = m_color;
        // Age 0 is fully opaque and age 11 gets 1 − 0.75·11/12 ≈ 0.31 alpha, so even the oldest
        // spoke stays faintly visible.
        color.setAlphaF(1.0 - 0.75 * age / kSpokes);
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / kSpokes);
        // Each spoke runs from 45% of the radius to 1.5 px short of the edge.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + 1.5));
        painter.restore();
    }
}
