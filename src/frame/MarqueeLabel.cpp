/*
 * A one-line widget that scrolls its content sideways in an endless loop whenever the content is
 * wider than the widget. A looping animation moves m_offset from 0 up to one period, which is the
 * content width plus both buffers. paintEvent draws the content at leadingBuffer minus the offset,
 * and draws a second copy one period further right. Every setter, show and resize calls restart,
 * which resets the offset and starts the animation only when the widget is visible and scrolling.
 */
#include "frame/MarqueeLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kImageGap = 4;
}

MarqueeLabel::MarqueeLabel(QWidget* parent)
    : QWidget(parent)
    , m_textColor(0x66, 0x66, 0x66)
    , m_animation(new QVariantAnimation(this)) {
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    // A loop count of -1 repeats the pass forever. Each loop begins again at offset 0, where the
    // frame looks the same as at the end of the previous pass.
    m_animation->setLoopCount(-1);
    m_animation->setStartValue(0);
    // The movement is decoration: it only runs while the label is on screen.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_offset = value.toInt();
        update();
    });
}

MarqueeLabel::~MarqueeLabel() = default;

void MarqueeLabel::setText(const QString& text) {
    m_text = text;
    restart();
}

void MarqueeLabel::setLeadingImage(const QIcon& image, const QSize& size) {
    m_leadingImage = image;
    // A null icon clears the size, so contentWidth leaves out both the image and its gap.
    m_leadingImageSize = image.isNull() ? QSize() : size;
    restart();
}

void MarqueeLabel::setTextColor(const QColor& color) {
    m_textColor = color;
    update();
}

void MarqueeLabel::setScrollDuration(qreal seconds) {
    // Durations below 0.1 seconds are raised to 0.1, so a pass always lasts at least 100 ms.
    m_scrollDuration = qMax<qreal>(0.1, seconds);
    restart();
}

void MarqueeLabel::setLeadingBuffer(int points) {
    m_leadingBuffer = points;
    restart();
}

void MarqueeLabel::setTrailingBuffer(int points) {
    m_trailingBuffer = points;
    restart();
}

int MarqueeLabel::contentWidth() const {
    const int imageWidth =
        m_leadingImageSize.isEmpty() ? 0 : m_leadingImageSize.width() + kImageGap;
    return imageWidth + fontMetrics().horizontalAdvance(m_text);
}

bool MarqueeLabel::isScrolling() const {
    // For example, with a 20-point leading buffer and 300 points of content, a 320-point-wide
    // widget stays still, while a 319-point-wide one scrolls.
    return m_leadingBuffer + contentWidth() > width();
}

QSize MarqueeLabel::sizeHint() const {
    return {m_leadingBuffer + contentWidth() + m_trailingBuffer, fontMetrics().height() + 8};
}

void MarqueeLabel::restart() {
    m_animation->stop();
    m_offset = 0;
    if (isVisible() && isScrolling()) {
        // For example, 200 points of content with buffers of 20 each gives an end value of 240.
        m_animation->setEndValue(contentWidth() + m_trailingBuffer + m_leadingBuffer);
        // Seconds become milliseconds, so the default of 10.0 gives 10000.
        m_animation->setDuration(qRound(m_scrollDuration * 1000));
        m_animation->start();
    }
    update();
}

void MarqueeLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    restart();
}

void MarqueeLabel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    restart();
}

void MarqueeLabel::hideEvent(QHideEvent* event) {
    m_animation->stop();
    QWidget::hideEvent(event);
}

void MarqueeLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The signal fires only when the left button is released inside the widget, so dragging off
    // the label cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

void MarqueeLabel::drawContent(QPainter& painter, int x) const {
    if (!m_leadingImageSize.isEmpty()) {
        const QSize size = m_leadingImageSize;
        m_leadingImage.paint(&painter, QRect(QPoint(x, (height() - size.height()) / 2), size));
        x += size.width() + kImageGap;
    }
    painter.setPen(m_textColor);
    // The rectangle is far wider than the text, so drawText never wraps or cuts it off. Only the
    // widget's clip limits what shows.
    painter.drawText(QRect(x, 0, width() * 4 + contentWidth(), height()),
                     Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

void MarqueeLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    const int x = m_leadingBuffer - m_offset;
    drawContent(painter, x);
    // The next copy follows the trailing gap, so the line never runs empty.
    if (isScrolling())
        drawContent(painter, x + contentWidth() + m_trailingBuffer + m_leadingBuffer);
}
