// The owner's records: the ranking and the new members (each with its chart, unfolded), the
// date-range dialog with a start chosen and the end picker open, and the exchange records'
// goods and voucher tabs with a list open.
#include "Tour.h"

#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "screens/exchange/ExchangeHeaderView.h"
#include "screens/exchange/MyExchangeViewController.h"
#include "screens/main/MainViewController.h"
#include "screens/shop/HeaderView.h"
#include "screens/shop/IntegralContestView.h"
#include "screens/shop/MyIntegralViewController.h"
#include "screens/shop/NewMemberIntegralView.h"
#include "widgets/DateAlertView.h"
#include "widgets/DateWheelPicker.h"
#include "widgets/SectionTableView.h"
#include "widgets/SegmentedControl.h"

#include <QDate>
#include <QPushButton>

namespace {

// A count of zero only says no call is running, not that data came back, so each wait below that
// needs data adds its own check on the view's contents.
bool settled(BaseViewController* screen) {
    return screen->serviceCallsInFlight() == 0;
}

// The range from start to today, confirmed in the dialog as the user would.
void chooseStart(DateAlertView* alert, QWidget* screen, const QDate& start) {
    // The dialog is first shown in the screen, then driven in the order a user taps it: the start
    // field, the start picker's date and its done button. The dialog's own done then applies the
    // range from that start to today.
    alert->showInView(screen);
    alert->startFieldTouched();
    alert->startDatePicker()->datePicker()->setDate(start);
    alert->startDatePicker()->doneAction();
    alert->doneAction();
}

// Takes four pictures in one owner session: the ranking with one account unfolded, the new members
// over three months, and the ranking's date dialog with a start chosen, before and after the end
// field is touched. Returns false at the first failed wait or save.
bool ranking(Tour& tour) {
    auto app = tour.startApp(QStringLiteral("店长"));
    BaseNavigationController* window = app->window();
    // Tool item 0 is expected to leave the points screen on top. Any other screen makes the cast
    // below null, and the check after it fails the stop.
    qobject_cast<MainViewController*>(app->mainViewController())->toolItemSelected(0);
    auto* screen = qobject_cast<MyIntegralViewController*>(window->topViewController());
    if (!screen || !tour.waitFor([screen] {
            return settled(screen) && !screen->integralContestView()->entries().isEmpty();
        }))
        return tour.fail(QStringLiteral("the ranking did not arrive"));
    // The best account's products unfolded.
    SectionTableView* table = screen->integralContestView()->tableView();
    // Only the first section whose header shows its more button is unfolded; the break leaves the
    // rest folded, so the picture shows one account open.
    for (int section = 0; section < table->numberOfSections(); ++section) {
        auto* header = qobject_cast<HeaderView*>(table->headerForSection(section));
        if (header && header->moreButton()->isVisible()) {
            header->moreAction();
            break;
        }
    }
    if (!tour.save(window, QStringLiteral("ranking.png")))
        return false;

    // The segmented control is found by its object name. Segment 1 shows the new members and
    // segment 0 returns to the ranking later.
    auto* pages = screen->findChild<SegmentedControl*>(QStringLiteral("myIntegralStyleSegmented"));
    pages->segmentButton(1)->click();
    if (!tour.waitFor([screen] {
            return settled(screen) && !screen->newMemberIntegralView()->dataDic().isEmpty();
        }))
        return tour.fail(QStringLiteral("the new members did not arrive"));
    // The current month may have no new members yet: the last three months.
    chooseStart(screen->newMemberDateAlertView(), screen, QDate::currentDate().addMonths(-3));
    // Here only the finished calls are awaited, not data, since three months may still bring an
    // empty list.
    if (!tour.waitFor([screen] { return settled(screen); }))
        return tour.fail(QStringLiteral("the new members of three months did not arrive"));
    // When the more button is hidden there is nothing to unfold, and the picture is taken as the
    // list stands.
    if (screen->newMemberIntegralView()->moreButton()->isVisible())
        screen->newMemberIntegralView()->moreButton()->click();
    if (!tour.save(window, QStringLiteral("ranking-new-members.png")))
        return false;

    pages->segmentButton(0)->click();
    // The ranking's own date action opens its dialog, unlike chooseStart. The dialog is left open
    // here so that it appears in the pictures.
    screen->dateSelectedAction();
    DateAlertView* alert = screen->contestDateAlertView();
    alert->startFieldTouched();
    const QDate today = QDate::currentDate();
    // The start becomes day 1 of the current month, whatever today's day is.
    alert->startDatePicker()->datePicker()->setDate(QDate(today.year(), today.month(), 1));
    alert->startDatePicker()->doneAction();
    // Saving after the start picker has closed shows the chosen start in the dialog rather than
    // the wheel. The wait's result is not checked, so the picture is taken either way.
    tour.waitFor([alert] { return !alert->startDatePicker()->isVisible(); });
    if (!tour.save(window, QStringLiteral("date-dialog.png")))
        return false;
    alert->endFieldTouched();
    if (!tour.save(window, QStringLiteral("date-dialog-end.png")))
        return false;
    // Cancelling closes the dialog without applying the range, so the ranking keeps its previous
    // dates.
    alert->cancelAlert();
    return true;
}

// Starts a fresh owner session on tool item 1 and takes two pictures: the goods records with
// header 1's list open, and the voucher records over three months with header 2's list open.
bool exchangeRecords(Tour& tour) {
    auto app = tour.startApp(QStringLiteral("店长"));
    BaseNavigationController* window = app->window();
    qobject_cast<MainViewController*>(app->mainViewController())->toolItemSelected(1);
    auto* screen = qobject_cast<MyExchangeViewController*>(window->topViewController());
    if (!screen || !tour.waitFor([screen] {
            // A non-null goods model is what marks the goods summary as loaded.
            return settled(screen) && screen->giftIntegralModel() != nullptr;
        }))
        return tour.fail(QStringLiteral("the goods summary did not arrive"));
    // The header tap triggers a service call. The wait after it lets the list come back before the
    // picture, though a timeout still goes on to save.
    screen->headerTapped(1);
    tour.waitFor([screen] { return settled(screen); });
    if (!tour.save(window, QStringLiteral("exchange-records.png")))
        return false;

    screen->findChild<SegmentedControl*>(QStringLiteral("integralStyleSegmented"))
        ->segmentButton(1)
        ->click();
    if (!tour.waitFor(
            [screen] { return settled(screen) && screen->voucherIntegralModel() != nullptr; }))
        return tour.fail(QStringLiteral("the voucher summary did not arrive"));
    // Vouchers are settled at the turn of the month: the last three months show some.
    chooseStart(screen->cashExchangeDateAlert(), screen, QDate::currentDate().addMonths(-3));
    // Changing the range reloads the vouchers. Waiting here keeps the header tap from racing that
    // reload.
    tour.waitFor([screen] { return settled(screen); });
    screen->headerTapped(2);
    tour.waitFor([screen] { return settled(screen); });
    return tour.save(window, QStringLiteral("exchange-records-vouchers.png"));
}

// Order 75 places this stop among all TourStops, which main sorts by order; "records" is the name
// a command line can pick. The && runs exchangeRecords only when ranking succeeded.
const TourStops stops(75, "records",
                      [](Tour& tour) { return ranking(tour) && exchangeRecords(tour); });

} // namespace
