/*
 * Builds a fixed-height white strip that holds a SegmentedControl and a date button in one row,
 * with stretches on both sides of the segments and the button last. The bar only builds and
 * exposes the two widgets; callers reach them through segments() and dateButton() to connect their
 * signals.
 */
#include "widgets/RangeSelectorBar.h"

#include "frame/Palette.h"
#include "widgets/SegmentedControl.h"

#include <QHBoxLayout>
#include <QPushButton>

RangeSelectorBar::RangeSelectorBar(const QStringList& segmentTitles, QWidget* parent)
    : QWidget(parent)
    , m_segments(new SegmentedControl(segmentTitles))
    , m_dateButton(new QPushButton(QStringLiteral("选择日期"))) {
    setObjectName(QStringLiteral("rangeSelectorBar"));
    setFixedHeight(kHeight);
    // Without this attribute a plain QWidget subclass does not paint the style sheet's background
    // and bottom border.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("RangeSelectorBar { background: white; border-bottom: 1px solid %1; }")
            .arg(Palette::css(Palette::separator)));

    m_segments->setFixedWidth(kSegmentsWidth);
    m_dateButton->setCursor(Qt::PointingHandCursor);
    m_dateButton->setFocusPolicy(Qt::NoFocus);
    // Same height as the segments, so the two controls line up in the row.
    m_dateButton->setFixedHeight(SegmentedControl::kHeight);
    m_dateButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: white; border: 1px solid %1;"
                       " border-radius: %2px; padding: 0 10px; font-size: %3px; }"
                       "QPushButton:pressed { background: %4; }")
            .arg(Palette::css(Palette::accent))
            .arg(Metrics::cornerRadius)
            .arg(Metrics::smallFontPx + 1)
            .arg(Palette::css(Palette::screenBackground)));

    // The segments centred in the strip, the button at its right margin.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Metrics::margin, 0, Metrics::margin, 0);
    row->addStretch(1);
    row->addWidget(m_segments);
    row->addStretch(1);
    row->addWidget(m_dateButton);
}

RangeSelectorBar::~RangeSelectorBar() = default;
