/*
 * Tests BaseNavigationController's lifecycle on a stack of TestScreens. Each screen given the
 * shared journal appends "name load", "name appear" or "name disappear", so a test compares the
 * exact call order after show, push, pop and popToRoot. Other cases check the default 375×667
 * window, release of a popped screen, a push made during an appearance, the back, left and right
 * bar buttons, and the geometry when the bar is hidden.
 */
#include "TestScreen.h"

#include "frame/BaseNavigationController.h"
#include "frame/NavigationItem.h"
#include "support/ScreenHarness.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

class NavigationTest : public ScreenHarness {
protected:
    // Shared event log; tests clear it just before the step whose events they compare.
    QStringList journal;
};

// Building the controller calls nothing. The first show loads the root and makes it appear. Hiding
// and showing the window again adds no events.
TEST_F(NavigationTest, rootLoadsAndAppearsWhenTheWindowFirstShows) {
    auto* root = new TestScreen(QStringLiteral("root"), &journal);
    auto* navigation = new BaseNavigationController(root);
    EXPECT_TRUE(journal.isEmpty()) << "nothing happens before the window shows";
    navigation->show();
    EXPECT_EQ(journal, QStringList({"root load", "root appear"}));
    navigation->hide();
    navigation->show();
    EXPECT_EQ(journal.size(), 2) << "showing the window again is not an appearance";
    EXPECT_EQ(navigation->size(), QSize(375, 667));
    delete navigation;
}

// A push loads the new screen, makes the covered one disappear, then makes the new one appear. A
// pop does the reverse, with no load. Popping when only the root is left records nothing.
TEST_F(NavigationTest, pushAndPopCallTheLifecycleLikeAPhoneStack) {
    showRoot(new TestScreen(QStringLiteral("root"), &journal));
    journal.clear();

    auto* second = new TestScreen(QStringLiteral("second"), &journal);
    push(second);
    EXPECT_EQ(journal, QStringList({"second load", "root disappear", "second appear"}));
    EXPECT_EQ(topScreen(), second);
    EXPECT_EQ(second->navigationController(), navigation());
    EXPECT_TRUE(second->isVisible());

    journal.clear();
    const QPointer<TestScreen> popped(second);
    pop();
    EXPECT_EQ(journal, QStringList({"second disappear", "root appear"}));
    EXPECT_EQ(topScreen()->objectName(), "root");
    EXPECT_FALSE(second->isVisible());
    // The popped screen is only seen as released after posted DeferredDelete events are processed,
    // which is when the QPointer becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popped.isNull()) << "a popped screen is released";

    journal.clear();
    pop();
    EXPECT_TRUE(journal.isEmpty()) << "the root is never popped";
}

// Popping to the root calls only the top screen and the root. "a", in the middle of the stack,
// records nothing.
TEST_F(NavigationTest, popToRootRevealsTheRootOnce) {
    showRoot(new TestScreen(QStringLiteral("root"), &journal));
    push(new TestScreen(QStringLiteral("a"), &journal));
    push(new TestScreen(QStringLiteral("b"), &journal), true);
    journal.clear();
    navigation()->popToRootViewControllerAnimated(true);
    EXPECT_EQ(journal, QStringList({"b disappear", "root appear"}));
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
}

// When a screen pushes from its own viewWillAppear, the pushed screen ends on top and visible, and
// the pusher ends hidden. The journal holds only the login screen's events because Pusher logs
// nothing.
TEST_F(NavigationTest, aScreenPushedWhileAppearingEndsOnTop) {
    // The main screen pushes the login screen from its own appearance.
    class Pusher final : public BaseViewController {
    public:
        explicit Pusher(QStringList* journal)
            : m_journal(journal) {}
        void viewWillAppear() override {
            // The flag limits the push to the first appearance; without it, returning to this
            // screen would push another login screen.
            if (!m_pushed) {
                m_pushed = true;
                navigationController()->pushViewController(
                    new TestScreen(QStringLiteral("login"), m_journal), false);
            }
        }
        QStringList* m_journal;
        bool m_pushed = false;
    };
    auto* root = new Pusher(&journal);
    showRoot(root);
    ASSERT_NE(topScreen(), root);
    EXPECT_EQ(topScreen()->objectName(), "login");
    EXPECT_TRUE(topScreen()->isVisible());
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(journal, QStringList({"login load", "login appear"}));
}

// The root has no back button. A pushed screen gets a visible backButton, and tapping it pops back
// to the root.
TEST_F(NavigationTest, pushedScreensGetTheBackControlAndItPops) {
    auto* root = new TestScreen(QStringLiteral("root"));
    showRoot(root);
    EXPECT_FALSE(root->navigationItem()->backButton()->isVisible());
    push(new TestScreen(QStringLiteral("second")));
    auto* back = find<QPushButton>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    tap(back);
    EXPECT_EQ(topScreen(), root);
}

// Either flag gives the pushed screen a leftBarButton in place of the back button, and tapping it
// also pops to the root.
TEST_F(NavigationTest, ownLeftButtonsReplaceTheBackControl) {
    const struct {
        const char* name;
        bool backItem;
        bool cancelItem;
    } cases[] = {{"back button item", true, false}, {"cancel button item", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* root = new TestScreen(QStringLiteral("root"));
        showRoot(root);
        auto* screen = new TestScreen(QStringLiteral("second"));
        screen->setIsbackButtonItem(c.backItem);
        screen->setIsCancelButtonItem(c.cancelItem);
        push(screen);
        EXPECT_FALSE(screen->navigationItem()->backButton()->isVisible());
        auto* left = find<QPushButton>(QStringLiteral("leftBarButton"));
        ASSERT_NE(left, nullptr);
        EXPECT_TRUE(left->isVisible());
        tap(left);
        EXPECT_EQ(topScreen(), root);
    }
}

// The title shows in titleLabel. A right button exists only after setIsRightItem, and each tap
// adds one to rightTaps. Once a plain screen is pushed, no rightBarButton can be found.
TEST_F(NavigationTest, titleAndRightButton) {
    auto* root = new TestScreen(QStringLiteral("root"));
    root->setTitle(QStringLiteral("会员积分"));
    root->setIsRightItem(true);
    showRoot(root);
    EXPECT_EQ(find<QLabel>(QStringLiteral("titleLabel"))->text(), "会员积分");
    ASSERT_NE(root->rightBarButton(), nullptr);
    root->rightBarButton()->setText(QStringLiteral("多次扫码"));
    tap(QStringLiteral("rightBarButton"));
    EXPECT_EQ(root->rightTaps, 1);

    auto* plain = new TestScreen(QStringLiteral("plain"));
    push(plain);
    EXPECT_EQ(plain->rightBarButton(), nullptr);
    EXPECT_EQ(find(QStringLiteral("rightBarButton")), nullptr)
        << "the bar shows only the top screen's items";
}

// With the bar shown, the screen is 667 minus kNavigationBarHeight tall and starts just below the
// bar. Hiding the bar gives it the full 667 px from (0, 0).
TEST_F(NavigationTest, hidingTheBarGivesTheScreenTheWholeWindow) {
    auto* root = new TestScreen(QStringLiteral("root"));
    showRoot(root);
    EXPECT_EQ(root->height(), 667 - BaseNavigationController::kNavigationBarHeight);
    navigation()->setNavigationBarHidden(true);
    EXPECT_EQ(root->height(), 667);
    EXPECT_EQ(root->mapTo(navigation(), QPoint(0, 0)), QPoint(0, 0));
    navigation()->setNavigationBarHidden(false);
    EXPECT_EQ(root->mapTo(navigation(), QPoint(0, 0)),
              QPoint(0, BaseNavigationController::kNavigationBarHeight));
}

} // namespace
