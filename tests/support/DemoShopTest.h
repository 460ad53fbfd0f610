#pragma once

#include "frame/BaseNavigationController.h"
#include "screens/main/MainViewController.h"
#include "state/Tools.h"
#include "support/DemoSession.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <memory>

// End-to-end tests against the demo shop: the substitute service running in this process with
// the owner's login checked, the app's log quiet, and the app's window once a case starts it.
class DemoShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
        QString error;
        ASSERT_TRUE(demo.start(&error)) << error.toStdString();
        owner = demo.login(QStringLiteral("店长"));
        ASSERT_EQ(owner.loginAnswer, "1");
    }
    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLoggingCategory::setFilterRules(QString());
    }

    // The app started with the session of login kept (the owner's by default); the main
    // screen on top.
    MainViewController* startApp(const DemoData::Login* login = nullptr) {
        const bool isOwner = !login;
        if (!login)
            login = &owner;
        Tools::setUserInfo({{"UserAccount", login->phone},
                            {"UserPhone", login->phone},
                            {"UserType", isOwner ? "1" : "0"}});
        auto* main = new MainViewController;
        window = std::make_unique<BaseNavigationController>(main);
        window->show();
        return main;
    }

    DemoSession demo;
    DemoData::Login owner;
    std::unique_ptr<BaseNavigationController> window;
};
