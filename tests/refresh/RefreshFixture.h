/*
 * Test base for the refresh controls. makeList builds a fresh scroll area and attaches a pull-down
 * and a pull-up control, whose target lambda appends the control's object name to told. It also
 * fixes the row count at 7. adapter reaches the RefreshScrollAdapter the tests drive, and run
 * feeds it drag, release and offset steps in order. makeList must come before any use of list,
 * header, footer or adapter, and each call replaces the list before it.
 */
#pragma once

#include "frame/refresh/RefreshScrollAdapter.h"
#include "frame/refresh/TovoRefresh.h"
#include "frame/refresh/TovoRefreshFooterView.h"
#include "frame/refresh/TovoRefreshHeaderView.h"
#include "support/PlatformFixture.h"

#include <QScrollArea>

// A list of a given content height in a 320 x 480 scroll area, with both controls attached
// and counting whom they tell. Animations are off: offsets and insets change at once.
class RefreshFixture : public PlatformFixture {
protected:
    // QScrollArea with its viewport margins (the list's resting inset) settable.
    class List final : public QScrollArea {
    public:
        using QAbstractScrollArea::setViewportMargins;
    };

    void SetUp() override {
        PlatformFixture::SetUp();
        // The setting is static, so it is turned off for each test and back on in TearDown to keep
        // it from reaching later tests.
        RefreshScrollAdapter::setAnimationsEnabled(false);
    }
    void TearDown() override {
        // The list and its controls are destroyed before animations come back on and the platform
        // is torn down.
        list.reset();
        RefreshScrollAdapter::setAnimationsEnabled(true);
        PlatformFixture::TearDown();
    }

    void makeList(int contentHeight, int topInset = 0, int bottomInset = 0, bool shown = true) {
        list = std::make_unique<List>();
        // No frame and no scroll bars, so the viewport is exactly the 320 x 480 the tests count
        // with.
        list->setFrameShape(QFrame::NoFrame);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The margins act as the list's resting inset: with a top inset of 20 the list rests at
        // offset -20.
        list->setViewportMargins(0, topInset, 0, bottomInset);
        auto* content = new QWidget;
        content->resize(320, contentHeight);
        list->setWidget(content);
        list->resize(320, 480);
        header = TovoRefresh::addHeaderWithTarget(
            list.get(), &target,
            [this](TovoRefreshBaseView* control) { told << control->objectName(); });
        footer = TovoRefresh::addFooterWithTarget(
            list.get(), &target,
            [this](TovoRefreshBaseView* control) { told << control->objectName(); });
        // A fixed count, so the row count a pull-up records is known to be 7.
        adapter()->setRowCountProvider([] { return 7; });
        if (shown)
            list->show();
    }
    // Looked up from the current list on each call, so it follows makeList's replacement.
    RefreshScrollAdapter* adapter() const {
        return RefreshScrollAdapter::forScrollArea(list.get());
    }

    // Steps: "drag", "release", or an offset.
    void run(const QStringList& steps) {
        // Steps run in the given order. Anything but "drag" or "release" is read as a whole-number
        // offset, negative above the top.
        for (const QString& step : steps) {
            if (step == "drag")
                adapter()->setDragging(true);
            else if (step == "release")
                adapter()->setDragging(false);
            else
                adapter()->setContentOffsetY(step.toInt());
        }
    }

    // The object the controls report to; told lists, in order, the object names of the controls
    // that reported.
    QObject target;
    QStringList told;
    std::unique_ptr<List> list;
    TovoRefreshHeaderView* header = nullptr;
    TovoRefreshFooterView* footer = nullptr;
};
