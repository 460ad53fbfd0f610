// The login screen and the main screen, after a login and on the next start.
#include "Tour.h"

#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/ImageLoader.h"
#include "frame/MarqueeLabel.h"
#include "screens/account/LoginViewController.h"
#include "screens/main/MainViewController.h"
#include "screens/main/TableAlertView.h"
#include "state/Tools.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// First start: the login screen, filled in, then the summary after the login.
bool loginAndSummary(Tour& tour) {
    // The demo login found under the role name supplies the phone and password typed into the form
    // below.
    const DemoData::Login owner = tour.demo().login(QStringLiteral("店长"));
    // An empty role starts the app with no session, so the top of the navigation stack is expected
    // to be the login screen; a failed cast means it is not.
    auto app = tour.startApp({});
    BaseNavigationController* window = app->window();
    auto* login = qobject_cast<LoginViewController*>(window->topViewController());
    if (!login)
        return tour.fail(QStringLiteral("the login screen did not come up"));
    Tour::typeInto(login->findChild<QLineEdit*>(QStringLiteral("userAccountTextFiled")),
                   owner.phone);
    Tour::typeInto(login->findChild<QLineEdit*>(QStringLiteral("userPasswordTextFiled")),
                   owner.password);
    login->findChild<QLineEdit*>(QStringLiteral("userPasswordTextFiled"))->clearFocus();
    if (!tour.save(window, QStringLiteral("login.png")))
        return false;

    login->findChild<QPushButton*>(QStringLiteral("loginButton"))->click();
    // The main screen is taken from the app rather than from the stack top, and the wait checks
    // tableAlertView() for null before asking whether it is visible, since the summary may not
    // exist yet.
    auto* main = qobject_cast<MainViewController*>(app->mainViewController());
    if (!tour.waitFor(
            [&] { return main->tableAlertView() && main->tableAlertView()->isVisible(); }))
        return tour.fail(QStringLiteral("the summary did not appear after the login"));
    return tour.save(window, QStringLiteral("main-summary.png"));
}

// Next start with the session kept: the advert and the notice arrive.
bool mainScreen(Tour& tour, const QString& role, const QString& file) {
    auto app = tour.startApp(role);
    BaseNavigationController* window = app->window();
    auto* main = qobject_cast<MainViewController*>(app->mainViewController());
    // True only when an advert record exists and the image at its Picture URL is already in the
    // loader's cache; a missing advert returns false without touching the cache.
    const auto advertLoaded = [] {
        const auto advert = Tools::getAdvertFromeUserInfo();
        return advert &&
               !ImageLoader::shared()
                    .cachedImage(QUrl(advert->value(QStringLiteral("Picture")).toString()))
                    .isNull();
    };
    auto* notice = main->findChild<MarqueeLabel*>(QStringLiteral("noticeLabel"));
    if (!tour.waitFor(
            [&] { return advertLoaded() && notice->text() != QStringLiteral("暂无公告..."); }))
        return tour.fail(QStringLiteral("the advert or the notice did not arrive"));
    return tour.save(window, file);
}

// The && chain runs the login first, then the main screen for each role, and stops at the first
// step that returns false.
const TourStops stops(10, "main", [](Tour& tour) {
    return loginAndSummary(tour) && mainScreen(tour, QStringLiteral("店长"), "main.png") &&
           mainScreen(tour, QStringLiteral("店员"), "main-clerk.png");
});

} // namespace
