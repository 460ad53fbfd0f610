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

    // A call with a reply switch that lists "1" and "0" only; unlisted codes take the frame's
    // rule. handledBy names the branch that ran for each reply.
    void sendListing(ServiceCall call) {
        const auto note = [this](const QString& branch) {
            return [this, branch](const QVariantMap& reply) {
                replies.append(reply);
                handledBy.append(branch);
                if (branch == QLatin1String("1"))
                    showHUDResultStatus(ResultSuccess, QStringLiteral("成功"));
                else
                    showHUDResultStatus(ResultError, QStringLiteral("失败"));
            };
        };
        callService(std::move(call), {{QStringLiteral("1"), note(QStringLiteral("1"))},
                                      {QStringLiteral("0"), note(QStringLiteral("0"))}});
    }

    // A form's submit: on "1" the screen shows its success and closes 1.5 s later.
    bool submit() {
        return callService({.method = QStringLiteral("submitThing"),
                            .progressText = QStringLiteral("提交中..."),
                            .submit = true},
                           {{QStringLiteral("1"), [this](const QVariantMap&) {
                                 ++successes;
                                 showHUDResultStatus(ResultSuccess, QStringLiteral("提交成功"));
                                 leaveAfter(1500, [this] { ++finished; });
                             }}});
    }

    QList<QVariantMap> replies;
    QStringList handledBy;
    int successes = 0;
    int finished = 0;
    QStringList replyMsgs;
    int rightTaps = 0;

private:
    void note(const QString& event) {
        if (m_journal)
            m_journal->append(objectName() + u' ' + event);
    }
    QStringList* m_journal;
};
