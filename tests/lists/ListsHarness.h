#pragma once

#include "frame/BaseNavigationController.h"
#include "frame/BaseViewController.h"
#include "frame/refresh/RefreshScrollAdapter.h"
#include "state/store/ClerkEntityManager.h"
#include "support/ScreenHarness.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Screen tests of the clerk and activity lists: the shop owner logged in, a plain root screen
// to push onto, the local store in the test's temporary directory, and replies built from
// records.
class ListsHarness : public ScreenHarness {
protected:
    static inline const QString kOwnerPhone = QStringLiteral("13800000001");

    void SetUp() override {
        ScreenHarness::SetUp();
        RefreshScrollAdapter::setAnimationsEnabled(false);
        logIn({{"UserAccount", kOwnerPhone},
               {"UserPhone", kOwnerPhone},
               {"UserType", "1"},
               {"UserName", "王芳"},
               {"ShopName", "宝贝之家"}});
        auto* root = new BaseViewController;
        root->setObjectName(QStringLiteral("root"));
        showRoot(root);
    }

    void TearDown() override {
        ScreenHarness::TearDown();
        RefreshScrollAdapter::setAnimationsEnabled(true);
    }

    static QJsonObject clerkRecord(const QString& name, const QString& phone,
                                   const QString& isUse = QStringLiteral("1"),
                                   const QString& userType = QStringLiteral("0")) {
        return {{"UserName", name}, {"UserPhone", phone}, {"UserType", userType}, {"IsUse", isUse}};
    }
    // count enabled clerks "店员<first>"..., phones 1390000<first>... .
    static QJsonArray clerkRun(int first, int count) {
        QJsonArray run;
        for (int n = first; n < first + count; ++n)
            run.append(clerkRecord(QStringLiteral("店员%1").arg(n),
                                   QStringLiteral("1390000%1").arg(n, 4, 10, QChar('0'))));
        return run;
    }
    static QByteArray clerkReply(const QJsonArray& clerks) {
        return QJsonDocument(QJsonObject{{"Msg", "1"}, {"MyClerk", clerks}}).toJson();
    }
    void replyClerks(const QJsonArray& clerks) {
        transport->replyJson(QStringLiteral("getClerk"), clerkReply(clerks));
    }
    void replyJson(const QString& method, const QVariantMap& fields) {
        transport->replyJson(method, QJsonDocument::fromVariant(fields).toJson());
    }

    // Answers the call sent as index with the reply of its method carrying json.
    void answer(int index, const QByteArray& json) {
        const auto& sent = transport->sent().at(size_t(index));
        transport->answerLater(index, {ScriptedTransport::Answer::Kind::Reply,
                                       200,
                                       ScriptedTransport::resultEnvelope(sent.methodName, json),
                                       {}});
        runDue();
        showNewRows();
    }
    void failLater(int index) {
        transport->answerLater(index, {ScriptedTransport::Answer::Kind::Failure,
                                       0,
                                       {},
                                       QStringLiteral("connection refused")});
        runDue();
    }

    // Rows added to a list on screen show from the event loop.
    static void showNewRows() { QCoreApplication::processEvents(); }

    int sentCount(const QString& method) const {
        return int(transport->sentMethods().count(method));
    }
    QString lastParam(const QString& name) const {
        return transport->lastSent().params.value(name).toString();
    }

    // The store as another screen would see it.
    ClerkEntityList storedClerks() const {
        ClerkEntityManager store;
        return store.clerks();
    }
    void storeClerks(const QJsonArray& clerks) {
        ClerkEntityManager store;
        for (const auto& clerk : clerks)
            store.makeEntityWithClerkDic(clerk.toObject().toVariantMap());
        store.saveContext();
    }
};
