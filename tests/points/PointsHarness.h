#pragma once

#include "FeedCamera.h"

#include "frame/BaseNavigationController.h"
#include "frame/BaseViewController.h"
#include "platform/camera/Camera.h"
#include "support/ScreenHarness.h"

#include <QJsonDocument>
#include <QListWidget>

#include <memory>

// Screen tests of the points desk and the scanner: a logged-in clerk, a plain root screen
// to push onto, and the test camera.
class PointsHarness : public ScreenHarness {
protected:
    static inline const QString kClerkPhone = QStringLiteral("13800000001");
    static inline const QString kMemberPhone = QStringLiteral("13912345678");

    void SetUp() override {
        ScreenHarness::SetUp();
        camera = std::make_shared<FeedCamera>();
        Camera::setCurrent(camera);
        logIn({{"UserAccount", kClerkPhone},
               {"UserPhone", kClerkPhone},
               {"UserType", "0"},
               {"ShopName", "宝贝之家"}});
        auto* root = new BaseViewController;
        root->setObjectName(QStringLiteral("root"));
        showRoot(root);
    }

    void TearDown() override {
        ScreenHarness::TearDown();
        Camera::resetCurrent();
        camera.reset();
    }

    // The JSON a method answers with; fields in a dictionary.
    void reply(const QString& method, const QVariantMap& fields) {
        transport->replyJson(method, QJsonDocument::fromVariant(fields).toJson());
    }
    // A getScanResult answer accepting a code as the service spells it.
    void acceptCode(const QString& barCode, const QString& name = QStringLiteral("婴儿奶粉")) {
        reply(QStringLiteral("getScanResult"),
              {{"Msg", "1"}, {"Picture", ""}, {"ProName", name}, {"BarCode", barCode}});
    }
    void refuseCode(const QString& msg) { reply(QStringLiteral("getScanResult"), {{"Msg", msg}}); }

    int sentCount(const QString& method) const {
        return int(transport->sentMethods().count(method));
    }

    std::shared_ptr<FeedCamera> camera;
};
