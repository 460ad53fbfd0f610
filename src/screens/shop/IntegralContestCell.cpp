/*
 * Builds one fixed-height row of the new-member ranking and fills it from a NewVipsIntegralModel.
 * The constructor sets styles and layout once; setVipIntegralModel only changes texts, so the same
 * cell can later be filled with another entry. The rank badge and name line come from the
 * RankBadge helpers the contest header also uses, so both pages draw ranks alike.
 */
#include "screens/shop/IntegralContestCell.h"

#include "frame/Palette.h"
#include "screens/shop/RankBadge.h"

#include <QHBoxLayout>
#include <QLabel>

IntegralContestCell::IntegralContestCell(QWidget* parent)
    : QWidget(parent)
    , m_rankImageView(new QLabel)
    , m_rankLabel(new QLabel)
    , m_nameLabel(new QLabel)
    , m_countLabel(new QLabel) {
    setObjectName(QStringLiteral("integralContestCell"));
    setFixedHeight(kHeight);
    // Without WA_StyledBackground, a plain QWidget subclass does not paint the style sheet's
    // background and border.
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and bottom border on the cell itself rather than on
    // each label.
    setStyleSheet(QStringLiteral("#integralContestCell { background: %1;"
                                 " border-bottom: 1px solid %2; }")
                      .arg(Palette::css(Palette::recordRow), Palette::css(Palette::separator)));
    RankBadge::styleBadgeLabels(m_rankImageView, m_rankLabel, kRankRadius);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                   .arg(Palette::css(Palette::text))
                                   .arg(Metrics::labelFontPx - 1));
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_countLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                    .arg(Palette::css(Palette::secondaryText))
                                    .arg(Metrics::labelFontPx - 1));

    auto* row = new QHBoxLayout(this);
    // The left inset is 5 pixels deeper than the margin on the right.
    row->setContentsMargins(Metrics::margin + 5, 0, Metrics::margin, 0);
    row->setSpacing(12);
    row->addWidget(m_rankImageView);
    row->addWidget(m_rankLabel);
    row->addWidget(m_nameLabel, 1);
    row->addWidget(m_countLabel);
}

IntegralContestCell::~IntegralContestCell() = default;

void IntegralContestCell::setVipIntegralModel(const std::shared_ptr<NewVipsIntegralModel>& model) {
    m_vipIntegralModel = model;
    if (!model)
        return;
    RankBadge::show(m_rankImageView, m_rankLabel, model->Order.toString());
    m_nameLabel->setText(
        RankBadge::nameLine(model->UserName.toString(), model->UserType.toString()));
    // Vips is used as text: "12" shows as "数量:x12".
    m_countLabel->setText(QStringLiteral("数量:x%1").arg(model->Vips.toString()));
}
