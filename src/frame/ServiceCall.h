#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

// One service method call as a screen describes it to BaseViewController::callService():
//
//     callService({.method = QStringLiteral("UserLogin"),
//                  .params = {{QStringLiteral("phone"), account}, {QStringLiteral("pwd"), pwd}},
//                  .progressText = QStringLiteral("登录中..."),
//                  .logLabel = QStringLiteral("用户登陆：")},
//                 [this](const QVariantMap& reply) { doLoginRequestFinished(reply); });
struct ServiceCall {
    // The service method, sent exactly as written ("getUserInfo").
    QString method = {};
    // The method's parameter elements; "version" and "key" are added on sending.
    QVariantMap params = {};
    // Shown as the progress indicator while the call runs; empty: no progress indicator.
    QString progressText = {};
    // Written to the log in front of every decoded reply ("用户登陆：").
    QString logLabel = {};
    // True: a transport failure or a SOAP fault shows nothing (refreshes, counters).
    bool silentFailures = false;
};

// Receives the decoded reply of a call: its dictionary, or an empty one when the reply could
// not be decoded or was not a dictionary (both take a screen's "any other code" branch).
using ReplyHandler = std::function<void(const QVariantMap& reply)>;
