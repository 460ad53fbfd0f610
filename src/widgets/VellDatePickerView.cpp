/*
 * A bottom panel holding two buttons above a DateWheelPicker, moved by a QVariantAnimation whose
 * value is the panel's top edge. The animation only draws the movement. The final place and
 * visibility come from m_slideEnd, a scheduled task that runs kSlideMs later, so tests that drive
 * the scheduler see the end state without running the animation. An event filter on the host view
 * keeps the panel full width and at the bottom when the view is resized. doneAction formats the
 * picker's date for the delegate and then reuses cancelDatePicker to close the panel.
 */
#include "widgets/VellDatePickerView.h"

#include "frame/Palette.h"
#include "state/UIUtils.h"
#include "widgets/DateWheelPicker.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QColor kButtonTitle(19, 118, 255);
const QColor kPanel = QColor::fromRgbF(0.95f, 0.95f, 0.95f, 0.95f);
constexpr int kButtonFontPx = 18;

// Both buttons are white and kButtonHeight high, with the separator colour while pressed; bold is
// used only for the done button.
QPushButton* panelButton(const QString& objectName, const QString& title, bool bold,
                         QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(VellDatePickerView::kButtonHeight);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: %1; border: none; "
                       "font-size: %2px; font-weight: %3; }"
                       "QPushButton:pressed { background: %4; }")
            .arg(Palette::css(kButtonTitle))
            .arg(kButtonFontPx)
            .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal"))
            .arg(Palette::css(Palette::separator)));
    return button;
}

} // namespace

VellDatePickerView::VellDatePickerView(QWidget* parent)
    : QWidget(parent)
    , m_cancelButton(
          panelButton(QStringLiteral("cancelButton"), QStringLiteral("取消"), false, this))
    , m_doneButton(panelButton(QStringLiteral("doneButton"), QStringLiteral("确定"), true, this))
    , m_datePicker(new DateWheelPicker(this))
    , m_slide(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("datePickerView"));
    // Without auto-fill, the translucent grey window colour set below would not be painted behind
    // the picker.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kPanel);
    setPalette(palette);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    // The negative offset casts the shadow up and to the left, onto the view above the panel.
    shadow->setOffset(-5, -5);
    shadow->setBlurRadius(10);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.7f));
    setGraphicsEffect(shadow);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // An equal stretch of 1 splits the row's width evenly between the two buttons.
    buttons->addWidget(m_cancelButton, 1);
    buttons->addWidget(m_doneButton, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    // The picker takes all of the panel's height left below the button row.
    layout->addWidget(m_datePicker, 1);

    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& top) { move(0, top.toInt()); });
    connect(m_cancelButton, &QPushButton::clicked, this, &VellDatePickerView::cancelDatePicker);
    connect(m_doneButton, &QPushButton::clicked, this, &VellDatePickerView::doneAction);
    // The panel stays hidden until the first showInView.
    hide();
}

VellDatePickerView::~VellDatePickerView() = default;

void VellDatePickerView::setMinimumDate(std::optional<QDate> date) {
    m_datePicker->setMinimumDate(date);
}

void VellDatePickerView::setMaximumDate(std::optional<QDate> date) {
    m_datePicker->setMaximumDate(date);
}

// The top that lines the panel's bottom up with the view's bottom: a 600-high view and a
// pickerHeight of 216 give 384. With no view it is 0.
int VellDatePickerView::shownTop() const {
    return m_view ? m_view->height() - Metrics::pickerHeight : 0;
}

// With its top at the view's height, the panel sits wholly below the visible area.
int VellDatePickerView::hiddenTop() const {
    return m_view ? m_view->height() : 0;
}

void VellDatePickerView::showInView(QWidget* view) {
    if (!view)
        return;
    if (parentWidget() != view)
        setParent(view);
    // The filter moves from the old view to the new one, so only the current view's resizes
    // reposition the panel.
    if (m_view != view) {
        if (m_view)
            m_view->removeEventFilter(this);
        m_view = view;
        view->installEventFilter(this);
    }
    // This is set before the slide starts, so isShowing is already true while the panel is still
    // rising.
    m_showing = true;
    // From just below the view's bottom edge, unless it is on its way down already.
    if (!isVisible())
        setGeometry(0, hiddenTop(), view->width(), Metrics::pickerHeight);
    else
        resize(view->width(), Metrics::pickerHeight);
    show();
    raise();
    // slideTo starts from the current y, so reversing a panel that is on its way down continues
    // from where it is.
    slideTo(shownTop());
    // Where the panel ends up follows the scheduler, as for the slide down; the slide itself
    // is only drawn. This also drops a pending hide of a panel that was on its way down.
    m_slideEnd.startOnce(kSlideMs, [this] {
        m_slide->stop();
        move(0, shownTop());
    });
}

// Repeated cancels, such as the one after doneAction, return here and do not restart the slide
// down or the hide.
void VellDatePickerView::cancelDatePicker() {
    if (!m_showing)
        return;
    m_showing = false;
    slideTo(hiddenTop());
    // The panel's state follows the scheduler; the slide itself is only drawn.
    m_slideEnd.startOnce(kSlideMs, [this] {
        m_slide->stop();
        hide();
        move(0, hiddenTop());
    });
}

void VellDatePickerView::doneAction() {
    // The date is formatted before the panel closes.
    const QString dateText = UIUtils::stringFromDate(m_datePicker->date());
    if (m_delegate)
        m_delegate->datePicker(this, dateText);
    // The panel closes whether or not a delegate is set.
    cancelDatePicker();
}

void VellDatePickerView::slideTo(int top) {
    // Stopping first makes y() the current position, so the new slide does not jump.
    m_slide->stop();
    m_slide->setStartValue(y());
    m_slide->setEndValue(top);
    m_slide->start();
}

bool VellDatePickerView::eventFilter(QObject* watched, QEvent* event) {
    // The panel keeps to the bottom of its view, full width, when the view changes size.
    if (watched == m_view && event->type() == QEvent::Resize && isVisible()) {
        // The slide is stopped so it cannot carry the panel back to a top worked out for the old
        // height.
        m_slide->stop();
        setGeometry(0, m_showing ? shownTop() : hiddenTop(), m_view->width(),
                    Metrics::pickerHeight);
    }
    // The event is not consumed, so the view still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
