#pragma once

#include "frame/BaseNavigationController.h"
#include "frame/BaseViewController.h"
#include "state/store/PayCodeEntityManager.h"
#include "support/ScreenHarness.h"

#include <QApplication>
#include <QJsonDocument>
#include <QMouseEvent>

#include <optional>

// Screen tests of the personal information, its editors and the payout accounts: a logged-in
// shop owner (or clerk) and a plain root screen (the local store is the test's own).
class PayoutHarness : public ScreenHarness {
protected:
    static inline const QString kOwnerPhone = QStringLiteral("13800000000");
    static inline const QString kClerkPhone = QStringLiteral("13800000001");

    void SetUp() override {
        ScreenHarness::SetUp();
        logIn(record(true));
        auto* root = new BaseViewController;
        root->setObjectName(QStringLiteral("root"));
        showRoot(root);
    }

    // The session record of the owner or of a clerk, as a login leaves it.
    static QVariantMap record(bool owner) {
        const QString phone = owner ? kOwnerPhone : kClerkPhone;
        return {{"UserAccount", phone},
                {"UserPhone", phone},
                {"UserType", owner ? "1" : "0"},
                {"ShopName", "宝贝之家"},
                {"ShopOwner", "王芳"},
                {"ShopAddress", "浙江省杭州市西湖区文三路1号"},
                {"Customers", "16"},
                {"PayCode", owner ? "6222021202041234567" : ""},
                {"UserName", owner ? "王芳" : "李娜"},
                {"BankName", owner ? "中国工商银行" : ""},
                {"BankAddress", owner ? "浙江省 杭州市" : ""}};
    }

    // One account as getBankCode lists it.
    static QVariantMap account(const QString& code, const QString& isChoose = "0",
                               const QString& type = "1") {
        return {{"BankType", type},
                {"UserName", "王芳"},
                {"BankCode", code},
                {"IsChoose", isChoose},
                {"BankName", type == "2" ? "支付宝" : "中国银行"},
                {"BankAddress", type == "2" ? "" : "浙江省 宁波市"},
                {"CardNo", "330106198801011234"}};
    }

    // Stores accounts for the logged-in user, as an earlier fetch would have.
    static void storeAccounts(const QList<QVariantMap>& accounts) {
        PayCodeEntityManager manager;
        for (const QVariantMap& item : accounts)
            manager.makeEntityWithPayCodeDic(item);
        manager.saveContext();
    }

    void reply(const QString& method, const QVariantMap& fields) {
        transport->replyJson(method, QJsonDocument::fromVariant(fields).toJson());
    }
    void replyMsg(const QString& method, const QString& msg) { reply(method, {{"Msg", msg}}); }

    int sentCount(const QString& method) const {
        return int(transport->sentMethods().count(method));
    }

    // Pointer input as a finger or a mouse gives it: a press, moves with the button held, a
    // release. The pointer's place on the screen is what counts: global, if given, else the
    // point of widget where it is now.
    static void mouse(QWidget* widget, QEvent::Type type, QPoint at,
                      std::optional<QPoint> global = std::nullopt) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const QPoint screen = global.value_or(widget->mapToGlobal(at));
        QMouseEvent event(type, QPointF(widget->mapFromGlobal(screen)), QPointF(screen), button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // Drags from one point of widget to another in steps, then lets go; the widget may move
    // under the pointer meanwhile.
    static void drag(QWidget* widget, QPoint from, QPoint to, int steps = 8) {
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
        mouse(widget, QEvent::MouseButtonPress, from, origin + from);
        for (int step = 1; step <= steps; ++step)
            mouse(widget, QEvent::MouseMove, {}, origin + from + (to - from) * step / steps);
        mouse(widget, QEvent::MouseButtonRelease, {}, origin + to);
    }
    // A tap at the middle of widget, delivered as the window would (to the widget, then on
    // to its parents while nobody takes it).
    static void click(QWidget* widget) {
        const QPoint at = widget->rect().center();
        mouse(widget, QEvent::MouseButtonPress, at);
        mouse(widget, QEvent::MouseButtonRelease, at);
    }
};
