/*
 * Wraps a Fusion base in QProxyStyle and replaces its scroll bar. pixelMetric and styleHint set
 * the bar's size, overlap and behaviour. subControlRect lays out a bar with no arrow buttons: a
 * groove, a handle, and page areas on either side of it. drawComplexControl takes the handle
 * rectangle from subControlRect, so what is painted and where clicks land always agree. Any other
 * control, and any option that is not a slider, goes to Fusion unchanged.
 */
#include "frame/PhoneStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace {

// The shortest handle in pixels, used both as the slider minimum metric and as the lower bound of
// the handle length in subControlRect.
constexpr int kMinimumHandle = 30;

} // namespace

// QProxyStyle takes ownership of the Fusion style made here and passes it every request this class
// does not answer.
PhoneStyle::PhoneStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int PhoneStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                            const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent:
        return kIndicatorWidth;
    case PM_ScrollBarSliderMin:
        return kMinimumHandle;
    // An overlap equal to the bar's width puts the indicator over the content rather than beside
    // it.
    case PM_ScrollView_ScrollBarOverlap:
        return kIndicatorWidth;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int PhoneStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    // 0 turns off Qt's transient, auto-hiding bars, so the bar keeps the extent given above.
    if (hint == SH_ScrollBar_Transient)
        return 0;
    if (hint == SH_ScrollBar_ContextMenu)
        return 0;
    // A phone's small bullet: the desktop's black circle is drawn full-width by the Chinese
    // typeface.
    if (hint == SH_LineEdit_PasswordCharacter)
        return 0x2022;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect PhoneStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                 SubControl subControl, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Any other control, or a scroll bar whose option is not a slider, keeps Fusion's layout.
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    // No arrow buttons: the groove is the whole bar and the handle moves along it.
    const QRect whole = bar->rect;
    const bool vertical = bar->orientation == Qt::Vertical;
    const int length = vertical ? whole.height() : whole.width();
    // The handle is to the bar as a page is to the whole. With length 300, range 900 and pageStep
    // 100, 300*100/1000 = 30. With range 200, 300*100/300 = 100. The result is bounded to
    // 30..length, and qint64 keeps length*pageStep from overflowing. With no range the handle
    // fills the bar.
    const int range = bar->maximum - bar->minimum;
    const int handle =
        range <= 0 ? length
                   : qBound(kMinimumHandle,
                            int(qint64(length) * bar->pageStep / (range + bar->pageStep)), length);
    // Maps sliderPosition onto 0..length-handle, reversed when upsideDown. With min 0, max 200,
    // position 100 and 200 free pixels, the offset is 100.
    const int position = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                 length - handle, bar->upsideDown);
    const QRect handleRect = vertical
                                 ? QRect(whole.x(), whole.y() + position, whole.width(), handle)
                                 : QRect(whole.x() + position, whole.y(), handle, whole.height());
    switch (subControl) {
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
        // Empty arrow rectangles leave no hit area for line steps.
        return {};
    case SC_ScrollBarGroove:
        return whole;
    case SC_ScrollBarSlider:
        return handleRect;
    // QRect's right and bottom are inclusive, hence the -1 and +1 here and below: the page areas
    // end just before the handle and begin just after it, so a click never hits both.
    case SC_ScrollBarSubPage:
        return vertical ? QRect(whole.topLeft(), QPoint(whole.right(), handleRect.top() - 1))
                        : QRect(whole.topLeft(), QPoint(handleRect.left() - 1, whole.bottom()));
    case SC_ScrollBarAddPage:
        return vertical ? QRect(QPoint(whole.left(), handleRect.bottom() + 1), whole.bottomRight())
                        : QRect(QPoint(handleRect.right() + 1, whole.top()), whole.bottomRight());
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void PhoneStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // When there is nothing to scroll, nothing is drawn, not even the groove.
    if (bar->maximum <= bar->minimum)
        return;
    // A dark, half-transparent bar on a clear groove, inset from the edge.
    const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
    // A 1.5-pixel inset on each side turns the 6-pixel bar into a 3-pixel pill, since the radius
    // is half its shorter side.
    const QRectF drawn = QRectF(handle).adjusted(1.5, 1.5, -1.5, -1.5);
    // Save and restore keep the antialiasing, pen and brush set here from reaching the caller's
    // painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // A sunken (pressed) handle is drawn darker, alpha 110 against 70.
    painter->setBrush(QColor(0, 0, 0, bar->state & State_Sunken ? 110 : 70));
    const qreal radius = qMin(drawn.width(), drawn.height()) / 2;
    painter->drawRoundedRect(drawn, radius, radius);
    painter->restore();
}
