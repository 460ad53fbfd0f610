/*
 * Checks start-up and shutdown of AppDelegate against the platform fixture's scripted transport
 * and scheduler. Each test registers the screens before building the delegate and clears the
 * registry afterwards, so no registration carries over to the next test. The tests cover the
 * window's size and root screen both with and without a stored user record. They also cover how
 * often, and in what order, teardown work runs when the app terminates.
 */
#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/ScreenRegistry.h"
#include "platform/Platform.h"
#include "screens/Screens.h"
#include "screens/account/LoginViewController.h"
#include "screens/main/MainViewController.h"
#include "state/Tools.h"
#include "support/PlatformFixture.h"
#include "support/QtPrinters.h"

namespace {

class AppDelegateTest : public PlatformFixture {
protected:
    // Screens are registered after the fixture's own set-up so the delegate can create them, and
    // TearDown undoes the two steps in reverse order.
    void SetUp() override {
        PlatformFixture::SetUp();
        registerScreens();
    }
    void TearDown() override {
        ScreenRegistry::clear();
        PlatformFixture::TearDown();
    }
};

TEST_F(AppDelegateTest, startsOnAPhoneSizedWindowWithTheMainScreenAtTheRoot) {
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    BaseNavigationController* window = delegate.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(375, 667));
    ASSERT_FALSE(window->viewControllers().isEmpty());
    EXPECT_EQ(window->viewControllers().first(), delegate.mainViewController());
    EXPECT_NE(qobject_cast<LoginViewController*>(window->topViewController()), nullptr)
        << "nobody logged in: the login screen is over the main screen";
    // Advancing the fake clock by ten seconds lets any delayed start-up work fire, so a zero send
    // count shows that none is queued.
    scheduler->advance(10000);
    EXPECT_EQ(transport->sentCount(), 0) << "nothing else happens at start-up";
}

TEST_F(AppDelegateTest, withASessionTheMainScreenRefreshesIt) {
    // A stored user record counts as a session: no login screen is pushed, and the main screen
    // asks the service for getUserInfo exactly once.
    Tools::setUserInfo({{"UserAccount", "13800000000"}, {"UserPhone", "13800000000"}});
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(delegate.window()->topViewController(), delegate.mainViewController());
    EXPECT_EQ(transport->sentMethods(), QStringList({"getUserInfo"}));
}

} // namespace

namespace {

TEST_F(AppDelegateTest, quittingClosesTheWindowThenTakesTheProcessWideObjectsDown) {
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    bool windowGoneFirst = false;
    int steps = 0;
    // The hook records whether the window was already gone when process-wide teardown ran. The
    // second terminate call checks that the hook does not run again.
    Platform::atShutdown([&] {
        ++steps;
        windowGoneFirst = delegate.window() == nullptr;
    });
    delegate.applicationWillTerminate();
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(windowGoneFirst) << "screens go before what they use";
    delegate.applicationWillTerminate();
    EXPECT_EQ(steps, 1) << "once";
}

} // namespace
