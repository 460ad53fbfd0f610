#pragma once

#include "frame/BaseNavigationController.h"
#include "frame/BaseViewController.h"
#include "support/ScreenHarness.h"
#include "widgets/DateAlertView.h"
#include "widgets/DateWheelPicker.h"
#include "widgets/SegmentedControl.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QPushButton>

// Screen tests of the record screens (performance and ranking, exchange records): the shop
// owner logged in, a plain root screen to push onto, calls left unanswered until the test
// answers them by index, in any order.
class RecordsHarness : public ScreenHarness {
protected:
    static inline const QString kOwnerPhone = QStringLiteral("13800000001");

    void SetUp() override {
        ScreenHarness::SetUp();
        logIn({{"UserAccount", kOwnerPhone},
               {"UserPhone", kOwnerPhone},
               {"UserType", "1"},
               {"UserName", "王芳"},
               {"ShopName", "宝贝之家"}});
        auto* root = new BaseViewController;
        root->setObjectName(QStringLiteral("root"));
        showRoot(root);
    }

    template <typename Screen> Screen* open() {
        auto* screen = new Screen;
        push(screen);
        runDue();
        return screen;
    }

    // Answers the call sent as index with json in its method's result element.
    void answer(int index, const QVariantMap& json) {
        const auto& sent = transport->sent().at(size_t(index));
        transport->answerLater(
            index, {ScriptedTransport::Answer::Kind::Reply,
                    200,
                    ScriptedTransport::resultEnvelope(sent.methodName,
                                                      QJsonDocument::fromVariant(json).toJson()),
                    {}});
        runDue();
        // Rows taken off a list go from the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void failLater(int index) {
        transport->answerLater(index, {ScriptedTransport::Answer::Kind::Failure,
                                       0,
                                       {},
                                       QStringLiteral("connection refused")});
        runDue();
    }
    // The index of the last call of method, or -1.
    int lastIndexOf(const QString& method) const {
        return int(transport->sentMethods().lastIndexOf(method));
    }
    int sentCount(const QString& method) const {
        return int(transport->sentMethods().count(method));
    }
    QString lastParam(const QString& name) const {
        return transport->lastSent().params.value(name).toString();
    }
    QString param(int index, const QString& name) const {
        return transport->sent().at(size_t(index)).params.value(name).toString();
    }

    void select(const QString& selector, int segment) {
        tap(find<SegmentedControl>(selector)->segmentButton(segment));
        runDue();
    }

    // Picks a date in one of the dialog's pickers as the user would: touching the field,
    // turning the wheels, "确定" of the picker.
    void pick(DateAlertView* alert, bool start, const QDate& date) {
        if (start)
            alert->startFieldTouched();
        else
            alert->endFieldTouched();
        VellDatePickerView* picker = start ? alert->startDatePicker() : alert->endDatePicker();
        picker->datePicker()->setDate(date);
        picker->doneButton()->click();
        runDue();
    }
    void confirm(DateAlertView* alert) {
        ASSERT_TRUE(alert->isShowing());
        tap(alert->findChild<QPushButton*>(QStringLiteral("dateAlertDoneButton")));
        advance(DateAlertView::kCloseMs);
    }
};
