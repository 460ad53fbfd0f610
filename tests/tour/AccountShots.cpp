// The password reset from the login screen (filled in, then counting down), the settings with
// the scan switch off and on, the about page, and the emergency channel with the demo
// service's web gateway page.
#include "Tour.h"

#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/ProgressHUD.h"
#include "frame/ScreenRoutes.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "screens/account/ForgetPasswordViewController.h"
#include "screens/account/LoginViewController.h"
#include "screens/account/SettingViewController.h"
#include "screens/main/MainViewController.h"
#include "state/Tools.h"
#include "widgets/SwitchControl.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Starts with nobody logged in, so the login screen is on top, and uses the demo clerk's phone.
bool passwordReset(Tour& tour) {
    const DemoData::Login clerk = tour.demo().login(QStringLiteral("店员"));
    auto app = tour.startApp({});
    BaseNavigationController* window = app->window();
    auto* login = qobject_cast<LoginViewController*>(window->topViewController());
    if (!login)
        return tour.fail(QStringLiteral("the login screen did not come up"));
    Tour::typeInto(login->findChild<QLineEdit*>(QStringLiteral("userAccountTextFiled")),
                   clerk.phone);
    login->forgetPasswordAction();
    auto* reset = qobject_cast<ForgetPasswordViewController*>(window->topViewController());
    if (!reset)
        return tour.fail(QStringLiteral("the password reset did not open"));
    Tour::typeInto(reset->findChild<QLineEdit*>(QStringLiteral("newPasswordTextFiled")),
                   QStringLiteral("newpass88"));
    // Focus is taken off the field so the picture shows its resting look.
    reset->findChild<QLineEdit*>(QStringLiteral("newPasswordTextFiled"))->clearFocus();
    if (!tour.save(window, QStringLiteral("password-reset.png")))
        return false;

    // Asking for a code starts the countdown on the same button.
    reset->findChild<QPushButton*>(QStringLiteral("getCodeButton"))->click();
    // The countdown shows the remaining time with the seconds character as the last character of
    // the button's text.
    const auto counting = [reset] {
        return reset->findChild<QPushButton*>(QStringLiteral("getCodeButton"))
            ->text()
            .endsWith(QStringLiteral("秒"));
    };
    // The wait covers both the countdown and the demo service having recorded a code for that
    // phone.
    if (!tour.waitFor(
            [&] { return counting() && !tour.demo().lastSmsCode(clerk.phone).isEmpty(); }))
        return tour.fail(QStringLiteral("no code was sent"));
    // Types in the code the demo service issued, so the second picture shows a filled-in form.
    Tour::typeInto(reset->findChild<QLineEdit*>(QStringLiteral("checkCodeTextFiled")),
                   tour.demo().lastSmsCode(clerk.phone));
    reset->findChild<QLineEdit*>(QStringLiteral("checkCodeTextFiled"))->clearFocus();
    return tour.save(window, QStringLiteral("password-reset-countdown.png"));
}

bool settings(Tour& tour) {
    // Clearing the stored scanning style makes the first picture show the switch in its default
    // position.
    Platform::userDefaults().remove(DefaultsKey::ScanningStyle);
    auto app = tour.startApp(QStringLiteral("店长"));
    BaseNavigationController* window = app->window();
    app->mainViewController()->openScreen(Route::Setting{}, false);
    auto* screen = qobject_cast<SettingViewController*>(window->topViewController());
    if (!screen)
        return tour.fail(QStringLiteral("the settings did not open"));
    if (!tour.save(window, QStringLiteral("settings.png")))
        return false;
    // One click flips the switch for the barcode picture, and the second click sets it back.
    screen->findChild<SwitchControl*>(QStringLiteral("scanningStyleSwitch"))->click();
    if (!tour.save(window, QStringLiteral("settings-barcode.png")))
        return false;
    screen->findChild<SwitchControl*>(QStringLiteral("scanningStyleSwitch"))->click();

    // Row 1 of section 0 opens the about page, which is popped again so the settings are on top
    // for the logout.
    screen->didSelectRowAtIndexPath(1, 0);
    if (!tour.save(window, QStringLiteral("about.png")))
        return false;
    window->popViewControllerAnimated(false);

    screen->loginOutAction();
    if (!tour.save(window, QStringLiteral("settings-logout.png")))
        return false;
    return true;
}

bool emergency(Tour& tour) {
    auto app = tour.startApp(QStringLiteral("店长"));
    BaseNavigationController* window = app->window();
    app->mainViewController()->openScreen(Route::Setting{}, false);
    auto* screen = qobject_cast<SettingViewController*>(window->topViewController());
    if (!screen)
        return tour.fail(QStringLiteral("the settings did not open"));
    // Row 2 of section 0 opens the emergency channel; if the top screen is still the settings,
    // nothing opened.
    screen->didSelectRowAtIndexPath(2, 0);
    BaseViewController* channel = window->topViewController();
    if (channel == screen)
        return tour.fail(QStringLiteral("the emergency channel did not open"));
    if (!tour.save(window, QStringLiteral("emergency.png")))
        return false;
    // The channel's button pushes the web page, whose title changes once the gateway page has
    // loaded.
    channel->findChild<QPushButton*>(QStringLiteral("putInButton"))->click();
    BaseViewController* page = window->topViewController();
    if (page == channel)
        return tour.fail(QStringLiteral("the web page did not open"));
    if (!tour.waitFor([page] { return page->title() == QStringLiteral("禾悦妈妈应急通道"); }))
        return tour.fail(QStringLiteral("the gateway page did not load"));
    // The page paints a moment after it has loaded.
    waitUntil([] { return false; }, 1500);
    return tour.save(window, QStringLiteral("emergency-web.png"));
}

// The && stops at the first failing stop, so later stops are skipped after a failure.
const TourStops stops(80, "account", [](Tour& tour) {
    return passwordReset(tour) && settings(tour) && emergency(tour);
});

} // namespace
