#pragma once

#include "screens/shop/HeaderView.h"
#include "screens/shop/IntegralContestModel.h"

#include <QVariantList>
#include <QWidget>

class RankingChart;
class SectionTableView;

// The ranking page: every account of the shop with its rank and points, one section each in
// the reply's order; a section unfolds the products behind the points. A chart of the
// accounts' points sits above the list.
class IntegralContestView final : public QWidget, public HeadViewDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntegralContestView)

public:
    explicit IntegralContestView(QWidget* parent = nullptr);
    ~IntegralContestView() override;

    // Replaces the entries with one closed entry per dictionary, in order, and redraws.
    void setContestArray(const QVariantList& contestArray);
    const QVariantList& contestArray() const { return m_contestArray; }
    const IntegralContestList& entries() const { return m_entries; }

    // An entry opened or closed: redraws.
    void clickHeadView() override;

    SectionTableView* tableView() const { return m_tableView; }
    RankingChart* chart() const { return m_chart; }

private:
    QVariantList m_contestArray;
    IntegralContestList m_entries;
    RankingChart* m_chart;
    SectionTableView* m_tableView;
};
