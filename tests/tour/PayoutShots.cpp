// The personal-information screen of the owner and of a clerk, its three editors (the address
// editor with its area picker up), and the payout accounts: the list with one row swiped open,
// the add form for a bank card and with the Alipay kind chosen, and the edit form.
#include "Tour.h"

#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/ScreenRoutes.h"
#include "frame/refresh/TovoRefresh.h"
#include "frame/refresh/TovoRefreshHeaderView.h"
#include "screens/account/EditShopAddressViewController.h"
#include "screens/account/ShopInfoViewController.h"
#include "screens/shop/AddPayCodeViewController.h"
#include "screens/shop/PayCodeTableView.h"
#include "screens/shop/UserPayCodeViewController.h"
#include "state/Tools.h"
#include "widgets/GeoAreaPickerView.h"
#include "widgets/PickerView.h"
#include "widgets/PickerWheel.h"
#include "widgets/PullDownView.h"
#include "widgets/SegmentedControl.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// The same cast as elsewhere but taken from the window; null when the top screen is not a T.
template <typename T> T* topAs(BaseNavigationController* window) {
    return qobject_cast<T*>(window->topViewController());
}

// Opens the personal-information screen from the main screen, its record refreshed.
ShopInfoViewController* openShopInfo(Tour& tour, AppDelegate& app) {
    // Returns null both when the screen did not come up and when its service calls never settled
    // within the wait; callers turn null into a failure.
    BaseNavigationController* window = app.window();
    window->topViewController()->openScreen(Route::ShopInfo{}, false);
    auto* info = topAs<ShopInfoViewController>(window);
    if (!info || !tour.waitFor([info] { return info->serviceCallsInFlight() == 0; }))
        return nullptr;
    return info;
}

// The row is found by object name and sent its tapped method by name; the result of invokeMethod
// is not checked, so true only means the cell exists.
bool tapRow(QWidget* screen, const QString& row) {
    auto* cell = screen->findChild<QWidget*>(row);
    if (!cell)
        return false;
    QMetaObject::invokeMethod(cell, "tapped");
    return true;
}

// Pops the top screen and waits until the given screen is on top again, so the next tap goes to
// it.
bool popBack(Tour& tour, BaseNavigationController* window, QWidget* to) {
    window->popViewControllerAnimated(false);
    return tour.waitFor([&] { return window->topViewController() == to; });
}

// Turns the picker's wheels to a place, one column after the other.
bool turnPicker(GeoAreaPickerView* picker, const QStringList& place) {
    // For three names, wheel 0 is turned to the first, wheel 1 to the second and wheel 2 to the
    // third; a name missing from a wheel's titles returns false at once, leaving the earlier
    // wheels turned.
    for (int component = 0; component < place.size(); ++component) {
        PickerWheel* wheel = picker->locatePicker()->wheel(component);
        const int row = int(wheel->titles().indexOf(place[component]));
        if (row < 0)
            return false;
        wheel->turnToRow(row);
    }
    return true;
}

// Each editor is opened from its row on the information screen, shot, and popped back before the
// next row is tapped; any step that fails ends the whole chain.
bool editors(Tour& tour, BaseNavigationController* window, ShopInfoViewController* info) {
    if (!tapRow(info, QStringLiteral("userNameCell")) ||
        !tour.save(window, QStringLiteral("edit-user-name.png")) || !popBack(tour, window, info))
        return tour.fail(QStringLiteral("the name editor"));

    if (!tapRow(info, QStringLiteral("passwordCell")))
        return tour.fail(QStringLiteral("the password editor did not open"));
    // The password editor is used through the base type, so its fields are found by name only.
    BaseViewController* password = window->topViewController();
    Tour::typeInto(password->findChild<QLineEdit*>(QStringLiteral("oldPasswordTextFiled")),
                   QStringLiteral("kovira123"));
    Tour::typeInto(password->findChild<QLineEdit*>(QStringLiteral("newPasswordTextFiled")),
                   QStringLiteral("mom2024"));
    if (!tour.save(window, QStringLiteral("edit-password.png")) || !popBack(tour, window, info))
        return tour.fail(QStringLiteral("the password editor"));

    if (!tapRow(info, QStringLiteral("shopAddressCell")))
        return tour.fail(QStringLiteral("the address editor did not open"));
    auto* address = topAs<EditShopAddressViewController>(window);
    if (!address)
        return tour.fail(QStringLiteral("the address editor did not open"));
    Tour::typeInto(address->findChild<QLineEdit*>(QStringLiteral("detailTextFiled")),
                   QStringLiteral("江南大道1088号"));
    address->findChild<QLineEdit*>(QStringLiteral("detailTextFiled"))->clearFocus();
    GeoAreaPickerView* picker = address->areaPickerView();
    // The picker is shown in the editor, turned to the place, and its area string handed to
    // pickerArea, as a choice would be, before the shot.
    picker->showInView(address);
    if (!turnPicker(picker,
                    {QStringLiteral("浙江省"), QStringLiteral("杭州市"), QStringLiteral("滨江区")}))
        return tour.fail(QStringLiteral("浙江省 杭州市 滨江区 is missing from the area file"));
    address->pickerArea(picker, picker->areaString());
    // The picker is fully up when its bottom edge meets the editor's: with an editor 667 high and
    // a picker 260 high, that is when its y reaches 407.
    if (!tour.waitFor([&] { return picker->y() + picker->height() == address->height(); }) ||
        !tour.save(window, QStringLiteral("edit-shop-address.png")))
        return tour.fail(QStringLiteral("the area picker did not come up"));
    return popBack(tour, window, info);
}

// The add form filled in for a bank card, the same form with the Alipay kind chosen, then the
// card added for real.
bool addForm(Tour& tour, BaseNavigationController* window, UserPayCodeViewController* list) {
    // Calling the list's row handler with the add row opens the add form, as a tap on that row
    // would.
    list->tableView(list->userPayCodeTableView(), PayCodeTableView::kAddRow);
    auto* form = topAs<AddPayCodeViewController>(window);
    if (!form)
        return tour.fail(QStringLiteral("the add form did not open"));
    Tour::typeInto(form->findChild<QLineEdit*>(QStringLiteral("userNameTextFiled")),
                   QStringLiteral("王芳"));
    Tour::typeInto(form->findChild<QLineEdit*>(QStringLiteral("idCardTextFiled")),
                   QStringLiteral("33010619880101123X"));
    Tour::typeInto(form->findChild<QLineEdit*>(QStringLiteral("accountTextFiled")),
                   QStringLiteral("6217000010001234567"));
    form->findChild<QLineEdit*>(QStringLiteral("accountTextFiled"))->clearFocus();
    // indexOf gives -1 when the bank is not in the list, which fails the step before selectRow.
    const int bank = int(form->bankListView()->listData().indexOf(QStringLiteral("招商银行")));
    if (bank < 0)
        return tour.fail(QStringLiteral("招商银行 is missing from the bank list"));
    form->bankListView()->selectRow(bank);
    GeoAreaPickerView* picker = form->areaPickerView();
    picker->showInView(form);
    if (!turnPicker(picker, {QStringLiteral("浙江省"), QStringLiteral("杭州市")}))
        return tour.fail(QStringLiteral("浙江省 杭州市 is missing from the area file"));
    // doneAction is followed by a wait for the picker to hide, so it is not in the shot.
    picker->doneAction();
    if (!tour.waitFor([picker] { return !picker->isVisible(); }) ||
        !tour.save(window, QStringLiteral("add-pay-code.png")))
        return false;

    auto* kinds = form->findChild<SegmentedControl*>(QStringLiteral("payCodeTypeSegmented"));
    // After the Alipay shot the bank-card kind is chosen again, so the form sent is the filled-in
    // bank card.
    kinds->segmentButton(AddPayCodeViewController::AlipaySegment)->click();
    if (!tour.save(window, QStringLiteral("add-pay-code-alipay.png")))
        return false;
    kinds->segmentButton(AddPayCodeViewController::BankCardSegment)->click();
    form->submitAction();
    // The new card counts as added once the list is back on top with exactly two payout accounts;
    // the earlier wait only asked for a non-empty list.
    if (!tour.waitFor([&] {
            return window->topViewController() == list &&
                   list->userPayCodeTableView()->payCodes().size() == 2;
        }))
        return tour.fail(QStringLiteral("the new card did not reach the list"));
    return true;
}

bool payCodes(Tour& tour, BaseNavigationController* window, ShopInfoViewController* info) {
    if (!tapRow(info, QStringLiteral("payCodeCell")))
        return tour.fail(QStringLiteral("the payout accounts did not open"));
    auto* list = topAs<UserPayCodeViewController>(window);
    if (!list || !tour.waitFor([list] {
            return !list->userPayCodeTableView()->payCodes().isEmpty() &&
                   list->serviceCallsInFlight() == 0;
        }))
        return tour.fail(QStringLiteral("the payout accounts did not arrive"));
    if (!addForm(tour, window, list))
        return false;

    PayCodeTableView* table = list->userPayCodeTableView();
    // The list's refresh header must reach its normal state before row 1 is swiped open for the
    // shot; the delete buttons are closed again afterwards.
    TovoRefreshHeaderView* header = TovoRefresh::header(table);
    if (!tour.waitFor(
            [header] { return header->state() == TovoRefreshBaseView::TovoRefreshStateNormal; }))
        return tour.fail(QStringLiteral("the list's refresh did not end"));
    table->payCodeCell(1)->setOpen(true);
    if (!tour.save(window, QStringLiteral("pay-code-list.png")))
        return false;
    table->closeDeleteButtons();

    // Row 2 goes through the same handler and opens the add form's type again, this time for
    // editing.
    list->tableView(table, 2);
    if (!topAs<AddPayCodeViewController>(window))
        return tour.fail(QStringLiteral("the edit form did not open"));
    return tour.save(window, QStringLiteral("edit-pay-code.png"));
}

// The owner's stops share one app and one information screen: its shot, the three editors, then
// the payout accounts.
bool ownerStops(Tour& tour) {
    auto app = tour.startApp(QStringLiteral("店长"));
    BaseNavigationController* window = app->window();
    ShopInfoViewController* info = openShopInfo(tour, *app);
    if (!info)
        return tour.fail(QStringLiteral("the personal information did not open"));
    return tour.save(window, QStringLiteral("shop-info-owner.png")) &&
           editors(tour, window, info) && payCodes(tour, window, info);
}

// The clerk gets only the information screen, in a fresh start of the app.
bool clerkStops(Tour& tour) {
    auto app = tour.startApp(QStringLiteral("店员"));
    if (!openShopInfo(tour, *app))
        return tour.fail(QStringLiteral("the clerk's personal information did not open"));
    return tour.save(app->window(), QStringLiteral("shop-info-clerk.png"));
}

// Registered under 60; the clerk's screen is shot only if every owner step passed.
const TourStops stops(60, "payout",
                      [](Tour& tour) { return ownerStops(tour) && clerkStops(tour); });

} // namespace
