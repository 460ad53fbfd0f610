/*
 * Runs one full login against the real demo service over HTTP. DemoSession starts the service and
 * supplies an owner account. The test types into the login screen's fields with key events, taps
 * the button and waits for the navigation stack to return to the main screen. It then checks the
 * stored user record and the summary alert filled from the service's report. Each wait has a fixed
 * time-out because the service answers at network speed.
 */
#include "support/DemoSession.h"

#include "frame/BaseNavigationController.h"
#include "screens/account/LoginViewController.h"
#include "screens/main/MainViewController.h"
#include "screens/main/TableAlertView.h"
#include "state/Tools.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Fifteen seconds per wait, shared by the wait for the login to finish and the wait for the
// summary to appear.
constexpr int kTimeoutMs = 15000;

// Sends one key press per character so the field's own input handling runs, rather than setting
// its text directly.
void typeInto(QLineEdit* field, const QString& text) {
    field->clear();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

// The demo shop owner logs in through the login screen of a freshly started app, against the
// real service over HTTP, and lands on the main screen with the shop's summary.
TEST(EndToEnd, demoOwnerLogsInAndSeesTheShopSummary) {
    // Turns off info-level logging for that category during the test; the last line of the test
    // restores the default rules.
    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
    DemoSession demo;
    QString error;
    ASSERT_TRUE(demo.start(&error)) << error.toStdString();
    const DemoData::Login owner = demo.login(QStringLiteral("店长"));
    // The demo login must answer "1", the code the login tests treat as success, before the UI is
    // driven at all.
    ASSERT_EQ(owner.loginAnswer, "1");

    auto* main = new MainViewController;
    BaseNavigationController window(main);
    window.show();
    auto* login = qobject_cast<LoginViewController*>(window.topViewController());
    ASSERT_NE(login, nullptr) << "nobody is logged in: the login screen comes first";

    typeInto(login->findChild<QLineEdit*>(QStringLiteral("userAccountTextFiled")), owner.phone);
    typeInto(login->findChild<QLineEdit*>(QStringLiteral("userPasswordTextFiled")), owner.password);
    login->findChild<QPushButton*>(QStringLiteral("loginButton"))->click();

    ASSERT_TRUE(waitUntil([&] { return window.topViewController() == main; }, kTimeoutMs))
        << "the login screen leaves after a successful login";
    const auto record = Tools::getUserInfoFromUserDefauts();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->value(QStringLiteral("UserPhone")).toString(), owner.phone);
    EXPECT_EQ(record->value(QStringLiteral("UserType")).toString(), "1");

    TableAlertView* summary = main->tableAlertView();
    ASSERT_TRUE(waitUntil([&] { return summary->isVisible(); }, kTimeoutMs));
    ASSERT_FALSE(summary->rowLabels().isEmpty());
    EXPECT_EQ(summary->rowLabels().first()->text(),
              QStringLiteral("门店名称: %1").arg(demo.report().shopName));
    // The y position of this view is checked for the shop owner's layout, which goes with the
    // UserType "1" checked above.
    EXPECT_EQ(main->findChild<QWidget*>(QStringLiteral("memberServiceBgView"))->y(), 230)
        << "the shop owner's layout";
    QLoggingCategory::setFilterRules(QString());
}

} // namespace
