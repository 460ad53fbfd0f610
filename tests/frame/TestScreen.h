#pragma once

#include "frame/BaseViewController.h"

#include <QStringList>

// A screen that records its lifecycle and the replies it receives, for tests of the frame.
class TestScreen final : public BaseViewController {

public:
    explicit TestScreen(const QString& name, QStringList* journal = nullptr)
        : m_journal(journal) {
        setObjectName(name);
    }

    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        note(QStringLiteral("load"));
    }
    void viewWillAppear() override {
        BaseViewController::viewWillAppear();
        note(QStringLiteral("appear"));
    }
    void viewWillDisappear() override {
        BaseViewController::viewWillDisappear();
        note(QStringLiteral("disappear"));
    }
    void rightItemAction(QAbstractButton*) override { ++rightTaps; }

    // A call as every screen makes it: progress text, then its own Msg switch.
    void send(ServiceCall call = {
                  .method = QStringLiteral("getThing"),
                  .params = {{QStringLiteral("phone"), QStringLiteral("13800000000")}},
                  .progressText = QStringLiteral("加载中...")}) {
        callService(std::move(call), [this](const QVariantMap& reply) {
            replies.append(reply);
            replyMsgs.append(replyMsg(reply));
        });
    }

    QList<QVariantMap> replies;
    QStringList replyMsgs;
    int rightTaps = 0;

private:
    void note(const QString& event) {
        if (m_journal)
            m_journal->append(objectName() + u' ' + event);
    }
    QStringList* m_journal;
};
