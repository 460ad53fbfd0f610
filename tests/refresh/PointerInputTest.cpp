/*
 * Checks that real pointer input drives the refresh controls through the list's
 * RefreshScrollAdapter. A held mouse button or a finger drags the content. A wheel turn past an
 * end is a drag that ends once the wheel has been still for wheelReleaseDelayMs. A trackpad
 * gesture is a drag from ScrollBegin to ScrollEnd. Rows are plain widgets on the list's content
 * that count the events reaching them, so the tests also show which presses and releases the list
 * keeps from the row.
 */
#include "RefreshFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTouchEvent>
#include <QWheelEvent>

namespace {

using State = TovoRefreshBaseView::TovoRefreshState;
constexpr State Pulling = TovoRefreshBaseView::TovoRefreshStatePulling;
constexpr State Normal = TovoRefreshBaseView::TovoRefreshStateNormal;
constexpr State Refreshing = TovoRefreshBaseView::TovoRefreshStateRefreshing;

// A row that counts the presses and releases that reach it.
class Row final : public QWidget {
public:
    using QWidget::QWidget;
    // Counted in the overridden handlers, which neither call the base class nor ignore the event.
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

// A row that takes touches itself (one that does not gets them as mouse events).
class TouchRow final : public QWidget {
public:
    explicit TouchRow(QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_AcceptTouchEvents);
    }
    int touches = 0;

protected:
    // Counts each touch begin, update and end that reaches the row, and accepts it. Under Qt's
    // rules, accepting TouchBegin is what lets a widget receive the later events of that touch.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate ||
            event->type() == QEvent::TouchEnd) {
            ++touches;
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
};

class PointerInputTest : public RefreshFixture {
protected:
    Row* addRow() {
        // Parented to the list's content at its top, so presses on the row fall inside the
        // scrolled area.
        auto* row = new Row(list->widget());
        row->setGeometry(0, 0, 320, 100);
        row->show();
        return row;
    }
    // A move carries NoButton as its button and the held buttons in held, as Qt's mouse moves do;
    // a press or release carries LeftButton.
    void mouse(QWidget* widget, QEvent::Type type, int y, Qt::MouseButtons held) {
        const QPointF position(50, y);
        QMouseEvent event(type, position, widget->mapToGlobal(position),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // notches counts wheel steps of 120 angle units each. pixels is a trackpad delta, and phase
    // tells a trackpad gesture from a plain wheel turn.
    void wheel(int notches, Qt::ScrollPhase phase = Qt::NoScrollPhase, int pixels = 0) {
        QWidget* viewport = list->viewport();
        const QPointF position(50, 50);
        QWheelEvent event(position, viewport->mapToGlobal(position), QPoint(0, pixels),
                          QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(viewport, &event);
    }
};

TEST_F(PointerInputTest, draggingWithTheMouseButtonHeldPullsTheList) {
    makeList(1000);
    Row* row = addRow();
    // Uses Qt's platform drag distance, so the test holds for whatever value the platform gives.
    const int start = QApplication::startDragDistance();
    mouse(row, QEvent::MouseButtonPress, 10, Qt::LeftButton);
    mouse(row, QEvent::MouseMove, 10 + start / 2, Qt::LeftButton);
    EXPECT_EQ(adapter()->contentOffsetY(), 0) << "below the drag distance the row keeps it";
    EXPECT_FALSE(adapter()->isDragging());

    // The drag starts where the pointer has gone past the drag distance.
    mouse(row, QEvent::MouseMove, 10 + start, Qt::LeftButton);
    ASSERT_TRUE(adapter()->isDragging());
    mouse(row, QEvent::MouseMove, 10 + start + 65, Qt::LeftButton);
    // The offset counts from where the drag started, not from the press: 65 points beyond the drag
    // distance give -65.
    EXPECT_EQ(adapter()->contentOffsetY(), -65);
    EXPECT_EQ(header->state(), Pulling);
    mouse(row, QEvent::MouseButtonRelease, 10 + start + 65, Qt::NoButton);
    EXPECT_EQ(header->state(), Refreshing);
    EXPECT_EQ(told, QStringList{"refreshHeaderView"});
    EXPECT_EQ(row->presses, 1);
    // Once the drag began the list keeps the release, so the row, which had the press, sees no
    // tap.
    EXPECT_EQ(row->releases, 0) << "a drag is no tap";
}

TEST_F(PointerInputTest, aFingerOnATouchScreenPullsTheList) {
    makeList(1000);
    auto* row = new TouchRow(list->widget());
    row->setGeometry(0, 0, 320, 100);
    row->show();
    const QPointingDevice screen("test touch screen", 42, QInputDevice::DeviceType::TouchScreen,
                                 QPointingDevice::PointerType::Finger,
                                 QInputDevice::Capability::Position, 1, 0);
    auto touch = [&](QEvent::Type type, QEventPoint::State state, int y) {
        const QPointF position(50, y);
        QTouchEvent event(type, &screen, Qt::NoModifier,
                          {QEventPoint(1, state, position, row->mapToGlobal(position))});
        QApplication::sendEvent(row, &event);
    };
    touch(QEvent::TouchBegin, QEventPoint::State::Pressed, 10);
    // The drag counts from this move, not from the touch at 10. The 70 points after it give offset
    // -70.
    touch(QEvent::TouchUpdate, QEventPoint::State::Updated, 40);
    touch(QEvent::TouchUpdate, QEventPoint::State::Updated, 40 + 70);
    EXPECT_EQ(adapter()->contentOffsetY(), -70);
    EXPECT_EQ(header->state(), Pulling);
    touch(QEvent::TouchEnd, QEventPoint::State::Released, 40 + 70);
    EXPECT_EQ(header->state(), Refreshing);
    EXPECT_EQ(row->touches, 1) << "only the touch that began the drag reached the row";
}

TEST_F(PointerInputTest, aTapStaysATap) {
    makeList(1000);
    Row* row = addRow();
    mouse(row, QEvent::MouseButtonPress, 10, Qt::LeftButton);
    mouse(row, QEvent::MouseButtonRelease, 10, Qt::NoButton);
    EXPECT_EQ(row->releases, 1);
    EXPECT_EQ(header->state(), Normal);
    // Moving without the button held is no drag.
    mouse(row, QEvent::MouseMove, 200, Qt::NoButton);
    EXPECT_EQ(adapter()->contentOffsetY(), 0);
}

TEST_F(PointerInputTest, draggingUpScrollsThenPullsUpAtTheEnd) {
    makeList(1000);
    Row* row = addRow();
    mouse(row, QEvent::MouseButtonPress, 90, Qt::LeftButton);
    // A 20-point move up starts the drag. The next 300 points scroll the rows, and the scroll bar
    // follows.
    mouse(row, QEvent::MouseMove, 70, Qt::LeftButton);
    mouse(row, QEvent::MouseMove, 70 - 300, Qt::LeftButton);
    EXPECT_EQ(adapter()->contentOffsetY(), 300);
    EXPECT_EQ(list->verticalScrollBar()->value(), 300);
    // This is 600 points from the drag start, 80 past the end offset 520 of a 1000-point list.
    // That is beyond the 64 a pull-up needs.
    mouse(row, QEvent::MouseMove, 70 - 600, Qt::LeftButton);
    EXPECT_EQ(footer->state(), Pulling);
    mouse(row, QEvent::MouseButtonRelease, 70 - 600, Qt::NoButton);
    EXPECT_EQ(footer->state(), Refreshing);
}

TEST_F(PointerInputTest, wheelTurnsPastTheTopPullUntilTheWheelRests) {
    const struct {
        const char* name;
        int notches;
        State after;
        int offsetAfter;
    } cases[] = {
        {"two notches: 48 points", 2, Normal, 0},
        {"three notches: 72 points", 3, Refreshing, -64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        makeList(1000);
        for (int i = 0; i < c.notches; ++i)
            wheel(1);
        // Each notch past the top pulls 24 points. Two notches give 48, short of 64; three give
        // 72, past it.
        EXPECT_EQ(adapter()->contentOffsetY(), -24 * c.notches);
        EXPECT_TRUE(adapter()->isDragging());
        // The wheel counts as dragging until wheelReleaseDelayMs have passed. The release then
        // decides as a let-go drag would: 48 falls back to 0, while 72 refreshes and rests at -64.
        scheduler->advance(RefreshScrollAdapter::wheelReleaseDelayMs - 1);
        EXPECT_TRUE(adapter()->isDragging()) << "the wheel has not rested yet";
        scheduler->advance(1);
        EXPECT_EQ(header->state(), c.after);
        EXPECT_EQ(adapter()->contentOffsetY(), c.offsetAfter);
    }
}

TEST_F(PointerInputTest, wheelWithinTheRowsScrollsWithoutPulling) {
    makeList(1000);
    // Offset 300 lies inside the 0 .. 520 range of a 1000-point list in 480, so a notch either way
    // reaches no end.
    adapter()->setContentOffsetY(300);
    wheel(-1);
    const int step = 300 - adapter()->contentOffsetY();
    EXPECT_LT(step, 0);
    EXPECT_FALSE(adapter()->isDragging());
    wheel(1);
    EXPECT_EQ(adapter()->contentOffsetY(), 300);
    // A turn that stays within the rows leaves no timer waiting for the wheel to rest.
    EXPECT_EQ(scheduler->pendingCount(), 0);
}

TEST_F(PointerInputTest, wheelPastTheEndOfAShortListPullsUp) {
    // 200 points of content in a 480-point list cannot scroll. The end is at offset 0, so a
    // downward turn pulls up at once.
    makeList(200);
    for (int i = 0; i < 3; ++i)
        wheel(-1);
    // Three notches, 72 points past the end, show Pulling while the wheel may still be turning.
    EXPECT_EQ(footer->state(), Pulling);
    scheduler->advance(RefreshScrollAdapter::wheelReleaseDelayMs);
    EXPECT_EQ(footer->state(), Refreshing);
    EXPECT_EQ(told, QStringList{"refreshFooterView"});
}

TEST_F(PointerInputTest, trackpadGestureIsADrag) {
    makeList(1000);
    wheel(0, Qt::ScrollBegin);
    EXPECT_TRUE(adapter()->isDragging());
    wheel(0, Qt::ScrollUpdate, 40);
    wheel(0, Qt::ScrollUpdate, 30);
    // Pixel deltas add up: 40 plus 30 give offset -70, past 64.
    EXPECT_EQ(adapter()->contentOffsetY(), -70);
    EXPECT_EQ(header->state(), Pulling);
    wheel(0, Qt::ScrollEnd);
    EXPECT_EQ(header->state(), Refreshing);
    // Momentum after the fingers left never pulls past an end.
    wheel(0, Qt::ScrollMomentum, 500);
    // The refresh rests at -64, and the 500-point momentum event leaves it there.
    EXPECT_EQ(adapter()->contentOffsetY(), -64);
}

} // namespace
