#include "widgets/ProductLineCell.h"

#include "frame/Palette.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {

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
    setObjectName(QStringLiteral("productLineCell"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#productLineCell { background: %1;"
                                 " border-bottom: 1px solid %2; }")
                      .arg(Palette::css(Palette::recordRow), Palette::css(Palette::separator)));
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setFont(titleFont());
    m_titleLabel->setFixedWidth(kTitleWidth);
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(Palette::text)));
    m_valueLabel->setObjectName(QStringLiteral("valueLabel"));
    m_valueLabel->setWordWrap(true);
    m_valueLabel->setFont(titleFont());
    m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_valueLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(Palette::css(Palette::secondaryText)));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Metrics::margin, kVerticalPadding, Metrics::margin, kVerticalPadding);
    row->setSpacing(kGap);
    row->addWidget(m_titleLabel);
    row->addWidget(m_valueLabel, 1);
}

ProductLineCell::~ProductLineCell() = default;

void ProductLineCell::setLine(const QString& title, const QString& amount) {
    m_titleLabel->setText(title);
    m_valueLabel->setText(QStringLiteral("数量:x%1").arg(amount));
    setFixedHeight(heightForTitle(title));
}

int ProductLineCell::heightForTitle(const QString& title) {
    const QRect text = QFontMetrics(titleFont())
                           .boundingRect(QRect(0, 0, kTitleWidth, 100000), Qt::TextWordWrap, title);
    return std::max(kMinimumHeight, text.height() + 2 * kVerticalPadding);
}
