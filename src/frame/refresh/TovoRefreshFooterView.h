#pragma once

#include "frame/refresh/TovoRefreshBaseView.h"

// The pull-up control below the last row: pulling it past its height and letting go asks
// for the next page. On a list whose rows do not fill it, it sits at the bottom of the
// visible area.
class TovoRefreshFooterView final : public TovoRefreshBaseView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TovoRefreshFooterView)

public:
    explicit TovoRefreshFooterView(QAbstractScrollArea* scrollView);
    ~TovoRefreshFooterView() override;

    // The list's row count when the last pull-up refresh started.
    int lastRefreshCount() const { return m_lastRefreshCount; }

    // How far the content reaches past the visible area (negative: how much it falls
    // short), with the resting insets.
    int heightForContentBreakView() const;
    // The content offset at which the control starts to show.
    int happenOffsetY() const;

protected:
    void enterState(TovoRefreshState state, TovoRefreshState previous) override;
    void scrollViewContentOffsetDidChange() override;
    void placeInScrollView() override;

private:
    int m_lastRefreshCount = 0;
};
