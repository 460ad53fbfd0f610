/*
 * Declares the new-member row widget: its fixed height and badge radius, a setter that keeps the
 * shared entry it shows, and accessors for its labels.
 */
#pragma once

#include "screens/shop/NewVipsIntegralModel.h"

#include <QWidget>

class QLabel;

// One account's row of the new-member page: rank badge, name, and its count of new members.
class IntegralContestCell final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntegralContestCell)

public:
    static constexpr int kHeight = 50;
    // Passed to RankBadge::styleBadgeLabels; this is smaller than the contest header's radius of
    // 20.
    static constexpr int kRankRadius = 15;

    explicit IntegralContestCell(QWidget* parent = nullptr);
    ~IntegralContestCell() override;

    void setVipIntegralModel(const std::shared_ptr<NewVipsIntegralModel>& model);
    std::shared_ptr<NewVipsIntegralModel> vipIntegralModel() const { return m_vipIntegralModel; }

    QLabel* rankImageView() const { return m_rankImageView; }
    QLabel* rankLabel() const { return m_rankLabel; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* countLabel() const { return m_countLabel; }

private:
    std::shared_ptr<NewVipsIntegralModel> m_vipIntegralModel;
    QLabel* m_rankImageView;
    QLabel* m_rankLabel;
    QLabel* m_nameLabel;
    QLabel* m_countLabel;
};
