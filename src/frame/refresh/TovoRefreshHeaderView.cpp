/*
 * The pull-down control placed just above the first row. It adds a second label with the time of
 * the last finished refresh. That time is read from the user defaults when the control is built or
 * shown, and it is written there when a refresh ends, so every list shows the same time. The
 * scroll handler compares the offset with a threshold 64 px above the resting top. While
 * refreshing, enterState grows the top inset by the control's height and scrolls the control into
 * view. Returning to Normal restores the inset and stamps the time.
 */
#include "frame/refresh/TovoRefreshHeaderView.h"

#include "frame/refresh/RefreshArrowView.h"
#include "frame/refresh/RefreshScrollAdapter.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "state/Tools.h"

#include <QAbstractScrollArea>
#include <QLabel>

TovoRefreshHeaderView::TovoRefreshHeaderView(QAbstractScrollArea* scrollView)
    : TovoRefreshBaseView(scrollView)
    , m_lastUpdateTimeLabel(makeLabel(QStringLiteral("lastUpdateTimeLabel"), 12)) {
    setObjectName(QStringLiteral("refreshHeaderView"));
    setPullToRefreshText(QStringLiteral("下拉可以刷新"));
    setReleaseToRefreshText(QStringLiteral("松开即可刷新"));
    setRefreshingText(QStringLiteral("正在刷新数据..."));
    // Pointing down, with no animation.
    arrowImage()->setRotation(0, 0);
    readLastUpdateTime();
    layoutLabels();
    placeInScrollView();
}

TovoRefreshHeaderView::~TovoRefreshHeaderView() = default;

void TovoRefreshHeaderView::readLastUpdateTime() {
    // A missing key gives an invalid time, and the label is then cleared.
    m_lastUpdateTime =
        Platform::userDefaults().value(DefaultsKey::TovoRefreshHeaderView).toDateTime();
    showLastUpdateTime();
}

void TovoRefreshHeaderView::setLastUpdateTime(const QDateTime& time) {
    m_lastUpdateTime = time;
    UserDefaults& defaults = Platform::userDefaults();
    // Other headers pick the new value up in their next showEvent.
    defaults.setValue(DefaultsKey::TovoRefreshHeaderView, time);
    defaults.synchronize();
    showLastUpdateTime();
}

QString TovoRefreshHeaderView::lastUpdateText(const QDateTime& time, const Clock& clock) {
    // Dates are compared in the clock's zone, so a UTC time just past midnight UTC still counts on
    // the local day it fell on.
    const QDateTime local = time.toTimeZone(clock.timeZone());
    const QDate today = clock.localNow().date();
    if (local.date() == today)
        return local.toString(QStringLiteral("今天 HH:mm"));
    if (local.date().year() == today.year())
        return local.toString(QStringLiteral("MM-dd HH:mm"));
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void TovoRefreshHeaderView::showLastUpdateTime() {
    // No refresh has ended yet on any list: the line stays empty.
    if (!m_lastUpdateTime.isValid()) {
        m_lastUpdateTimeLabel->clear();
        return;
    }
    m_lastUpdateTimeLabel->setText(
        QStringLiteral("最后更新：%1").arg(lastUpdateText(m_lastUpdateTime, Platform::clock())));
}

void TovoRefreshHeaderView::enterState(TovoRefreshState state, TovoRefreshState previous) {
    RefreshScrollAdapter* list = adapter();
    const QMargins resting = scrollViewOriginalInset();
    switch (state) {
    case TovoRefreshStatePulling:
        arrowImage()->setRotation(180, kTovoRefreshFastAnimationDuration);
        break;
    case TovoRefreshStateNormal:
        if (previous == TovoRefreshStateRefreshing) {
            arrowImage()->setRotation(0, 0);
            // Only the end of a refresh updates the time, not a pull that went back to normal.
            setLastUpdateTime(Platform::clock().now());
            QMargins inset = list->contentInset();
            inset.setTop(resting.top());
            list->setContentInset(inset, kTovoRefreshSlowAnimationDuration);
        } else {
            arrowImage()->setRotation(0, kTovoRefreshFastAnimationDuration);
        }
        break;
    case TovoRefreshStateRefreshing: {
        // The content moves down by the control's height, which stays uncovered.
        QMargins inset = list->contentInset();
        // Example: resting top 20 gives 84, and the offset is animated to −84, so the whole
        // control is visible even when beginRefreshing started the refresh without a pull.
        inset.setTop(resting.top() + kTovoRefreshViewHeight);
        list->setContentInset(inset, kTovoRefreshFastAnimationDuration);
        list->animateContentOffsetY(-inset.top(), kTovoRefreshFastAnimationDuration);
        break;
    }
    case TovoRefreshStateWillRefreshing:
        break;
    }
}

void TovoRefreshHeaderView::scrollViewContentOffsetDidChange() {
    if (state() == TovoRefreshStateRefreshing || ignoresScrolling())
        return;
    RefreshScrollAdapter* list = adapter();
    const int y = list->contentOffsetY();
    // Example: resting top 20 gives −84, so a drag beyond −84 turns the state to Pulling.
    const int pullingOffset = -scrollViewOriginalInset().top() - kTovoRefreshViewHeight;
    if (list->isDragging()) {
        // Pulling turns back to normal even when one step took the content past the top.
        if (state() == TovoRefreshStateNormal && y < pullingOffset)
            setState(TovoRefreshStatePulling);
        else if (state() == TovoRefreshStatePulling && y >= pullingOffset)
            setState(TovoRefreshStateNormal);
    } else if (state() == TovoRefreshStatePulling) {
        setState(TovoRefreshStateRefreshing);
    }
}

void TovoRefreshHeaderView::placeInScrollView() {
    RefreshScrollAdapter* list = adapter();
    // Sits one control-height above the content's top.
    setGeometry(list->viewportX(), list->contentTopInArea() - kTovoRefreshViewHeight,
                list->viewportWidth(), kTovoRefreshViewHeight);
    // Never over what the list shows above its viewport (its own top margin).
    showOnlyRows(list->restingViewportTop() - y(), height());
}

void TovoRefreshHeaderView::layoutLabels() {
    const int half = height() / 2;
    // Height 64 gives two 32-pixel rows: status above, time below.
    statusLabel()->setGeometry(0, 0, width(), half);
    m_lastUpdateTimeLabel->setGeometry(0, half, width(), height() - half);
}

void TovoRefreshHeaderView::showEvent(QShowEvent* event) {
    // Another list may have refreshed since this one was built.
    readLastUpdateTime();
    // The time is read before the base class may start a pending refresh.
    TovoRefreshBaseView::showEvent(event);
}
