/*
 * Runs the area picker. The model's rows fill a PickerView, and each wheel turn goes through
 * didSelectRow, which reloads the wheels to its right from their first row and rewrites m_locate.
 * showInView and cancelPicker set m_showing and call slideTo. There a QVariantAnimation draws the
 * movement, while a ScheduledTask of the same length sets the final position and hides the picker.
 * The event filter on the host view keeps the picker on its bottom edge as the view resizes.
 */
#include "widgets/GeoAreaPickerView.h"

#include "widgets/GeoAreaPickerDelegate.h"
#include "widgets/PickerView.h"
#include "widgets/PickerWheel.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

// A missing data file gives an empty model, so the picker then has empty wheels and an empty
// locate().
GeoAreaPickerView::GeoAreaPickerView(GeoAreaPickerStyle style, GeoAreaPickerDelegate* delegate,
                                     QWidget* parent)
    : GeoAreaPickerView(style, GeoAreaModel::forStyle(style), delegate, parent) {}

GeoAreaPickerView::GeoAreaPickerView(GeoAreaPickerStyle style, GeoAreaModel model,
                                     GeoAreaPickerDelegate* delegate, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_model(std::move(model))
    , m_delegate(delegate)
    , m_slide(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("areaPickerView"));
    buildLayout();
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // The animation moves only vertically; the horizontal position is kept.
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& y) { move(x(), y.toInt()); });

    // This needs the wheels from buildLayout. showCitiesOf(0) fills the city and district wheels
    // and m_locate for the first province; with an empty model it returns at once and m_locate
    // stays empty.
    m_locatePicker->reloadComponent(ProvinceComponent, provinces());
    showCitiesOf(0);
    // It appears only through showInView.
    hide();
}

// The host view may live on, so its filter is removed; m_view is a QPointer and is null once the
// view is gone.
GeoAreaPickerView::~GeoAreaPickerView() {
    if (m_view)
        m_view->removeEventFilter(this);
}

void GeoAreaPickerView::buildLayout() {
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    // The negative y offset draws the shadow above the top edge, over the content behind.
    shadow->setOffset(0, -1);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setAttribute(Qt::WA_StyledBackground);
    m_toolbar->setFixedHeight(kToolbarHeight);
    // Each two-string arg() fills the two lowest placeholders left, so the values below go to %1
    // through %8 in order.
    m_toolbar->setStyleSheet(
        QStringLiteral("#toolbar { background: %1; border-bottom: 1px solid %2; }"
                       "QPushButton { border: none; background: transparent; font-size: %3px;"
                       " padding: 0 %4px; min-height: %5px; }"
                       "QPushButton#cancelButton { color: %6; }"
                       "QPushButton#doneButton { color: %7; font-weight: bold; }"
                       "QPushButton:pressed { color: %8; }")
            .arg(Palette::css(Palette::screenBackground), Palette::css(Palette::fieldBorder))
            .arg(Metrics::buttonFontPx)
            .arg(Metrics::margin)
            .arg(kToolbarHeight)
            .arg(Palette::css(Palette::secondaryText), Palette::css(Palette::accent),
                 Palette::css(Palette::hintText)));
    m_cancelButton = new QPushButton(QStringLiteral("取消"), m_toolbar);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_doneButton = new QPushButton(QStringLiteral("确定"), m_toolbar);
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    for (QPushButton* button : {m_cancelButton, m_doneButton}) {
        // A tap on these buttons leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &GeoAreaPickerView::cancelAction);
    connect(m_doneButton, &QPushButton::clicked, this, &GeoAreaPickerView::doneAction);
    auto* bar = new QHBoxLayout(m_toolbar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_cancelButton);
    bar->addStretch(1);
    bar->addWidget(m_doneButton);

    // The third wheel exists only for the district style; wheelNames and spokenNames are indexed
    // by component, up to three.
    m_locatePicker = new PickerView(hasDistricts() ? 3 : 2, this);
    m_locatePicker->setObjectName(QStringLiteral("locatePicker"));
    const char* wheelNames[] = {"provinceWheel", "cityWheel", "districtWheel"};
    const QString spokenNames[] = {QStringLiteral("省份"), QStringLiteral("城市"),
                                   QStringLiteral("区县")};
    for (int component = 0; component < m_locatePicker->numberOfComponents(); ++component) {
        PickerWheel* wheel = m_locatePicker->wheel(component);
        wheel->setObjectName(QString::fromLatin1(wheelNames[component]));
        wheel->setAccessibleName(spokenNames[component]);
    }
    m_locatePicker->setDidSelectRowHandler(
        [this](int row, int component) { didSelectRow(row, component); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    column->addWidget(m_locatePicker, 1);
    // A first size only; showInView sets the real geometry.
    resize(Metrics::screenWidth, kHeight);
}

QStringList GeoAreaPickerView::provinces() const {
    QStringList names;
    for (const GeoProvince& province : m_model.provinces())
        names.append(province.state);
    return names;
}

QStringList GeoAreaPickerView::cities() const {
    QStringList names;
    if (m_model.isEmpty())
        return names;
    // Reads the province that showCitiesOf last recorded in m_provinceRow.
    for (const GeoCity& city : m_model.provinces().at(m_provinceRow).cities)
        names.append(city.city);
    return names;
}

QStringList GeoAreaPickerView::districts() const {
    if (!hasDistricts() || m_model.isEmpty())
        return {};
    return m_model.provinces().at(m_provinceRow).cities.at(m_cityRow).areas;
}

void GeoAreaPickerView::showCitiesOf(int provinceRow) {
    if (m_model.isEmpty())
        return;
    // m_provinceRow must be set before cities() reads it, and the district wheel is rebuilt only
    // after the city wheel is back at row 0.
    m_provinceRow = provinceRow;
    m_locatePicker->reloadComponent(CityComponent, cities());
    m_locatePicker->selectRow(0, CityComponent, true);
    m_locate.state = m_model.provinces().at(provinceRow).state;
    showDistrictsOf(0);
}

void GeoAreaPickerView::showDistrictsOf(int cityRow) {
    m_cityRow = cityRow;
    // The city is recorded for both styles; the two-wheel style returns before this, leaving
    // district empty.
    m_locate.city = m_model.provinces().at(m_provinceRow).cities.at(cityRow).city;
    if (!hasDistricts())
        return;
    const QStringList areas = districts();
    m_locatePicker->reloadComponent(DistrictComponent, areas);
    m_locatePicker->selectRow(0, DistrictComponent, true);
    // value(0) gives an empty string for a city without districts, which later leaves the trailing
    // blank in areaString.
    m_locate.district = areas.value(0);
}

// The delegate hears of province, city and district turns only; an unknown component returns
// before notifying it.
void GeoAreaPickerView::didSelectRow(int row, int component) {
    switch (component) {
    case ProvinceComponent:
        showCitiesOf(row);
        break;
    case CityComponent:
        showDistrictsOf(row);
        break;
    case DistrictComponent:
        // A row past the end of the city's districts gives an empty district.
        m_locate.district = districts().value(row);
        break;
    default:
        return;
    }
    if (m_delegate)
        m_delegate->pickerDidChaneStatus(this);
}

QString GeoAreaPickerView::areaString() const {
    return areaString(m_style, m_locate);
}

// With three columns, state "A", city "B" and an empty district give "A B ", ending in a blank.
QString GeoAreaPickerView::areaString(GeoAreaPickerStyle style, const GeoLocation& location) {
    if (style == GeoAreaPickerStyle::StateAndCity)
        return QStringLiteral("%1 %2").arg(location.state, location.city);
    return QStringLiteral("%1 %2 %3").arg(location.state, location.city, location.district);
}

void GeoAreaPickerView::showInView(QWidget* view) {
    // A call for the same view while shown is ignored; a call for another view moves the picker
    // there.
    if (!view || (m_showing && m_view == view))
        return;
    // Read before setParent, which hides a reparented widget. A picker still visible in this view,
    // sliding out, starts from where it is instead of from below the bottom.
    const bool slidingOutOfView = isVisible() && parentWidget() == view;
    if (m_view && m_view != view)
        m_view->removeEventFilter(this);
    if (parentWidget() != view)
        setParent(view);
    m_view = view;
    view->installEventFilter(this);
    // It starts just below the view's bottom edge, or at its current y, as tall as kHeight.
    setGeometry(0, slidingOutOfView ? y() : view->height(), view->width(), kHeight);
    show();
    raise();
    m_showing = true;
    // The target top is the view's height minus kHeight: a 600-high view and a 260-high picker end
    // at y 340.
    slideTo(view->height() - kHeight, false);
}

void GeoAreaPickerView::cancelPicker() {
    if (!m_showing)
        return;
    m_showing = false;
    // Without a host view the picker slides down by its own height from where it is.
    slideTo(m_view ? m_view->height() : y() + height(), true);
}

void GeoAreaPickerView::slideTo(int y, bool hideAtEnd) {
    // Stopping first makes a reversal mid-slide start from the current y.
    m_slide->stop();
    // A hidden picker is not animated, only placed when the task runs.
    if (isVisible()) {
        m_slide->setStartValue(this->y());
        m_slide->setEndValue(y);
        m_slide->start();
    }
    // Where the picker ends up, and whether it is still there, is decided here on the
    // scheduler; the animation only draws the way there.
    m_slideEnd.startOnce(kSlideMs, [this, hideAtEnd] {
        m_slide->stop();
        const int viewHeight = m_view ? m_view->height() : this->y() + height();
        // m_showing is read when the task runs, so the latest show or cancel decides: the view's
        // height minus the picker's when shown, the view's height when not.
        move(0, m_showing ? viewHeight - height() : viewHeight);
        if (hideAtEnd && !m_showing)
            hide();
    });
}

bool GeoAreaPickerView::eventFilter(QObject* watched, QEvent* event) {
    // Only while the picker is a child of this view; it keeps the view's width.
    if (watched == m_view && event->type() == QEvent::Resize && parentWidget() == m_view) {
        resize(m_view->width(), kHeight);
        // While a slide is pending, its task places the picker; otherwise the picker stays on the
        // bottom edge.
        if (m_showing && !m_slideEnd.isActive())
            move(0, m_view->height() - kHeight);
    }
    return QWidget::eventFilter(watched, event);
}

void GeoAreaPickerView::cancelAction() {
    cancelPicker();
}

void GeoAreaPickerView::doneAction() {
    // Without data there is no place to report.
    if (m_delegate && !m_model.isEmpty())
        m_delegate->pickerArea(this, areaString());
    // The picker closes whether or not there was data to report.
    cancelPicker();
}
