// Member registration and its success screen, profile completion, gift and voucher exchange in
// both modes, and the goods list of a member.
#include "Tour.h"

#include "frame/AlertView.h"
#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/ImageLoader.h"
#include "frame/ScreenRoutes.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "screens/exchange/ExchangeGiftTableViewCell.h"
#include "screens/exchange/GiftExchangeViewController.h"
#include "screens/exchange/MemberIntegralAndGiftViewController.h"
#include "screens/points/MemberRegisterCompleteViewController.h"
#include "screens/points/MemberRegisterViewController.h"
#include "screens/points/UpDateMemberInfoViewController.h"
#include "state/Tools.h"
#include "widgets/DateWheelPicker.h"
#include "widgets/VellDatePickerView.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The demo member who has not told the shop the baby's birthday yet, and a regular with
// points for the larger gifts.
const QString kProfileMember = QStringLiteral("13700000015");
const QString kRegularMember = QStringLiteral("13700000004");

// Returns null whenever the top view controller is not a Screen, so callers either test the result
// or poll it inside waitFor.
template <typename Screen> Screen* top(AppDelegate& app) {
    return qobject_cast<Screen*>(app.window()->topViewController());
}

// Looks the line edit up by object name; the callers use the result directly, so the named field
// must exist on the screen.
QLineEdit* field(QWidget* screen, const char* name) {
    return screen->findChild<QLineEdit*>(QLatin1String(name));
}

// Registration runs as a clerk: first the known-number alert, then a new member filled in, the
// birthday picked, the form sent and the success screen awaited.
bool registration(Tour& tour) {
    auto app = tour.startApp(QStringLiteral("店员"));
    BaseNavigationController* window = app->window();
    window->topViewController()
        ->findChild<QAbstractButton*>(QStringLiteral("memberRegisterButton"))
        ->click();
    auto* form = top<MemberRegisterViewController>(*app);
    if (!form)
        return tour.fail(QStringLiteral("the registration form did not open"));
    // A number that is already a member's: the way to crediting or exchanging instead.
    QLineEdit* phoneField = field(form, "memberPhoneTextFiled");
    // Focus is given before typing and taken away after, and only then does the step wait for an
    // alert.
    phoneField->setFocus(Qt::MouseFocusReason);
    Tour::typeInto(phoneField, kRegularMember);
    phoneField->clearFocus();
    // Scans every AlertView under the window and returns the first visible one, or null; the cast
    // gives both returns the same type so the lambda's return type can be deduced.
    const auto alertShown = [window] {
        for (auto* alert : window->findChildren<AlertView*>())
            if (alert->isVisible())
                return alert;
        return static_cast<AlertView*>(nullptr);
    };
    if (!tour.waitFor([&] { return alertShown() != nullptr; }))
        return tour.fail(QStringLiteral("the member check did not answer"));
    if (!tour.save(window, QStringLiteral("member-register-known-number.png")))
        return false;
    // constLast needs the alert to have at least one button.
    alertShown()->buttons().constLast()->click(); // "取消"

    const QString phone = QStringLiteral("13912340001");
    Tour::typeInto(phoneField, phone);
    phoneField->clearFocus();
    Tour::typeInto(field(form, "passwordTextFiled"), QStringLiteral("123456"));
    Tour::typeInto(field(form, "passwordAgainTextFiled"), QStringLiteral("123456"));
    Tour::typeInto(field(form, "memberNameTextFiled"), QStringLiteral("王小玲"));
    // The date is set on the picker's wheel directly while it is up, so the first shot shows the
    // open picker; the done button then closes it and the wait makes sure it is hidden before the
    // next shot.
    form->birthdayTapped();
    form->datePickerView()->datePicker()->setDate(QDate(2025, 9, 18));
    if (!tour.save(window, QStringLiteral("member-register-birthday.png")))
        return false;
    form->datePickerView()->doneButton()->click();
    if (!tour.waitFor([form] { return !form->datePickerView()->isVisible(); }))
        return tour.fail(QStringLiteral("the date picker did not close"));
    if (!tour.save(window, QStringLiteral("member-register.png")))
        return false;

    form->submitAction();
    // The pointer from top converts to bool, so the wait ends once the success screen is on top.
    if (!tour.waitFor([&] { return top<MemberRegisterCompleteViewController>(*app); }))
        return tour.fail(QStringLiteral("the registration did not succeed"));
    return tour.save(window, QStringLiteral("member-register-success.png"));
}

bool profileCompletion(Tour& tour) {
    auto app = tour.startApp(QStringLiteral("店员"));
    BaseNavigationController* window = app->window();
    // The profile form is opened by route with the member's phone already set, rather than from a
    // button on the main screen.
    window->topViewController()->openScreen(Route::UpdateMemberInfo{.memberPhone = kProfileMember},
                                            false);
    auto* form = top<UpDateMemberInfoViewController>(*app);
    if (!form)
        return tour.fail(QStringLiteral("the profile form did not open"));
    form->birthdayTapped();
    form->datePickerView()->datePicker()->setDate(QDate(2025, 11, 2));
    form->datePickerView()->doneButton()->click();
    if (!tour.waitFor([form] { return !form->datePickerView()->isVisible(); }))
        return tour.fail(QStringLiteral("the date picker did not close"));
    Tour::typeInto(field(form, "memberNameTextFiled"), QStringLiteral("林晨"));
    form->submitAction();
    // Saving is judged only by the form having no service calls left in flight, not by a change of
    // screen or a message.
    if (!tour.waitFor([form] { return form->serviceCallsInFlight() == 0; }))
        return tour.fail(QStringLiteral("the profile was not saved"));
    return tour.save(window, QStringLiteral("update-member-info.png"));
}

bool exchange(Tour& tour) {
    // The exchange style is written to user defaults before each start of the app: the voucher
    // value first, with the screen opened by route and the phone set.
    Platform::userDefaults().setValue(DefaultsKey::ExchangeStyle, QStringLiteral("Voucher"));
    {
        // The braces end this first app's lifetime before the second start below.
        auto app = tour.startApp(QStringLiteral("店员"));
        app->window()->topViewController()->openScreen(
            Route::GiftExchange{.memberPhone = kRegularMember}, false);
        auto* screen = top<GiftExchangeViewController>(*app);
        if (!screen)
            return tour.fail(QStringLiteral("the exchange screen did not open"));
        Tour::typeInto(field(screen, "deductionIntegralTextFiled"), QStringLiteral("200"));
        if (!tour.save(app->window(), QStringLiteral("gift-exchange-voucher.png")))
            return false;
    }
    // In the second mode the screen is reached through the main screen's button and the phone is
    // typed in.
    Platform::userDefaults().setValue(DefaultsKey::ExchangeStyle, QStringLiteral("Kovira"));
    auto app = tour.startApp(QStringLiteral("店员"));
    BaseNavigationController* window = app->window();
    window->topViewController()
        ->findChild<QAbstractButton*>(QStringLiteral("giftExchangeButton"))
        ->click();
    auto* screen = top<GiftExchangeViewController>(*app);
    if (!screen)
        return tour.fail(QStringLiteral("the exchange screen did not open"));
    Tour::typeInto(field(screen, "memberPhoneTextFiled"), kRegularMember);
    field(screen, "memberPhoneTextFiled")->clearFocus();
    if (!tour.save(window, QStringLiteral("gift-exchange-goods.png")))
        return false;

    screen->submitAction();
    // The goods screen counts as filled once it is on top, its list of gifts the points do not
    // cover is non-empty, and no service call is pending.
    if (!tour.waitFor([&] {
            auto* goods = top<MemberIntegralAndGiftViewController>(*app);
            return goods && !goods->notEnoughGiftData().isEmpty() &&
                   goods->serviceCallsInFlight() == 0;
        }))
        return tour.fail(QStringLiteral("the goods list did not fill"));
    auto* goods = top<MemberIntegralAndGiftViewController>(*app);
    // The pictures come from the demo service.
    const auto picturesIn = [goods] {
        for (auto* cell : goods->findChildren<ExchangeGiftTableViewCell*>()) {
            const QUrl url(cell->giftProductModel()->Picture.toString());
            if (ImageLoader::shared().cachedImage(url).isNull())
                return false;
        }
        return true;
    };
    // The wait's result is ignored, so pictures that never arrive still let the shot be taken.
    tour.waitFor(picturesIn);
    if (!tour.save(window, QStringLiteral("exchange-goods-list.png")))
        return false;
    // Further down: the goods the member's points do not cover yet.
    auto* table = goods->findChild<QListWidget*>(QStringLiteral("tableView"));
    table->scrollToBottom();
    return tour.save(window, QStringLiteral("exchange-goods-list-not-enough.png"));
}

// Stops are registered under 50 and run in order, the chain ending at the first step that fails.
const TourStops stops(50, "members", [](Tour& tour) {
    return registration(tour) && profileCompletion(tour) && exchange(tour);
});

} // namespace
