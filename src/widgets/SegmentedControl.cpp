/*
 * Builds one checkable button per title in an exclusive QButtonGroup, using each segment's index
 * as its id, and keeps the selected index in m_selected. A user click arrives through idClicked
 * and emits valueChanged() only when the index differs. setSelectedSegmentIndex() moves the check
 * and the index without emitting. restyle() rewrites every button's style sheet and runs again
 * whenever the enabled state changes.
 */
#include "widgets/SegmentedControl.h"

#include "frame/Palette.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
    , m_titles(titles)
    , m_group(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("segmentedControl"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group->setExclusive(true);
    for (int segment = 0; segment < titles.size(); ++segment) {
        auto* button = new QPushButton(titles.at(segment), this);
        button->setObjectName(QStringLiteral("segment%1").arg(segment));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(kHeight);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_group->addButton(button, segment);
        row->addWidget(button, 1);
    }
    // Segment 0 starts checked, matching m_selected's initial value; with no titles nothing is
    // checked.
    if (QAbstractButton* first = m_group->button(0))
        first->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int segment) {
        if (segment == m_selected)
            return;
        m_selected = segment;
        emit valueChanged(segment);
    });
    restyle();
}

SegmentedControl::~SegmentedControl() = default;

void SegmentedControl::setSelectedSegmentIndex(int segment) {
    QAbstractButton* button = m_group->button(segment);
    // An index with no button is ignored and leaves the selection as it was.
    if (!button)
        return;
    m_selected = segment;
    button->setChecked(true);
}

QPushButton* SegmentedControl::segmentButton(int segment) const {
    return qobject_cast<QPushButton*>(m_group->button(segment));
}

void SegmentedControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        restyle();
}

void SegmentedControl::restyle() {
    // A control that cannot be changed keeps its selection readable, in grey.
    const QColor tint = isEnabled() ? Palette::accent : Palette::uneditableText;
    const int last = numberOfSegments() - 1;
    for (int segment = 0; segment <= last; ++segment) {
        // Only the outer ends are rounded: with three segments, segment 0 gets left radii, segment
        // 2 right radii and segment 1 none, while a single segment gets both.
        const int left = segment == 0 ? Metrics::cornerRadius + 1 : 0;
        const int right = segment == last ? Metrics::cornerRadius + 1 : 0;
        // Only the first segment draws a left border, so neighbouring segments share one 1px line
        // instead of two.
        segmentButton(segment)->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: white; border: 1px solid %1;"
                           " border-left-width: %2px; font-size: %3px;"
                           " border-top-left-radius: %4px; border-bottom-left-radius: %4px;"
                           " border-top-right-radius: %5px; border-bottom-right-radius: %5px; }"
                           "QPushButton:checked { color: white; background: %1; }")
                .arg(Palette::css(tint))
                .arg(segment == 0 ? 1 : 0)
                .arg(Metrics::labelFontPx)
                .arg(left)
                .arg(right));
    }
}
