/*
 * Builds the date-range dialog as an overlay that dims the whole window and centres a fixed-width
 * white box. The box holds a title, two read-only date fields with a toggle at each right end, a
 * hidden picker area and a cancel/confirm bar. Touching a field or its toggle opens that field's
 * picker in the picker area and hides the bar. A chosen date, the picker's own cancel or closing
 * the dialog collapses the area again and re-centres the box. The pop-in and the shrink only
 * change a graphics effect's scale, while a scheduled task decides when the overlay really hides.
 */
#include "widgets/DateAlertView.h"

#include "frame/Palette.h"
#include "frame/UIImage.h"
#include "state/UIUtils.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Side of each toggle square; the fields also keep this much right text margin so their text never
// runs under the toggle.
constexpr int kToggleSize = 30;
// Outermost shadow ring; rings step in by 2, giving four rings at 8, 6, 4 and 2 px.
constexpr int kShadowRadius = 8;
const QColor kDim = QColor::fromRgbF(0, 0, 0, 0.4f);

// Draws the box scaled about its centre, over a soft shadow: the pop-in and the shrink are
// drawing only, the box keeps its place and size for layout and touches.
class BoxEffect final : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    // Called for every animation frame and once with 1.0 when the dialog is removed.
    void setScale(qreal scale) {
        m_scale = scale;
        // At rest the box draws as it is: nested effects (the pickers' shadow) stay intact.
        setEnabled(!qFuzzyCompare(scale, 1.0));
        // The bounding rect depends on the scale, so it has to be recomputed before the repaint.
        updateBoundingRect();
        update();
    }

    // Only grows, never shrinks: at 1.2 a 300×200 box reports a 360×240 rect around the same
    // centre, so the overshoot of the pop-in is not cut off; below 1.0 the plain rect is enough.
    QRectF boundingRectFor(const QRectF& rect) const override {
        const qreal grow = std::max(m_scale, 1.0);
        return QRectF(rect.center() - QPointF(rect.width(), rect.height()) * grow / 2,
                      rect.size() * grow);
    }

protected:
    // Scales about the box centre, e.g. at 0.6 a 300-wide box draws 180 wide in the same place;
    // the clip is set after the scale, so the rounded corners shrink with the box.
    void draw(QPainter* painter) override {
        const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
        painter->save();
        painter->translate(box.center());
        painter->scale(m_scale, m_scale);
        painter->translate(-box.center());
        QPainterPath clip;
        clip.addRoundedRect(box, Metrics::cornerRadius, Metrics::cornerRadius);
        painter->setClipPath(clip);
        drawSource(painter);
        painter->restore();
    }

private:
    qreal m_scale = 1.0;
};

// bold picks the accent colour and bold weight for the confirming button, otherwise the secondary
// text colour; the separator colour serves both as the top rule and as the pressed background.
QPushButton* boxButton(const QString& objectName, const QString& title, bool bold) {
    auto* button = new QPushButton(title);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(Metrics::fieldHeight);
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: none;"
                                         " border-top: 1px solid %2; font-size: %3px;"
                                         " font-weight: %4; }"
                                         "QPushButton:pressed { background: %2; }")
                              .arg(Palette::css(bold ? Palette::accent : Palette::secondaryText),
                                   Palette::css(Palette::separator))
                              .arg(Metrics::buttonFontPx)
                              .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    return button;
}

} // namespace

// Members are built in declaration order, so the fields exist before makeToggle parents each
// toggle to its field.
DateAlertView::DateAlertView(QWidget* parent)
    : QWidget(parent)
    , m_alertView(new QWidget(this))
    , m_startDateTextFiled(makeField(QStringLiteral("startDateTextFiled")))
    , m_endDateTextFiled(makeField(QStringLiteral("endDateTextFiled")))
    , m_startDateButton(makeToggle(QStringLiteral("startDateButton"), m_startDateTextFiled))
    , m_endDateButton(makeToggle(QStringLiteral("endDateButton"), m_endDateTextFiled))
    , m_pickerArea(new QWidget)
    , m_startDatePicker(new VellDatePickerView)
    , m_endDatePicker(new VellDatePickerView)
    , m_cancelButton(
          boxButton(QStringLiteral("dateAlertCancelButton"), QStringLiteral("取消"), false))
    , m_doneButton(boxButton(QStringLiteral("dateAlertDoneButton"), QStringLiteral("确定"), true))
    , m_buttonBar(new QWidget)
    , m_scale(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("dateAlertView"));
    m_alertView->setObjectName(QStringLiteral("alertView"));
    m_alertView->setAttribute(Qt::WA_StyledBackground);
    m_alertView->setStyleSheet(QStringLiteral("#alertView { background: white; }"));
    m_alertView->setFixedWidth(kBoxWidth);
    // Starts disabled: until the first pop-in the box draws plainly and paintEvent draws its
    // shadow.
    auto* effect = new BoxEffect(m_alertView);
    effect->setEnabled(false);
    m_alertView->setGraphicsEffect(effect);

    auto* title = new QLabel(QStringLiteral("选择日期"));
    title->setObjectName(QStringLiteral("dateAlertTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(Metrics::fieldHeight);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: bold;")
                             .arg(Palette::css(Palette::text))
                             .arg(Metrics::buttonFontPx));

    // One captioned row; the field takes the stretch, so every field ends at the same right
    // margin.
    const auto fieldRow = [](const QString& caption, QLineEdit* field) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(Metrics::margin, 0, Metrics::margin, 0);
        row->setSpacing(10);
        auto* label = new QLabel(caption);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                 .arg(Palette::css(Palette::secondaryText))
                                 .arg(Metrics::labelFontPx));
        row->addWidget(label);
        row->addWidget(field, 1);
        return row;
    };

    m_pickerArea->setObjectName(QStringLiteral("datePickerArea"));
    m_pickerArea->setFixedHeight(Metrics::pickerHeight);
    // A hidden area takes no room in the column, so the box stays short until a picker opens.
    m_pickerArea->hide();
    // Both pickers report their date through datePicker(); the cancel connection keeps the toggle
    // and the area in step when a picker is closed by its own cancel button.
    for (VellDatePickerView* picker : {m_startDatePicker, m_endDatePicker}) {
        picker->setDelegate(this);
        picker->setParent(m_pickerArea);
        picker->hide();
        connect(picker->cancelButton(), &QPushButton::clicked, this,
                [this, picker] { pickerClosed(picker); });
    }
    m_startDatePicker->setObjectName(QStringLiteral("startDatePicker"));
    m_endDatePicker->setObjectName(QStringLiteral("endDatePicker"));

    auto* buttons = new QHBoxLayout(m_buttonBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_cancelButton, 1);
    // A one-pixel vertical rule between the two buttons, filled with the separator colour.
    auto* divider = new QWidget;
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, Palette::separator);
    divider->setPalette(line);
    buttons->addWidget(divider);
    buttons->addWidget(m_doneButton, 1);

    auto* column = new QVBoxLayout(m_alertView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::fieldSpacing);
    column->addWidget(title);
    column->addLayout(fieldRow(QStringLiteral("开始日期"), m_startDateTextFiled));
    column->addLayout(fieldRow(QStringLiteral("结束日期"), m_endDateTextFiled));
    column->addWidget(m_pickerArea);
    column->addSpacing(Metrics::fieldSpacing);
    column->addWidget(m_buttonBar);
    // The box takes its layout's size hint, so showing or hiding the picker area or the button bar
    // changes its height; placeBox() relies on this.
    column->setSizeConstraint(QLayout::SetFixedSize);

    m_scale->setEasingCurve(QEasingCurve::OutQuad);
    // Each animation value goes to the effect; update() repaints the overlay so the shadow leaves
    // and returns together with the effect.
    connect(m_scale, &QVariantAnimation::valueChanged, this, [this, effect](const QVariant& scale) {
        effect->setScale(scale.toReal());
        update();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, &DateAlertView::cancelAction);
    connect(m_doneButton, &QPushButton::clicked, this, &DateAlertView::doneAction);
    // Touches on the fields, and the toggles following their right ends; only once every
    // member exists, as the filter reads them.
    m_startDateTextFiled->installEventFilter(this);
    m_endDateTextFiled->installEventFilter(this);
    // Shown, the dialog lives in the window; it still goes with the screen that made it.
    if (parent)
        connect(parent, &QObject::destroyed, this, [this] { delete this; });
    // Hidden until showInView().
    hide();
}

DateAlertView::~DateAlertView() = default;

// Read-only and without focus, so no keyboard opens; only datePicker() writes the text.
QLineEdit* DateAlertView::makeField(const QString& objectName) {
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setPlaceholderText(QStringLiteral("请选择"));
    field->setFixedHeight(Metrics::fieldHeight - 4);
    field->setTextMargins(6, 0, kToggleSize, 0);
    field->setCursor(Qt::PointingHandCursor);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: %1;"
                                        " border: 1px solid %2; border-radius: %3px;"
                                        " font-size: %4px; }")
                             .arg(Palette::css(Palette::text), Palette::css(Palette::fieldBorder))
                             .arg(Metrics::cornerRadius)
                             .arg(Metrics::fieldFontPx));
    return field;
}

// The toggle is a child of its field and is positioned by eventFilter() when the field resizes.
QPushButton* DateAlertView::makeToggle(const QString& objectName, QLineEdit* field) {
    auto* toggle = new QPushButton(field);
    toggle->setObjectName(objectName);
    toggle->setCheckable(true);
    toggle->setFocusPolicy(Qt::NoFocus);
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setFixedSize(kToggleSize, kToggleSize);
    toggle->setIconSize({kToggleSize - 10, kToggleSize - 10});
    toggle->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    setToggle(toggle, false);
    connect(toggle, &QPushButton::clicked, this, [this, toggle] {
        // Compared at click time, because m_startDateButton is assigned only after makeToggle()
        // returns.
        const bool start = toggle == m_startDateButton;
        VellDatePickerView* picker = start ? m_startDatePicker : m_endDatePicker;
        // Tapping the toggle of an open picker closes it; otherwise it acts like a touch on the
        // field.
        if (picker->isShowing()) {
            picker->cancelDatePicker();
            pickerClosed(picker);
        } else if (start) {
            startFieldTouched();
        } else {
            endFieldTouched();
        }
    });
    return toggle;
}

// Keeps the checked state and the icon together: an open picker shows the close icon.
void DateAlertView::setToggle(QPushButton* toggle, bool open) {
    toggle->setChecked(open);
    toggle->setIcon(UIImage::iconNamed(open ? QStringLiteral("cell_close.png")
                                            : QStringLiteral("cell_open.png"),
                                       toggle->iconSize()));
}

// Does nothing for a null view; the overlay is moved to the top-level window so it can cover all
// of it.
void DateAlertView::showInView(QWidget* view) {
    if (!view)
        return;
    QWidget* window = view->window();
    if (parentWidget() != window)
        setParent(window);
    // The resize filter follows the current window and leaves the previous one.
    if (m_window != window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        window->installEventFilter(this);
    }
    // Cancels a pending removal, so a reshow during the shrink is not hidden afterwards by the
    // older task.
    m_removeTask.cancel();
    m_showing = true;
    setGeometry(window->rect());
    placeBox();
    show();
    raise();
    // Key frames as (scale, ms): 0.6 at 0, 1.2 at 200, 1.0 at 350.
    scaleBox({{0.6, 0}, {1.2, kPopInMs}, {1.0, kPopInMs + kSettleMs}});
}

// The pickers close even when the dialog is not showing; a second call while it closes does not
// restart the shrink.
void DateAlertView::cancelAlert() {
    closePickers();
    if (!m_showing)
        return;
    m_showing = false;
    // From 1.0 down to 0.7 over 200 ms.
    scaleBox({{1.0, 0}, {0.7, kCloseMs}});
    // Whether the dialog is up follows the scheduler; the shrink itself is only drawn.
    m_removeTask.startOnce(kCloseMs, [this] {
        // Resetting the scale to 1.0 disables the effect again, so the next showing and the shadow
        // start from rest.
        m_scale->stop();
        static_cast<BoxEffect*>(m_alertView->graphicsEffect())->setScale(1.0);
        hide();
    });
}

void DateAlertView::cancelAction() {
    cancelAlert();
}

// Sends the field texts, which stay empty for an end never chosen, then closes the dialog.
void DateAlertView::doneAction() {
    // A second tap while the box shrinks away would confirm the range twice.
    if (m_removeTask.isActive())
        return;
    // Without a delegate the confirm only closes the dialog.
    if (m_delegate)
        m_delegate->didSelectedDateAlert(this, m_startDateTextFiled->text(),
                                         m_endDateTextFiled->text());
    cancelAlert();
}

// The other picker closes first, so at most one picker is open and only its toggle is checked.
void DateAlertView::startFieldTouched() {
    m_endDatePicker->cancelDatePicker();
    m_endDatePicker->hide();
    setToggle(m_endDateButton, false);
    setToggle(m_startDateButton, true);
    openPicker(m_startDatePicker);
}

void DateAlertView::endFieldTouched() {
    m_startDatePicker->cancelDatePicker();
    m_startDatePicker->hide();
    setToggle(m_startDateButton, false);
    setToggle(m_endDateButton, true);
    openPicker(m_endDatePicker);
}

// Runs whether or not the picker is already open.
void DateAlertView::openPicker(VellDatePickerView* picker) {
    // The box grows by the picker's height and the picker slides up inside it; the picker's
    // own "取消" and "确定" stand in for the box's until it closes.
    m_buttonBar->hide();
    m_pickerArea->show();
    // activate() applies the shown area now, so the size used by the resize and by placeBox() is
    // already the larger one.
    m_alertView->layout()->activate();
    // The area gets the box width before the picker is shown in it.
    m_pickerArea->resize(m_alertView->width(), Metrics::pickerHeight);
    placeBox();
    picker->showInView(m_pickerArea);
}

// Both pickers are cancelled and hidden, both toggles set closed and the box shrunk back.
void DateAlertView::closePickers() {
    for (VellDatePickerView* picker : {m_startDatePicker, m_endDatePicker}) {
        picker->cancelDatePicker();
        picker->hide();
    }
    setToggle(m_startDateButton, false);
    setToggle(m_endDateButton, false);
    collapsePickerArea();
}

// The area collapses only when neither picker remains open.
void DateAlertView::pickerClosed(VellDatePickerView* picker) {
    setToggle(picker == m_startDatePicker ? m_startDateButton : m_endDateButton, false);
    if (!m_startDatePicker->isShowing() && !m_endDatePicker->isShowing())
        collapsePickerArea();
}

// Each chosen date bounds the other picker: a start of 2024-03-10 makes it the end picker's
// minimum, and an end sets the start picker's maximum. Text that does not parse to a valid date
// removes that bound. A picker not belonging to this dialog is ignored.
void DateAlertView::datePicker(VellDatePickerView* picker, const QString& dateText) {
    const QDate date = UIUtils::initFromDate(dateText);
    if (picker == m_startDatePicker) {
        m_startDate = dateText;
        m_startDateTextFiled->setText(dateText);
        m_endDatePicker->setMinimumDate(date.isValid() ? std::optional<QDate>(date) : std::nullopt);
    } else if (picker == m_endDatePicker) {
        m_endDate = dateText;
        m_endDateTextFiled->setText(dateText);
        m_startDatePicker->setMaximumDate(date.isValid() ? std::optional<QDate>(date)
                                                         : std::nullopt);
    } else {
        return;
    }
    // The picker slides itself away after reporting; the box gives its room back now.
    setToggle(picker == m_startDatePicker ? m_startDateButton : m_endDateButton, false);
    collapsePickerArea();
}

// Swaps the picker area back for the button bar, then re-lays out and re-centres the box.
void DateAlertView::collapsePickerArea() {
    m_pickerArea->hide();
    m_buttonBar->show();
    m_alertView->layout()->activate();
    placeBox();
}

// Centres the box after it takes its layout size: in a 390×844 overlay, a 300×250 box goes to (45,
// 297).
void DateAlertView::placeBox() {
    m_alertView->adjustSize();
    m_alertView->move((width() - m_alertView->width()) / 2, (height() - m_alertView->height()) / 2);
}

// steps are (scale, ms from start); the last step's time is the total duration and each key sits
// at at / total. For the pop-in that is 0, 200/350 ≈ 0.57 and 1. steps must not be empty, since
// back() is read.
void DateAlertView::scaleBox(const QList<std::pair<qreal, int>>& steps) {
    m_scale->stop();
    const int total = steps.back().second;
    m_scale->setDuration(total);
    // Clears the keys of the previous run, as the pop-in and the shrink have different counts.
    m_scale->setKeyValues({});
    for (const auto& [scale, at] : steps)
        m_scale->setKeyValueAt(total > 0 ? qreal(at) / total : 0, scale);
    m_scale->start();
}

void DateAlertView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Dims the whole window at 40% black.
    painter.fillRect(rect(), kDim);
    // A soft shadow under the box while it stands still.
    if (m_alertView->graphicsEffect()->isEnabled())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF box = m_alertView->geometry();
    // Four rings, each 2 px further down and drawn at alpha 12; where they overlap near the box
    // the shadow darkens.
    for (int ring = kShadowRadius; ring > 0; ring -= 2) {
        painter.setBrush(QColor(0, 0, 0, 12));
        painter.drawRoundedRect(box.adjusted(-ring, -ring + 2, ring, ring + 2),
                                Metrics::cornerRadius + ring, Metrics::cornerRadius + ring);
    }
}

bool DateAlertView::eventFilter(QObject* watched, QEvent* event) {
    // Keeps the overlay covering the window and the box centred when the window resizes while
    // shown.
    if (watched == m_window && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(m_window->rect());
        placeBox();
    } else if ((watched == m_startDateTextFiled || watched == m_endDateTextFiled) &&
               event->type() == QEvent::Resize) {
        auto* field = static_cast<QLineEdit*>(watched);
        QPushButton* toggle = field == m_startDateTextFiled ? m_startDateButton : m_endDateButton;
        // Right end, 2 px in, centred vertically: a 250×40 field puts its toggle at (218, 5).
        toggle->move(field->width() - kToggleSize - 2, (field->height() - kToggleSize) / 2);
    } else if ((watched == m_startDateTextFiled || watched == m_endDateTextFiled) &&
               event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_startDateTextFiled)
            startFieldTouched();
        else
            endFieldTouched();
        // The release is consumed, so the read-only field does nothing further with it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
