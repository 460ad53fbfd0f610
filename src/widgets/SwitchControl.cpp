/*
 * Draws a checkable button as a rounded track with a white knob, fixed at 51 by 31 pixels and
 * painted at half opacity when disabled.
 */
#include "widgets/SwitchControl.h"

#include "frame/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kWidth = 51;
constexpr int kHeight = 31;
constexpr qreal kDimmedOpacity = 0.5;

} // namespace

SwitchControl::SwitchControl(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
}

SwitchControl::~SwitchControl() = default;

QSize SwitchControl::sizeHint() const {
    return {kWidth, kHeight};
}

void SwitchControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(kDimmedOpacity);

    // Inset by half a pixel so the 1px border falls on pixel centres: the track spans 0.5 to 50.5
    // across and 0.5 to 30.5 down, with radius 15.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(isOn() ? Qt::NoPen : QPen(Palette::fieldBorder, 1));
    painter.setBrush(isOn() ? Palette::accent : Palette::screenBackground);
    painter.drawRoundedRect(track, radius, radius);

    const qreal inset = 2;
    const qreal knob = track.height() - 2 * inset;
    // The knob is 26 across; off it sits at x 2.5, and on at 50.5 - 2 - 26 = 22.5.
    const qreal x = isOn() ? track.right() - inset - knob : track.left() + inset;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + inset, knob, knob));
}
