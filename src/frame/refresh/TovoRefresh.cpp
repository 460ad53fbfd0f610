/*
 * Attaches refresh header and footer controls to a scroll area as its direct children, finds them
 * again with findChild, and forwards begin and end refreshing to them. attach reuses a control
 * that is already there, so adding again only rebinds its target and action or callback.
 * attachToTableView wires a BaseTableView: pulling down calls sendPullDown, and the list's row
 * count comes from its table data. loadingDone ends both refreshes, and refreshFooterChanged adds
 * or hides the footer.
 */
#include "frame/refresh/TovoRefresh.h"

#include "frame/BaseTableView.h"
#include "frame/refresh/RefreshScrollAdapter.h"
#include "frame/refresh/TovoRefreshFooterView.h"
#include "frame/refresh/TovoRefreshHeaderView.h"

#include <QAbstractScrollArea>

namespace {

// A null area gives null. Only direct children are searched, so controls of a list nested inside
// are not found.
template <typename Control> Control* attached(const QAbstractScrollArea* scrollView) {
    return scrollView ? scrollView->findChild<Control*>(QString(), Qt::FindDirectChildrenOnly)
                      : nullptr;
}

template <typename Control> Control* attach(QAbstractScrollArea* scrollView) {
    Control* control = attached<Control>(scrollView);
    if (!control) {
        control = new Control(scrollView);
        // A child created after its parent is shown stays hidden until shown, hence the explicit
        // show().
        control->show();
    }
    return control;
}

} // namespace

TovoRefreshHeaderView* TovoRefresh::addHeaderWithTarget(QAbstractScrollArea* scrollView,
                                                        QObject* target,
                                                        TovoRefreshBaseView::Action action) {
    auto* header = attach<TovoRefreshHeaderView>(scrollView);
    // On a reused header this replaces the earlier target and action.
    header->setBeginRefreshingTaget(target);
    header->setBeginRefreshingAction(std::move(action));
    return header;
}

TovoRefreshHeaderView* TovoRefresh::addHeaderWithCallback(QAbstractScrollArea* scrollView,
                                                          std::function<void()> callback) {
    auto* header = attach<TovoRefreshHeaderView>(scrollView);
    header->setBeginRefreshingCallback(std::move(callback));
    return header;
}

TovoRefreshFooterView* TovoRefresh::addFooterWithTarget(QAbstractScrollArea* scrollView,
                                                        QObject* target,
                                                        TovoRefreshBaseView::Action action) {
    auto* footer = attach<TovoRefreshFooterView>(scrollView);
    footer->setBeginRefreshingTaget(target);
    footer->setBeginRefreshingAction(std::move(action));
    return footer;
}

TovoRefreshFooterView* TovoRefresh::addFooterWithCallback(QAbstractScrollArea* scrollView,
                                                          std::function<void()> callback) {
    auto* footer = attach<TovoRefreshFooterView>(scrollView);
    footer->setBeginRefreshingCallback(std::move(callback));
    return footer;
}

TovoRefreshHeaderView* TovoRefresh::header(const QAbstractScrollArea* scrollView) {
    return attached<TovoRefreshHeaderView>(scrollView);
}

TovoRefreshFooterView* TovoRefresh::footer(const QAbstractScrollArea* scrollView) {
    return attached<TovoRefreshFooterView>(scrollView);
}

void TovoRefresh::setFooterHidden(QAbstractScrollArea* scrollView, bool hidden) {
    if (auto* control = footer(scrollView))
        control->setHidden(hidden);
}

bool TovoRefresh::isFooterHidden(const QAbstractScrollArea* scrollView) {
    const auto* control = footer(scrollView);
    // A list with no footer counts as hidden.
    return !control || control->isHidden();
}

void TovoRefresh::attachToTableView(BaseTableView* tableView) {
    addHeaderWithTarget(tableView, tableView,
                        [tableView](TovoRefreshBaseView*) { tableView->sendPullDown(); });
    // The header uses the shared adapter, which takes its row count from the table data rather
    // than from a model.
    RefreshScrollAdapter::forScrollArea(tableView)->setRowCountProvider(
        [tableView] { return int(tableView->tableData().size()); });
    // The table is the context object, so these connections end when the table is destroyed.
    QObject::connect(tableView, &BaseTableView::loadingDone, tableView, [tableView] {
        headerEndRefreshing(tableView);
        footerEndRefreshing(tableView);
    });
    QObject::connect(
        tableView, &BaseTableView::refreshFooterChanged, tableView, [tableView](bool on) {
            // Turning the footer on creates it or rebinds the existing one; turning it off only
            // hides it, keeping the control for later.
            if (on) {
                addFooterWithTarget(tableView, tableView,
                                    [tableView](TovoRefreshBaseView*) { tableView->sendPullUp(); });
            }
            setFooterHidden(tableView, !on);
        });
}

void TovoRefresh::headerBeginRefreshing(QAbstractScrollArea* scrollView) {
    // Does nothing when the list has no header; the footer calls below likewise.
    if (auto* control = header(scrollView))
        control->beginRefreshing();
}

void TovoRefresh::headerEndRefreshing(QAbstractScrollArea* scrollView) {
    if (auto* control = header(scrollView))
        control->endRefreshing();
}

void TovoRefresh::footerBeginRefreshing(QAbstractScrollArea* scrollView) {
    if (auto* control = footer(scrollView))
        control->beginRefreshing();
}

void TovoRefresh::footerEndRefreshing(QAbstractScrollArea* scrollView) {
    if (auto* control = footer(scrollView))
        control->endRefreshing();
}
