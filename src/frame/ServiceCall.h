#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

// One service method call as a screen describes it to BaseViewController::callService():
//
//     callService({.method = QStringLiteral("UserLogin"),
//                  .params = {{QStringLiteral("phone"), account}, {QStringLiteral("pwd"), pwd}},
//                  .progressText = QStringLiteral("登录中..."),
//                  .logLabel = QStringLiteral("用户登陆："),
//                  .submit = true},
//                 {{QStringLiteral("1"), [this](const QVariantMap& reply) { ... }},
//                  {QStringLiteral("0"), [this](const QVariantMap&) { ... }}});
struct ServiceCall {
    // The service method, sent exactly as written ("getUserInfo").
    QString method = {};
    // The method's parameter elements; "version" and "key" are added on sending.
    QVariantMap params = {};
    // Shown as the progress indicator while the call runs; empty: no progress indicator.
    QString progressText = {};
    // Written to the log in front of every decoded reply ("用户登陆："); an empty label logs
    // the reply bare; none: the reply is not logged.
    std::optional<QString> logLabel = {};
    // True: a transport failure or a SOAP fault shows nothing (refreshes, counters).
    bool silentFailures = false;
    // A form's submit. While one runs, or while the screen is closing after its success, a
    // second submit of the screen is not sent: a double tap never acts twice.
    bool submit = false;
    // Runs after a transport failure or a SOAP fault (shown or silent), and after a
    // cancellation: a list ends its refresh indicator here, as it does on a reply.
    std::function<void()> afterFailure = {};
};

// params with "userphone" = the logged-in user's phone: every call made for the shop (crediting,
// exchanging, registering, the shop's own records) says who makes it this way.
QVariantMap staffParams(QVariantMap params = {});

// Receives the decoded reply of a call: its dictionary, or an empty one when the reply could
// not be decoded or was not a dictionary (both take a screen's "any other code" branch).
using ReplyHandler = std::function<void(const QVariantMap& reply)>;

// One branch of a screen's reply switch: the result code ("Msg") it handles and what it does.
struct ReplyCase {
    QString msg;
    ReplyHandler handle;
};
using ReplyCases = std::vector<ReplyCase>;
