/*
 * Builds a row of two word-wrapping labels: the name at a fixed width and the amount right-aligned
 * in the rest, over a painted ground with a bottom separator. setLine fills both labels and fixes
 * the row's height from heightForTitle. heightForTitle measures the name with the same font, width
 * and wrapping as the label. A list can therefore know each row's height from the title text
 * alone.
 */
#include "widgets/ProductLineCell.h"

#include "frame/Palette.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

// This width must match the label's fixed width, or heightForTitle would measure a different wrap
// than the one drawn.
constexpr int kTitleWidth = Metrics::screenWidth - ProductLineCell::kTitleInset;
constexpr int kGap = 8;
constexpr int kVerticalPadding = 8;

QFont titleFont() {
    QFont font;
    font.setPixelSize(ProductLineCell::kTitleFontPx);
    return font;
}

} // namespace

ProductLineCell::ProductLineCell(QWidget* parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel)
    , m_valueLabel(new QLabel) {
    // Colours through palettes, not style sheets: an unfolded ranking builds thousands of
    // these, and a style sheet per row costs more than the row itself.
    setObjectName(QStringLiteral("productLineCell"));
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setFont(titleFont());
    m_titleLabel->setFixedWidth(kTitleWidth);
    QPalette title = m_titleLabel->palette();
    title.setColor(QPalette::WindowText, Palette::text);
    m_titleLabel->setPalette(title);
    m_valueLabel->setObjectName(QStringLiteral("valueLabel"));
    m_valueLabel->setWordWrap(true);
    m_valueLabel->setFont(titleFont());
    m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette value = m_valueLabel->palette();
    value.setColor(QPalette::WindowText, Palette::secondaryText);
    m_valueLabel->setPalette(value);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Metrics::margin, kVerticalPadding, Metrics::margin, kVerticalPadding);
    row->setSpacing(kGap);
    row->addWidget(m_titleLabel);
    // A stretch of 1 gives the value label all the width left after the title and the gap.
    row->addWidget(m_valueLabel, 1);
}

ProductLineCell::~ProductLineCell() = default;

void ProductLineCell::setLine(const QString& title, const QString& amount) {
    m_titleLabel->setText(title);
    m_valueLabel->setText(QStringLiteral("数量:x%1").arg(amount));
    // Only the title decides the height; the amount's length is not measured.
    setFixedHeight(heightForTitle(title));
}

void ProductLineCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::recordRow);
    // The separator runs edge to edge.
    painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::separator);
}

int ProductLineCell::heightForTitle(const QString& title) {
    // The rect's large height leaves the measure unbounded downward, and word wrap at kTitleWidth
    // copies the label's wrapping.
    const QRect text = QFontMetrics(titleFont())
                           .boundingRect(QRect(0, 0, kTitleWidth, 100000), Qt::TextWordWrap, title);
    // For example, three lines of 17 px give 51 + 16 = 67. One line gives 33, which is raised to
    // 40.
    return std::max(kMinimumHeight, text.height() + 2 * kVerticalPadding);
}
