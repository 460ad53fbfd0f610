/*
 * Lays out one PickerWheel per component in a row of equal widths and passes each wheel's
 * user-made row change to a single handler, adding the wheel's component index. Every lookup by
 * component goes through wheel(), which gives null for an index outside the wheels, so each
 * accessor then does nothing or returns an empty answer. The view paints the white ground and the
 * two lines around the middle row, and the wheels draw their text over it.
 */
#include "widgets/PickerView.h"

#include "frame/Palette.h"
#include "widgets/PickerWheel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
const QColor& kMiddleLineColor = Palette::fieldBorder;
constexpr int kSideMargin = 6;
} // namespace

PickerView::PickerView(int numberOfComponents, QWidget* parent)
    : QWidget(parent) {
    // paintEvent fills the whole rect white, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    layout->setSpacing(0);
    for (int component = 0; component < numberOfComponents; ++component) {
        auto* wheel = new PickerWheel(this);
        // component is captured by value, so each wheel reports its own index. m_didSelectRow is
        // read at the moment of the change, so a handler set after construction still receives it.
        wheel->setRowSelectedHandler([this, component](int row) {
            if (m_didSelectRow)
                m_didSelectRow(row, component);
        });
        // A stretch of 1 on every wheel shares the width equally among the components.
        layout->addWidget(wheel, 1);
        m_wheels.append(wheel);
    }
}

PickerView::~PickerView() = default;

PickerWheel* PickerView::wheel(int component) const {
    // QList::value gives nullptr for an index outside the list, for example component 3 of a
    // three-wheel picker.
    return m_wheels.value(component);
}

void PickerView::reloadComponent(int component, const QStringList& titles) {
    if (PickerWheel* w = wheel(component))
        w->setTitles(titles);
}

int PickerView::numberOfRowsInComponent(int component) const {
    const PickerWheel* w = wheel(component);
    return w ? w->count() : 0;
}

QString PickerView::titleForRow(int row, int component) const {
    const PickerWheel* w = wheel(component);
    // value(row) gives an empty string for a row outside the titles.
    return w ? w->titles().value(row) : QString();
}

void PickerView::selectRow(int row, int component, bool animated) {
    if (PickerWheel* w = wheel(component))
        w->selectRow(row, animated);
}

int PickerView::selectedRowInComponent(int component) const {
    const PickerWheel* w = wheel(component);
    return w ? w->selectedRow() : -1;
}

QSize PickerView::sizeHint() const {
    return {320, Metrics::pickerHeight};
}

void PickerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The lines sit half a row above and below the centre. For example, a 220 px tall view with 44
    // px rows gets lines at y 88 and 132.
    const qreal middle = height() / 2.0;
    const qreal half = PickerWheel::kRowHeight / 2.0;
    painter.setPen(QPen(kMiddleLineColor, 1));
    painter.drawLine(QPointF(0, middle - half), QPointF(width(), middle - half));
    painter.drawLine(QPointF(0, middle + half), QPointF(width(), middle + half));
}
