/*
 * The pull-up control placed just below the list's content. heightForContentBreakView compares the
 * content height with the visible height under the resting insets, and happenOffsetY turns that
 * into the offset where the control comes into view. The scroll handler switches to Pulling once
 * the offset passes that point plus the control's height. It starts the refresh when the drag ends
 * in Pulling. While refreshing, enterState enlarges the bottom inset so the control stays in view,
 * and it restores the resting bottom afterwards.
 */
#include "frame/refresh/TovoRefreshFooterView.h"

#include "frame/refresh/RefreshArrowView.h"
#include "frame/refresh/RefreshScrollAdapter.h"

#include <QAbstractScrollArea>
#include <QLabel>

TovoRefreshFooterView::TovoRefreshFooterView(QAbstractScrollArea* scrollView)
    : TovoRefreshBaseView(scrollView) {
    setObjectName(QStringLiteral("refreshFooterView"));
    setPullToRefreshText(QStringLiteral("没想到还可以上拉吧"));
    setReleaseToRefreshText(QStringLiteral("不松开就不加载"));
    setRefreshingText(QStringLiteral("还是被你发现了..."));
    // At rest the arrow points up, the way to pull.
    arrowImage()->setRotation(180, 0);
    placeInScrollView();
}

TovoRefreshFooterView::~TovoRefreshFooterView() = default;

// Example: frame 600, resting insets 0, content 1000 gives 400; content 300 gives −300.
int TovoRefreshFooterView::heightForContentBreakView() const {
    const QMargins resting = scrollViewOriginalInset();
    const int visibleHeight = adapter()->frameHeight() - resting.top() - resting.bottom();
    return adapter()->contentHeight() - visibleHeight;
}

int TovoRefreshFooterView::happenOffsetY() const {
    const int overflow = heightForContentBreakView();
    const int top = scrollViewOriginalInset().top();
    // Example: overflow 400 with resting top 20 gives 380; when the rows fall short the control
    // shows as soon as the content leaves its resting top, −20.
    return overflow > 0 ? overflow - top : -top;
}

void TovoRefreshFooterView::enterState(TovoRefreshState state, TovoRefreshState previous) {
    RefreshScrollAdapter* list = adapter();
    const QMargins resting = scrollViewOriginalInset();
    switch (state) {
    case TovoRefreshStatePulling:
        arrowImage()->setRotation(0, kTovoRefreshFastAnimationDuration);
        break;
    case TovoRefreshStateNormal:
        if (previous == TovoRefreshStateRefreshing) {
            // The arrow was hidden behind the spinner, so it flips back with no animation while
            // the bottom inset eases back.
            arrowImage()->setRotation(180, 0);
            QMargins inset = list->contentInset();
            inset.setBottom(resting.bottom());
            list->setContentInset(inset, kTovoRefreshSlowAnimationDuration);
        } else {
            arrowImage()->setRotation(180, kTovoRefreshFastAnimationDuration);
        }
        break;
    case TovoRefreshStateRefreshing: {
        // Recorded for lastRefreshCount.
        m_lastRefreshCount = list->rowCount();
        // Room for the control below the content; when the rows do not fill the list the
        // content has to move up by the shortfall as well.
        int bottom = kTovoRefreshViewHeight + resting.bottom();
        const int overflow = heightForContentBreakView();
        if (overflow < 0)
            bottom -= overflow;
        QMargins inset = list->contentInset();
        inset.setBottom(bottom);
        list->setContentInset(inset, kTovoRefreshFastAnimationDuration);
        break;
    }
    case TovoRefreshStateWillRefreshing:
        break;
    }
}

void TovoRefreshFooterView::scrollViewContentOffsetDidChange() {
    // While refreshing, the offset changes caused by the inset animation must not move the state.
    if (state() == TovoRefreshStateRefreshing || ignoresScrolling())
        return;
    RefreshScrollAdapter* list = adapter();
    const int y = list->contentOffsetY();
    // Example: happenOffsetY 380 means the state becomes Pulling beyond an offset of 444.
    const int pullingOffset = happenOffsetY() + kTovoRefreshViewHeight;
    if (list->isDragging()) {
        if (state() == TovoRefreshStateNormal && y > pullingOffset)
            setState(TovoRefreshStatePulling);
        else if (state() == TovoRefreshStatePulling && y <= pullingOffset)
            setState(TovoRefreshStateNormal);
    } else if (state() == TovoRefreshStatePulling) {
        setState(TovoRefreshStateRefreshing);
    }
}

void TovoRefreshFooterView::placeInScrollView() {
    RefreshScrollAdapter* list = adapter();
    setGeometry(list->viewportX(), list->contentEndInArea(), list->viewportWidth(),
                kTovoRefreshViewHeight);
    // Never over what the list shows below its viewport (its own bottom margin).
    showOnlyRows(0, list->restingViewportBottom() - y());
}
