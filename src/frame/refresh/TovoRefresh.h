#pragma once

#include "frame/refresh/TovoRefreshBaseView.h"

#include <functional>

class BaseTableView;
class QAbstractScrollArea;
class QObject;
class TovoRefreshFooterView;
class TovoRefreshHeaderView;

// Attaching the refresh controls to a list. Each list has at most one of each; attaching
// again keeps the control and replaces whom it tells.
class TovoRefresh {
public:
    TovoRefresh() = delete;

    // action runs with the control when a refresh starts, for as long as target exists.
    static TovoRefreshHeaderView* addHeaderWithTarget(QAbstractScrollArea* scrollView,
                                                      QObject* target,
                                                      TovoRefreshBaseView::Action action);
    static TovoRefreshHeaderView* addHeaderWithCallback(QAbstractScrollArea* scrollView,
                                                        std::function<void()> callback);
    static TovoRefreshFooterView* addFooterWithTarget(QAbstractScrollArea* scrollView,
                                                      QObject* target,
                                                      TovoRefreshBaseView::Action action);
    static TovoRefreshFooterView* addFooterWithCallback(QAbstractScrollArea* scrollView,
                                                        std::function<void()> callback);

    // The attached controls, or nullptr.
    static TovoRefreshHeaderView* header(const QAbstractScrollArea* scrollView);
    static TovoRefreshFooterView* footer(const QAbstractScrollArea* scrollView);

    // A hidden pull-up control ignores the list.
    static void setFooterHidden(QAbstractScrollArea* scrollView, bool hidden);
    static bool isFooterHidden(const QAbstractScrollArea* scrollView);

    // The controls of a BaseTableView: the pull-down control always, sending pullDown; the
    // pull-up control while isRefreshFooter is on, sending pullUp; both end their refresh
    // when the list has done loading. The row count is that of tableData.
    static void attachToTableView(BaseTableView* tableView);

    static void headerBeginRefreshing(QAbstractScrollArea* scrollView);
    static void headerEndRefreshing(QAbstractScrollArea* scrollView);
    static void footerBeginRefreshing(QAbstractScrollArea* scrollView);
    static void footerEndRefreshing(QAbstractScrollArea* scrollView);
};
