// The clerk and activity screens against the substitute service with its demo shop, in this
// process over real HTTP: paging through every account, adding one, disabling one, and the
// activities clearing the main screen's badge.
#include "support/DemoShopTest.h"

#include "frame/BaseNavigationController.h"
#include "frame/refresh/TovoRefresh.h"
#include "frame/refresh/TovoRefreshFooterView.h"
#include "frame/refresh/TovoRefreshHeaderView.h"
#include "screens/account/LoginViewController.h"
#include "screens/main/MainViewController.h"
#include "screens/news/ActivityTableView.h"
#include "screens/news/ActivityViewController.h"
#include "screens/shop/AddClerkViewController.h"
#include "screens/shop/MyClerkTableView.h"
#include "screens/shop/MyClerksViewController.h"
#include "service/SoapRequest.h"
#include "state/Tools.h"
#include "support/QtPrinters.h"
#include "widgets/SegmentedControl.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the clerk and activity screens against the demo shop and compares what they list with
// what the service returns when called directly. serviceAccounts builds the reference list by
// paging the getClerk call 100 rows at a time. openClerks and pullUp drive the clerk screen and
// wait for its replies. listedPhones reads the local clerk store that the screen fills, while
// shownPhones reads the visible rows of one filter. Each test first opens the app, through
// startApp or a login it walks itself, and bounds every wait by kTimeoutMs.
constexpr int kTimeoutMs = 20000;

// Clears the field, then sends one KeyPress per character with that character as the event text,
// so the line edit receives it as typed input.
void typeInto(QLineEdit* field, const QString& text) {
    field->clear();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

class ListsEndToEnd : public DemoShopTest {
protected:
    // Every account of the demo shop in the service's order.
    QList<QVariantMap> serviceAccounts() {
        QList<QVariantMap> accounts;
        // Stops on the first page with fewer than 100 rows. For example, 250 accounts give pages
        // of 100, 100 and 50, and page 3 returns; with exactly 200, a third call returns an empty
        // page.
        for (int page = 1;; ++page) {
            const QVariantList rows =
                callServiceAndWait(
                    "getClerk",
                    {{"phone", owner.phone}, {"page", QString::number(page)}, {"row", "100"}})
                    .value("MyClerk")
                    .toList();
            for (const QVariant& row : rows)
                accounts << row.toMap();
            if (rows.size() < 100)
                return accounts;
        }
    }
    static QStringList phonesOf(const QList<QVariantMap>& accounts) {
        QStringList phones;
        for (const QVariantMap& account : accounts)
            phones << account.value("UserPhone").toString();
        return phones;
    }

    // The clerk list from the owner's third tool item, its first page in.
    MyClerksViewController* openClerks(MainViewController* main) {
        // Index 2 is the owner's third tool item. The screen it pushes is taken from the top of
        // the navigation stack, and the cast yields null if any other screen is there.
        main->toolItemSelected(2);
        auto* list = qobject_cast<MyClerksViewController*>(window->topViewController());
        EXPECT_NE(list, nullptr);
        if (list) {
            EXPECT_TRUE(waitForReplies(list));
        }
        return list;
    }
    // Ready once no service call is in flight and the table's header has stopped refreshing;
    // returns false if that takes longer than kTimeoutMs.
    static bool waitForReplies(BaseViewController* screen) {
        return waitUntil(
            [screen] {
                return screen->serviceCallsInFlight() == 0 &&
                       !TovoRefresh::header(screen->findChild<BaseTableView*>())->isRefreshing();
            },
            kTimeoutMs);
    }
    // Pulls up once and waits for the page; returns the rows it added to both filters.
    static int pullUp(MyClerksViewController* list) {
        // Counts rows in the store rather than in the visible filter, so enabled and disabled rows
        // both count.
        const int before = int(listedPhones(list).size());
        TovoRefresh::footerBeginRefreshing(list->myClerkTableView());
        // Waits for the reply first and then for the footer to stop refreshing. A result of 0
        // means the pull brought no new rows, which the callers treat as the end of the list.
        waitUntil([list] { return list->serviceCallsInFlight() == 0; }, kTimeoutMs);
        waitUntil([list] { return !TovoRefresh::footer(list->myClerkTableView())->isRefreshing(); },
                  kTimeoutMs);
        return int(listedPhones(list).size()) - before;
    }
    // Clicking the segment switches the filter. In these tests 0 shows the enabled clerks and 1
    // the disabled ones, and rows are read in table order.
    static QStringList shownPhones(MyClerksViewController* list, int filter) {
        list->findChild<SegmentedControl*>("clerkStyleSegmentedControl")
            ->segmentButton(filter)
            ->click();
        QStringList phones;
        for (int row = 0; row < list->myClerkTableView()->numberOfRows(); ++row)
            phones << list->myClerkTableView()->clerkAt(row)->userPhone;
        return phones;
    }
    // Everything listed, in the stored order.
    static QStringList listedPhones(MyClerksViewController*) {
        // A fresh ClerkEntityManager reads what the screen saved to the store, not what its table
        // holds.
        QStringList phones;
        for (const auto& clerk : ClerkEntityManager().clerks())
            phones << clerk->userPhone;
        return phones;
    }
};

TEST_F(ListsEndToEnd, pagingThroughEveryAccountOfTheShop) {
    const QList<QVariantMap> accounts = serviceAccounts();
    // With 20 rows to a screen page, 41 accounts take at least three pages.
    ASSERT_GE(accounts.size(), 41) << "the demo shop has three pages of accounts";
    auto* list = openClerks(startApp());
    ASSERT_NE(list, nullptr);
    // The first screen page holds the service's first 20 accounts in the same order.
    EXPECT_EQ(listedPhones(list), phonesOf(accounts.mid(0, 20)));

    int pages = 1;
    while (pullUp(list) > 0)
        ++pages;
    // The final pull that added nothing is not counted, so pages is the rounded-up quotient: 45
    // accounts give (45 + 19) / 20 = 3.
    EXPECT_EQ(pages, (accounts.size() + 19) / 20);
    EXPECT_EQ(listedPhones(list), phonesOf(accounts));

    QStringList enabled, disabled;
    for (const QVariantMap& account : accounts)
        (account.value("IsUse").toString() == "1" ? enabled : disabled)
            << account.value("UserPhone").toString();
    EXPECT_FALSE(disabled.isEmpty());
    EXPECT_EQ(shownPhones(list, 0), enabled);
    EXPECT_EQ(shownPhones(list, 1), disabled);
    EXPECT_EQ(listedPhones(list).first(), owner.phone) << "the owner's own account is listed";
}

TEST_F(ListsEndToEnd, anAddedClerkIsFoundOnItsPage) {
    auto* list = openClerks(startApp());
    ASSERT_NE(list, nullptr);
    list->rightItemAction(nullptr);
    auto* form = qobject_cast<AddClerkViewController*>(window->topViewController());
    ASSERT_NE(form, nullptr);
    const QString phone = QStringLiteral("13566661234");
    typeInto(form->findChild<QLineEdit*>("userPhoneTextFiled"), phone);
    typeInto(form->findChild<QLineEdit*>("userPasswordTextFiled"), "secret 1");
    typeInto(form->findChild<QLineEdit*>("userNameTextFiled"), "新店员");
    form->findChild<QPushButton*>("submitButton")->click();
    ASSERT_TRUE(waitUntil([&] { return window->topViewController() == list; }, kTimeoutMs))
        << "the form closes after its success";
    ASSERT_TRUE(waitForReplies(list));

    const QStringList all = phonesOf(serviceAccounts());
    // Page of the new clerk in 20-row pages: an index of 45 gives 45 / 20 + 1 = 3.
    const int expectedPage = int(all.indexOf(phone)) / 20 + 1;
    ASSERT_GE(expectedPage, 1);
    // Keeps pulling until the phone appears or a pull adds no rows.
    while (!listedPhones(list).contains(phone) && pullUp(list) > 0) {
    }
    EXPECT_TRUE(listedPhones(list).contains(phone));
    EXPECT_EQ(list->page(), expectedPage);
    EXPECT_TRUE(shownPhones(list, 0).contains(phone));
}

TEST_F(ListsEndToEnd, aDisabledClerkMovesToTheOtherFilter) {
    auto* list = openClerks(startApp());
    ASSERT_NE(list, nullptr);
    const QStringList enabled = shownPhones(list, 0);
    ASSERT_GE(enabled.size(), 2);
    // Row 0 of the enabled filter is the owner, so row 1 is the first other clerk.
    const QString phone = enabled.at(1); // the owner comes first
    ASSERT_NE(phone, owner.phone);

    // Opens row 1 of the filter currently shown, which is the enabled one, because shownPhones
    // last clicked segment 0.
    list->tableView(list->myClerkTableView(), 1);
    auto* form = qobject_cast<AddClerkViewController*>(window->topViewController());
    ASSERT_NE(form, nullptr);
    // Flipping the switch on an enabled clerk submits it as disabled.
    form->findChild<QAbstractButton*>("isUserSwitch")->click();
    form->findChild<QPushButton*>("submitButton")->click();
    ASSERT_TRUE(waitUntil([&] { return window->topViewController() == list; }, kTimeoutMs));
    ASSERT_TRUE(waitForReplies(list));

    EXPECT_FALSE(shownPhones(list, 0).contains(phone));
    EXPECT_TRUE(shownPhones(list, 1).contains(phone));
    for (const QVariantMap& account : serviceAccounts()) {
        if (account.value("UserPhone") == phone) {
            EXPECT_EQ(account.value("IsUse").toString(), "0") << "the service has it disabled";
        }
    }
}

// After a login the badge counts the current activities; the activities clear it, and it
// stays clear back on the main screen.
TEST_F(ListsEndToEnd, theActivitiesOpenedFromTheBadgeClearIt) {
    // Builds its own window instead of calling startApp, so the test passes through the login
    // screen pushed over the main screen.
    auto* main = new MainViewController;
    window = std::make_unique<BaseNavigationController>(main);
    window->show();
    auto* login = qobject_cast<LoginViewController*>(window->topViewController());
    ASSERT_NE(login, nullptr);
    typeInto(login->findChild<QLineEdit*>("userAccountTextFiled"), owner.phone);
    typeInto(login->findChild<QLineEdit*>("userPasswordTextFiled"), owner.password);
    login->findChild<QPushButton*>("loginButton")->click();
    // The badge is awaited before the login screen leaves the top of the stack.
    ASSERT_TRUE(waitUntil([&] { return main->isActivityBadgeShown(); }, kTimeoutMs));
    ASSERT_TRUE(waitUntil([&] { return window->topViewController() == main; }, kTimeoutMs));

    main->activity();
    auto* activities = qobject_cast<ActivityViewController*>(window->topViewController());
    ASSERT_NE(activities, nullptr);
    EXPECT_TRUE(activities->isReload());
    ASSERT_TRUE(waitForReplies(activities));
    // The badge text is still readable after the badge is hidden, and it must equal the number of
    // activities loaded.
    EXPECT_EQ(activities->activityTableView()->numberOfRows(), main->activityBadgeText().toInt());
    EXPECT_FALSE(main->isActivityBadgeShown());

    // Without animation, the top screen changes at once, so the next line can check it directly.
    window->popViewControllerAnimated(false);
    ASSERT_EQ(window->topViewController(), main);
    EXPECT_FALSE(main->isActivityBadgeShown());
}

} // namespace
