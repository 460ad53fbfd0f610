// The clerk list under both filters, the clerk form (add, a clerk, the owner's own account),
// the activity tabs, an activity's page and its picture on its own.
#include "Tour.h"

#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/BaseTableView.h"
#include "frame/refresh/TovoRefresh.h"
#include "frame/refresh/TovoRefreshHeaderView.h"
#include "screens/main/MainViewController.h"
#include "screens/news/ActivityDetailViewController.h"
#include "screens/news/ActivityTableView.h"
#include "screens/news/ActivityTableViewCell.h"
#include "screens/news/ActivityViewController.h"
#include "screens/shop/AddClerkViewController.h"
#include "screens/shop/MyClerkTableView.h"
#include "screens/shop/MyClerksViewController.h"
#include "widgets/SegmentedControl.h"

#include <QLineEdit>

#include <QPushButton>
#include <algorithm>
#include <utility>

namespace {

// No call in flight, and the list's refresh control back at rest.
bool settled(BaseViewController* screen) {
    // A refreshing header counts as unsettled only when the screen has a table view.
    auto* list = screen->findChild<BaseTableView*>();
    return screen->serviceCallsInFlight() == 0 &&
           !(list && TovoRefresh::header(list)->isRefreshing());
}

// The owner's list from the third tool item, under the enabled and the disabled filter; then
// the form for a new clerk, for a clerk, and for the owner's own account.
bool clerks(Tour& tour) {
    // Logs in as the owner; the clerk list is the third tool item.
    auto app = tour.startApp(QStringLiteral("店长"));
    BaseNavigationController* window = app->window();
    auto* main = qobject_cast<MainViewController*>(app->mainViewController());
    main->toolItemSelected(2);
    auto* list = qobject_cast<MyClerksViewController*>(window->topViewController());
    // Waits for calls to end and at least one row to show before the first picture.
    if (!list || !tour.waitFor([list] {
            return settled(list) && list->myClerkTableView()->numberOfRows() > 0;
        }))
        return tour.fail(QStringLiteral("the clerk list did not arrive"));
    if (!tour.save(window, QStringLiteral("clerks.png")))
        return false;
    auto* filter = list->findChild<SegmentedControl*>(QStringLiteral("clerkStyleSegmentedControl"));
    // Segment 1 is the disabled filter; segment 0 restores the enabled one for the steps that
    // follow.
    filter->segmentButton(1)->click();
    if (!tour.save(window, QStringLiteral("clerks-disabled.png")))
        return false;
    filter->segmentButton(0)->click();

    // The right bar item opens the form for a new clerk.
    list->rightItemAction(nullptr);
    auto* form = qobject_cast<AddClerkViewController*>(window->topViewController());
    if (!form)
        return tour.fail(QStringLiteral("the add form did not open"));
    Tour::typeInto(form->findChild<QLineEdit*>(QStringLiteral("userPhoneTextFiled")),
                   QStringLiteral("13912345678"));
    Tour::typeInto(form->findChild<QLineEdit*>(QStringLiteral("userPasswordTextFiled")),
                   QStringLiteral("kovira123"));
    Tour::typeInto(form->findChild<QLineEdit*>(QStringLiteral("userNameTextFiled")),
                   QStringLiteral("陈小雨"));
    // Dropping focus gives the form its resting look in the picture.
    form->findChild<QLineEdit*>(QStringLiteral("userNameTextFiled"))->clearFocus();
    if (!tour.save(window, QStringLiteral("clerk-add.png")))
        return false;
    // After leaving the form, the list may reload, so it is allowed to settle before rows are
    // tapped.
    window->popViewControllerAnimated(false);
    tour.waitFor([list] { return settled(list); });

    // A clerk's row (the owner's own is the first).
    const auto editRow = [&](int row, const QString& file) {
        // Tapping a row opens the form for that clerk; row 0 is the owner's own account.
        list->tableView(list->myClerkTableView(), row);
        if (!qobject_cast<AddClerkViewController*>(window->topViewController()))
            return tour.fail(QStringLiteral("the edit form did not open"));
        const bool saved = tour.save(window, file);
        window->popViewControllerAnimated(false);
        tour.waitFor([list] { return settled(list); });
        // The form is popped and the list allowed to settle even when saving the picture failed,
        // and only then is the result returned.
        return saved;
    };
    return editRow(1, QStringLiteral("clerk-edit.png")) &&
           editRow(0, QStringLiteral("clerk-edit-owner.png"));
}

// Only cells that exist are checked, so a row without a cell does not hold the wait back.
bool thumbnailsLoaded(ActivityTableView* table) {
    for (int row = 0; row < table->numberOfRows(); ++row) {
        auto* cell = qobject_cast<ActivityTableViewCell*>(table->cellForRow(row));
        if (cell && cell->isLoadingPicture())
            return false;
    }
    return true;
}

// The activities from the main screen's entry, both tabs; the first current activity's page
// and its picture on its own.
bool activities(Tour& tour) {
    // Logs in as a clerk and opens the activities from the main screen's entry.
    auto app = tour.startApp(QStringLiteral("店员"));
    BaseNavigationController* window = app->window();
    auto* main = qobject_cast<MainViewController*>(app->mainViewController());
    main->activity();
    auto* screen = qobject_cast<ActivityViewController*>(window->topViewController());
    ActivityTableView* table = screen ? screen->activityTableView() : nullptr;
    // Both tabs wait for calls to end, rows to show and every visible thumbnail to finish loading.
    if (!screen || !tour.waitFor([&] {
            return settled(screen) && table->numberOfRows() > 0 && thumbnailsLoaded(table);
        }))
        return tour.fail(QStringLiteral("the current activities did not arrive"));
    if (!tour.save(window, QStringLiteral("activities.png")))
        return false;
    auto* tabs = screen->findChild<SegmentedControl*>(QStringLiteral("activityStyleSegmented"));
    tabs->segmentButton(1)->click();
    if (!tour.waitFor([&] {
            return settled(screen) && table->numberOfRows() > 0 && thumbnailsLoaded(table);
        }))
        return tour.fail(QStringLiteral("the past activities did not arrive"));
    if (!tour.save(window, QStringLiteral("activities-past.png")))
        return false;
    // The current tab is selected again before the activity pages are opened.
    tabs->segmentButton(0)->click();

    // An activity's page: open the row, wait for its picture, save; back to the list.
    const auto detailPage = [&](int tab, int row, const QString& file, const QString& viewerFile) {
        // Each page starts by selecting its tab and letting the list settle, so the row index
        // refers to that tab's rows.
        tabs->segmentButton(tab)->click();
        tour.waitFor([&] { return settled(screen); });
        screen->tableView(table, row);
        auto* detail = qobject_cast<ActivityDetailViewController*>(window->topViewController());
        if (!detail)
            return tour.fail(QStringLiteral("the activity's page did not open"));
        // The page's spinner hides once the picture has arrived.
        auto* spinner = detail->findChild<QWidget*>(QStringLiteral("imageSpinner"));
        if (!tour.waitFor([spinner] { return spinner->isHidden(); }))
            return tour.fail(QStringLiteral("the activity's picture did not arrive"));
        bool saved = tour.save(window, file);
        if (saved && !viewerFile.isEmpty()) {
            // Invoking "tapped" on the image view opens the picture on its own, which is saved
            // only when a viewer exists.
            QMetaObject::invokeMethod(detail->findChild<QWidget*>(QStringLiteral("imageView")),
                                      "tapped");
            saved = detail->pictureViewer() && tour.save(window, viewerFile);
            detail->pictureViewer()->dismiss();
            // Waits for the viewer to close before popping the page.
            tour.waitFor([detail] { return !detail->pictureViewer(); });
        }
        window->popViewControllerAnimated(false);
        return saved;
    };
    // The first current activity provides both the page and the picture-viewer shots.
    if (!detailPage(0, 0, QStringLiteral("activity-detail.png"),
                    QStringLiteral("activity-picture.png")))
        return false;
    // The demo's pictures of other shapes: a banner wider than the screen, a tall poster.
    for (const auto& [name, file] : {std::pair{QStringLiteral("activity-banner-wide"),
                                               QStringLiteral("activity-detail-wide.png")},
                                     std::pair{QStringLiteral("activity-poster-tall"),
                                               QStringLiteral("activity-detail-tall.png")}}) {
        // Looks for the picture's name in the current tab first and then the past one; the first
        // match wins, and a picture found in neither tab is passed over.
        for (const int tab : {0, 1}) {
            const ActivityList& list = tab == 0 ? table->activityData() : table->oldActivityData();
            const auto found = std::find_if(list.cbegin(), list.cend(), [&](const auto& activity) {
                return activity->image.contains(name);
            });
            if (found == list.cend())
                continue;
            // The position in the data list is used as the table row, so row order follows the
            // list's order.
            if (!detailPage(tab, int(found - list.cbegin()), file, {}))
                return false;
            break;
        }
    }
    return true;
}

// As with the other stops, the activities are visited only after the clerk pictures succeed.
const TourStops stops(70, "lists", [](Tour& tour) { return clerks(tour) && activities(tour); });

} // namespace
