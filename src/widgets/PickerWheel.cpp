/*
 * Draws a column of text rows whose turn is m_offset, counted in pixels from row 0 sitting in the
 * middle. Mouse and touch go through press/move/release, which settle on a row and call choose().
 * The mouse wheel and keys call choose() directly. choose() clamps the row, stores it, reports it
 * when it changed and calls glideTo(), which animates m_offset toward row × kRowHeight. The
 * selection never waits for that animation. paintEvent draws only the rows near the visible area,
 * shrinking and fading them with their distance from the middle.
 */
#include "widgets/PickerWheel.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace {
const QColor& kChosenTextColor = Palette::text;
const QColor& kOtherTextColor = Palette::secondaryText;
constexpr int kLargestFontPx = 20;
constexpr int kSmallestFontPx = 12;
constexpr int kSidePadding = 4;
// Beyond either end a drag moves the wheel only this much of the finger's way.
constexpr qreal kRubberBand = 0.35;
// A flick carries on as far as this many milliseconds at its speed would take it.
constexpr qreal kFlickMs = 220;
// A finger that rested this long before lifting does not flick.
constexpr quint64 kRestMs = 80;

// The largest type, from kLargestFontPx down to kSmallestFontPx, in which text fits width
// on one line; 0 when even the smallest does not fit (then it takes two lines).
int fittingPixelSize(QFont font, const QString& text, qreal width) {
    // Tries each whole pixel size from the largest down and stops at the first that fits. For
    // example, a title too wide at 20 px but narrow enough at 17 px gets 17.
    for (int px = kLargestFontPx; px >= kSmallestFontPx; --px) {
        font.setPixelSize(px);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            return px;
    }
    // A 0 tells paintEvent to draw the title wrapped at the smallest size.
    return 0;
}
} // namespace

PickerWheel::PickerWheel(QWidget* parent)
    : QWidget(parent)
    , m_glide(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_glide->setDuration(kGlideMs);
    m_glide->setEasingCurve(QEasingCurve::OutCubic);
    // Only the shown offset follows the animation; m_selected is already final when a glide
    // starts.
    connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& offset) {
        m_offset = offset.toReal();
        update();
    });
}

PickerWheel::~PickerWheel() = default;

QSize PickerWheel::sizeHint() const {
    return {120, Metrics::pickerHeight};
}

QSize PickerWheel::minimumSizeHint() const {
    return {40, kRowHeight * 3};
}

void PickerWheel::setTitles(const QStringList& titles) {
    m_titles = titles;
    // A new row list ends any gesture in progress, so a later release cannot choose from the old
    // rows.
    m_pressed = m_dragging = false;
    if (m_titles.isEmpty())
        m_selected = -1;
    else if (m_selected < 0 || m_selected >= count())
        m_selected = 0;
    // m_selected is -1 for an empty list, so qMax sends the offset back to row 0. This happens
    // without animation.
    glideTo(qMax(0, m_selected), false);
}

QString PickerWheel::selectedTitle() const {
    // m_selected is either -1 or an index into m_titles, as setTitles and the clamping in
    // selectRow and choose keep it.
    return m_selected >= 0 ? m_titles.at(m_selected) : QString();
}

int PickerWheel::clampedRow(int row) const {
    // qMax keeps the upper bound at 0 or more for an empty list. With 5 rows, row 7 becomes 4 and
    // row -2 becomes 0.
    return qBound(0, row, qMax(0, count() - 1));
}

qreal PickerWheel::maxOffset() const {
    // This is the offset that centres the last row. For example, 10 rows give 9 row heights.
    return qMax(0, count() - 1) * qreal(kRowHeight);
}

bool PickerWheel::isGliding() const {
    return m_glide->state() == QAbstractAnimation::Running;
}

void PickerWheel::selectRow(int row, bool animated) {
    if (m_titles.isEmpty())
        return;
    m_selected = clampedRow(row);
    // Programmatic choices do not report; only choose() calls m_rowSelected.
    glideTo(m_selected, animated);
}

void PickerWheel::turnToRow(int row) {
    if (!m_titles.isEmpty())
        choose(row);
}

void PickerWheel::choose(int row) {
    row = clampedRow(row);
    const bool changed = row != m_selected;
    m_selected = row;
    glideTo(row, true);
    // The handler runs only when the row changed. A tap on the chosen row, or a flick that ends
    // back on it, glides but stays silent.
    if (changed && m_rowSelected)
        m_rowSelected(row);
}

void PickerWheel::glideTo(int row, bool animated) {
    m_glide->stop();
    const qreal target = row * qreal(kRowHeight);
    // The offset jumps straight to the target when the move is not animated, when the wheel is
    // hidden, or when it is already there. Both sides get +1 because qFuzzyCompare fails against
    // 0, which would matter when comparing offset 0 with target 0.
    if (!animated || !isVisible() || qFuzzyCompare(m_offset + 1, target + 1)) {
        m_offset = target;
        update();
        return;
    }
    // The glide starts from the current offset, so it carries on smoothly from a drag's end or an
    // interrupted glide.
    m_glide->setStartValue(m_offset);
    m_glide->setEndValue(target);
    m_glide->start();
}

int PickerWheel::rowAt(qreal y) const {
    if (m_titles.isEmpty())
        return -1;
    // The distance of y from the middle, plus the offset, gives the position measured from row 0's
    // centre, and rounding picks the nearest row. For example, with height 220, 44 px rows, offset
    // 88 and y 154: 154 - 110 + 88 = 132, which is row 3.
    const qreal fromRowZero = y - height() / 2.0 + m_offset;
    const int row = int(std::floor(fromRowZero / kRowHeight + 0.5));
    return row >= 0 && row < count() ? row : -1;
}

void PickerWheel::press(QPointF position, quint64 timestamp) {
    // Stopping the glide holds the wheel where the finger caught it. m_pressOffset is that
    // position, and the drag is measured from it.
    m_glide->stop();
    m_pressed = true;
    m_dragging = false;
    m_pressPosition = position;
    m_pressOffset = m_offset;
    m_lastY = position.y();
    m_lastTimestamp = timestamp;
    m_velocity = 0;
}

void PickerWheel::move(QPointF position, quint64 timestamp) {
    if (!m_pressed || m_titles.isEmpty())
        return;
    const qreal dy = position.y() - m_pressPosition.y();
    // Until the finger has moved the start-drag distance, the press may still be a tap, so the
    // wheel does not move.
    if (!m_dragging && std::abs(dy) < QApplication::startDragDistance())
        return;
    m_dragging = true;
    // A finger moving down (dy > 0) brings earlier rows to the middle, so the offset decreases.
    qreal offset = m_pressOffset - dy;
    // Past either end only kRubberBand of the overshoot shows. For example, dragging 100 px before
    // row 0 gives offset -35.
    if (offset < 0)
        offset *= kRubberBand;
    else if (offset > maxOffset())
        offset = maxOffset() + (offset - maxOffset()) * kRubberBand;
    m_offset = offset;
    // Speed from the last two positions; events without times (synthesised) carry none.
    if (timestamp > m_lastTimestamp)
        m_velocity = -(position.y() - m_lastY) / qreal(timestamp - m_lastTimestamp);
    m_lastY = position.y();
    m_lastTimestamp = timestamp;
    update();
}

void PickerWheel::release(QPointF position, quint64 timestamp) {
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_titles.isEmpty())
        return;
    // A press that never became a drag is a tap. It chooses the row under the finger, and a tap
    // where no row is drawn (-1) does nothing.
    if (!m_dragging) {
        const int row = rowAt(position.y());
        if (row >= 0)
            choose(row);
        return;
    }
    m_dragging = false;
    // A finger that rested longer than kRestMs since its last move stops where it is, without a
    // flick.
    const qreal velocity = timestamp - m_lastTimestamp > kRestMs ? 0 : m_velocity;
    const qreal projected = m_offset + velocity * kFlickMs;
    // The projected offset is rounded to the nearest row, and choose() clamps it. For example,
    // offset 100 at 0.5 px/ms with 44 px rows gives 100 + 110 = 210, then 210 / 44 = 4.77, which
    // rounds to row 5. A flick past either end stops at the end row.
    choose(int(std::floor(projected / kRowHeight + 0.5)));
}

void PickerWheel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    press(event->position(), event->timestamp());
}

void PickerWheel::mouseMoveEvent(QMouseEvent* event) {
    // A move uses buttons(), the buttons held down. Press and release use button(), the one that
    // changed.
    if (event->buttons() & Qt::LeftButton)
        move(event->position(), event->timestamp());
}

void PickerWheel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        release(event->position(), event->timestamp());
}

bool PickerWheel::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        // A touch event without points is left to QWidget::event.
        if (touch->points().isEmpty())
            break;
        // From the screen position: a touch event carries it whichever way it was delivered.
        const QPointF position = mapFromGlobal(touch->points().constFirst().globalPosition());
        if (event->type() == QEvent::TouchBegin)
            press(position, touch->timestamp());
        else if (event->type() == QEvent::TouchUpdate)
            move(position, touch->timestamp());
        else
            release(position, touch->timestamp());
        // Accepting TouchBegin keeps Qt sending this touch's updates and end to the wheel.
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        // A cancelled gesture chooses nothing. The wheel glides back to its chosen row without
        // reporting.
        if (m_pressed) {
            m_pressed = m_dragging = false;
            glideTo(qMax(0, m_selected), true);
        }
        event->accept();
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void PickerWheel::wheelEvent(QWheelEvent* event) {
    if (m_titles.isEmpty())
        return QWidget::wheelEvent(event);
    // Each notch is 120 in angleDelta, and finer deltas add up in m_wheelRemainder. For example,
    // three deltas of 40 make one notch and leave 0. Division truncates toward zero, so both
    // directions behave alike.
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / 120;
    if (notches != 0) {
        m_wheelRemainder -= notches * 120;
        // Scrolling up (a positive delta) brings earlier rows to the middle.
        choose(m_selected - notches);
    }
    event->accept();
}

void PickerWheel::keyPressEvent(QKeyEvent* event) {
    if (m_titles.isEmpty())
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
        return choose(m_selected - 1);
    case Qt::Key_Down:
        return choose(m_selected + 1);
    case Qt::Key_PageUp:
        // kVisibleRows / 2 is 2, so a page key moves two rows; choose() clamps at the ends.
        return choose(m_selected - kVisibleRows / 2);
    case Qt::Key_PageDown:
        return choose(m_selected + kVisibleRows / 2);
    case Qt::Key_Home:
        return choose(0);
    case Qt::Key_End:
        return choose(count() - 1);
    default:
        return QWidget::keyPressEvent(event);
    }
}

void PickerWheel::paintEvent(QPaintEvent*) {
    if (m_titles.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal middle = height() / 2.0;
    const qreal textWidth = width() - 2 * kSidePadding;
    // Only the rows from one above the top edge to one below the bottom edge are drawn, clamped to
    // the rows that exist.
    const int first = qMax(0, int(std::floor((m_offset - middle) / kRowHeight)) - 1);
    const int last = qMin(count() - 1, int(std::ceil((m_offset + middle) / kRowHeight)) + 1);
    for (int row = first; row <= last; ++row) {
        const qreal centre = middle + row * kRowHeight - m_offset;
        // Rows further from the middle turn away: smaller and fainter, as on a drum.
        const qreal away = qMin<qreal>(1, std::abs(centre - middle) / middle);
        // During a drag, the chosen colour goes to whatever row is within half a row of the
        // middle, not necessarily m_selected.
        const bool inMiddle = std::abs(centre - middle) < kRowHeight / 2.0;
        const QString& title = m_titles.at(row);
        QFont font = this->font();
        const int fitting = fittingPixelSize(font, title, textWidth);
        const qreal scale = 1.0 - 0.18 * away;
        int flags = Qt::AlignCenter;
        if (fitting > 0) {
            // The size shrinks with distance but not below kSmallestFontPx - 2. For example, a
            // fitting size of 20 at away 1 gives lround(16.4) = 16.
            font.setPixelSize(qMax(kSmallestFontPx - 2, int(std::lround(fitting * scale))));
        } else {
            // A title too long for one line even at the smallest size is wrapped at that size,
            // however far it is from the middle.
            font.setPixelSize(kSmallestFontPx);
            flags |= Qt::TextWordWrap;
        }
        painter.setFont(font);
        QColor color = inMiddle ? kChosenTextColor : kOtherTextColor;
        color.setAlphaF(float(1.0 - 0.65 * away));
        painter.setPen(color);
        const QRectF rect(kSidePadding, centre - kRowHeight / 2.0, textWidth, kRowHeight);
        painter.drawText(rect, flags, title);
    }
}
