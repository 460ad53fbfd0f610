/*
 * Checks the main screen's member-points entry: the button is visible, and tapping it pushes a
 * scanner in the points style with its title and no member phone. Launching the app delegate
 * yields a main screen that has an entry screen for member points.
 */
#include "PointsHarness.h"

#include "frame/AppDelegate.h"
#include "screens/main/MainViewController.h"
#include "screens/points/ScanningViewController.h"

namespace {

class MainEntryTest : public PointsHarness {};

TEST_F(MainEntryTest, MemberPointsOpensThePointsScan) {
    auto* main = new MainViewController;
    transport->stayQuiet();
    showRoot(main);
    ASSERT_NE(find(QStringLiteral("memberIntegralButton")), nullptr);
    EXPECT_TRUE(find(QStringLiteral("memberIntegralButton"))->isVisible());

    tap(QStringLiteral("memberIntegralButton"));
    auto* scanner = topScreenAs<ScanningViewController>();
    ASSERT_NE(scanner, nullptr);
    // The scanner opened from the main screen starts without a member phone; its style and title
    // come from this entry alone.
    EXPECT_EQ(scanner->style, ScanningViewController::PointsScan);
    EXPECT_EQ(scanner->title(), "积分扫码");
    EXPECT_TRUE(scanner->memberPhone.isEmpty());
}

TEST_F(MainEntryTest, TheAppGivesTheMainScreenItsPointsEntry) {
    AppDelegate app;
    app.applicationDidFinishLaunching();
    ASSERT_NE(app.mainViewController(), nullptr);
    ASSERT_NE(qobject_cast<MainViewController*>(app.mainViewController()), nullptr);
    EXPECT_TRUE(MainViewController::hasEntryScreen(MainEntry::memberIntegral));
}

} // namespace
