#pragma once

#include "frame/refresh/TovoRefreshBaseView.h"

#include <QDateTime>

class Clock;

// The pull-down control above the first row: pulling it past its height and letting go
// asks for fresh data. Under its status it shows when data was last refreshed; that time is
// kept in the user defaults and shared by every list.
class TovoRefreshHeaderView final : public TovoRefreshBaseView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TovoRefreshHeaderView)

public:
    explicit TovoRefreshHeaderView(QAbstractScrollArea* scrollView);
    ~TovoRefreshHeaderView() override;

    QLabel* lastUpdateTimeLabel() const { return m_lastUpdateTimeLabel; }
    // Invalid when no refresh has ended yet.
    QDateTime lastUpdateTime() const { return m_lastUpdateTime; }
    // Stores the time (shared by all lists) and redraws the label.
    void setLastUpdateTime(const QDateTime& time);

    // "今天 HH:mm" on the clock's day, "MM-dd HH:mm" in its year, "yyyy-MM-dd HH:mm" before,
    // in the clock's time zone.
    static QString lastUpdateText(const QDateTime& time, const Clock& clock);

protected:
    void enterState(TovoRefreshState state, TovoRefreshState previous) override;
    void scrollViewContentOffsetDidChange() override;
    void placeInScrollView() override;
    void layoutLabels() override;
    void showEvent(QShowEvent* event) override;

private:
    void readLastUpdateTime();
    void showLastUpdateTime();

    QLabel* m_lastUpdateTimeLabel;
    QDateTime m_lastUpdateTime;
};
