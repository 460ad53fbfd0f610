#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <utility>

// A compact bar chart over a ranking page: the accounts' totals in the chosen range, in
// ranking order, the first kMaxBars of them when there are more. Hidden while it has nothing
// to draw: no accounts, or nobody with anything in the range.
class RankingChart final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RankingChart)

public:
    static constexpr int kHeight = 150;
    static constexpr int kMaxBars = 6;

    using Totals = QList<std::pair<QString, qreal>>;

    explicit RankingChart(const QString& unit, QWidget* parent = nullptr);
    ~RankingChart() override;

    // Draws totals (account name, total), replacing what was drawn.
    void setTotals(const Totals& totals);
    // What the bars show now (at most kMaxBars), for checking.
    const Totals& shownTotals() const { return m_shown; }
    QString titleText() const;

private:
    struct Chart;
    std::unique_ptr<Chart> m_chart;
    QString m_unit;
    Totals m_shown;
    int m_count = 0;
};
