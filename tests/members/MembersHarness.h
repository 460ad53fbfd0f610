#pragma once

#include "frame/AlertView.h"
#include "frame/BaseNavigationController.h"
#include "frame/BaseViewController.h"
#include "frame/ProgressHUD.h"
#include "frame/ScreenRegistry.h"
#include "support/ScreenHarness.h"

#include "DatePrinter.h"

#include <QJsonDocument>
#include <QLineEdit>

#include <optional>

// Serves a route with a plain screen and keeps what its opener handed over, so a test sees
// where a button leads without bringing up the screen behind it (a camera, say).
template <typename Route> class RouteStandIn {
public:
    explicit RouteStandIn(const QString& screenName) {
        ScreenRegistry::add<Route>([this, screenName](const Route& route) {
            opened = route;
            ++count;
            auto* screen = new BaseViewController;
            screen->setObjectName(screenName);
            return screen;
        });
    }
    std::optional<Route> opened;
    int count = 0;
};

// Screen tests of registration, profile completion and exchange: a logged-in clerk and a
// plain root screen to push onto.
class MembersHarness : public ScreenHarness {
protected:
    static inline const QString kClerkPhone = QStringLiteral("13800000001");
    static inline const QString kMemberPhone = QStringLiteral("13912345678");

    void SetUp() override {
        ScreenHarness::SetUp();
        logIn({{"UserAccount", kClerkPhone},
               {"UserPhone", kClerkPhone},
               {"UserType", "0"},
               {"ShopName", "宝贝之家"}});
        auto* root = new BaseViewController;
        root->setObjectName(QStringLiteral("root"));
        showRoot(root);
    }

    // The JSON a method answers with; fields in a dictionary.
    void reply(const QString& method, const QVariantMap& fields) {
        transport->replyJson(method, QJsonDocument::fromVariant(fields).toJson());
    }
    int sentCount(const QString& method) const {
        return int(transport->sentMethods().count(method));
    }
    // The parameters of the latest call of method.
    QVariantMap sentParams(const QString& method) const {
        for (auto it = transport->sent().crbegin(); it != transport->sent().crend(); ++it)
            if (it->methodName == method)
                return it->params;
        return {};
    }
    // The parameters without the two every call carries.
    static QVariantMap ownParams(QVariantMap params) {
        params.remove(QStringLiteral("version"));
        params.remove(QStringLiteral("key"));
        return params;
    }

    // Gives field the keyboard, as a tap on it does.
    void focus(const QString& objectName) {
        QWidget* field = find(objectName);
        ASSERT_NE(field, nullptr) << "no control named " << objectName.toStdString();
        field->setFocus(Qt::MouseFocusReason);
    }
    // Takes the keyboard from whatever field has it, as a tap outside the fields does.
    void leaveField() {
        if (QWidget* focused = focusedWidget())
            focused->clearFocus();
    }
    QString text(const QString& objectName) const {
        auto* field = find<QLineEdit>(objectName);
        return field ? field->text() : QStringLiteral("<no field %1>").arg(objectName);
    }

    // The titles of every alert on the window, oldest first.
    QStringList alertTitles() const {
        QStringList titles;
        for (AlertView* alert : navigation()->findChildren<AlertView*>())
            if (alert->isVisible())
                titles << alert->title();
        return titles;
    }
    bool progressShown() const { return hudKind() == HUDKind::Progress; }
};
