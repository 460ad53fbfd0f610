// One wheel of the picker under real input: taps, drags and flicks with the mouse or a
// finger, the mouse wheel and the keys. The chosen row changes when the gesture ends.
#include "support/QtPrinters.h"

#include "widgets/PickerWheel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Distances in these tests are counted in row heights, so they hold whatever the row height is.
constexpr int kRow = PickerWheel::kRowHeight;

class PickerWheelTest : public ::testing::Test {
protected:
    // Thirty rows in a wheel exactly kVisibleRows rows high; the tap test shows that the row at
    // the middle is the chosen one.
    void SetUp() override {
        QStringList titles;
        for (int i = 0; i < 30; ++i)
            titles << QStringLiteral("第%1行").arg(i);
        wheel.setTitles(titles);
        wheel.resize(120, kRow * PickerWheel::kVisibleRows);
        wheel.show();
        // The handler is set before selectRow, yet reported stays empty, because rows chosen from
        // code are not reported.
        wheel.setRowSelectedHandler([this](int row) { reported.append(row); });
        wheel.selectRow(10, false);
    }

    qreal middle() const { return wheel.height() / 2.0; }

    // A move carries no button of its own but holds the left one, and a release holds none; the
    // timestamp lets a test set how fast the pointer seems to move.
    void mouse(QEvent::Type type, qreal y, quint64 timestamp = 0) {
        const QPointF position(60, y);
        QMouseEvent event(type, position, wheel.mapToGlobal(position),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        event.setTimestamp(timestamp);
        QApplication::sendEvent(&wheel, &event);
    }

    // Moves the pointer from y to y + dy in steps of 4 points, ms apart.
    void drag(qreal y, qreal dy, quint64 ms = 0) {
        // Every drag starts at time 1000; with ms 0, all moves and the release share one
        // timestamp, and the tests then expect the wheel to stop where the pointer stops.
        quint64 time = 1000;
        mouse(QEvent::MouseButtonPress, y, time);
        // The division truncates, so a drag shorter than 4 points sends no move at all.
        const int steps = int(std::abs(dy) / 4);
        for (int i = 1; i <= steps; ++i)
            mouse(QEvent::MouseMove, y + dy * i / steps, time += ms);
        mouse(QEvent::MouseButtonRelease, y + dy, time);
    }

    PickerWheel wheel;
    QList<int> reported;
};

TEST_F(PickerWheelTest, tappingARowAboveOrBelowTheMiddleChoosesIt) {
    const struct {
        const char* name;
        qreal y; // from the middle
        int row;
    } cases[] = {
        {"one below", kRow, 11},
        {"two above", -2 * kRow, 8},
        {"the middle row", 0, 10},
        {"near a row's edge", kRow * 0.45, 10},
        {"past its edge", kRow * 0.55, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from row 10 without a report, so only a tap that lands on another row
        // adds to reported.
        wheel.selectRow(10, false);
        mouse(QEvent::MouseButtonPress, middle() + c.y);
        mouse(QEvent::MouseButtonRelease, middle() + c.y);
        EXPECT_EQ(wheel.selectedRow(), c.row);
    }
    // The middle and 0.45 cases land back on row 10 and are not reported.
    EXPECT_EQ(reported, (QList<int>{11, 8, 11})) << "only changes are reported";
}

TEST_F(PickerWheelTest, aDragChoosesTheRowItStopsOnWhenReleased) {
    // Dragging up raises the row: 2 rows and 5 points up rounds to row 12.
    drag(middle(), -2 * kRow - 5);
    EXPECT_EQ(wheel.selectedRow(), 12);
    wheel.selectRow(10, false);
    drag(middle(), 3 * kRow);
    EXPECT_EQ(wheel.selectedRow(), 7);
    EXPECT_EQ(reported, (QList<int>{12, 7}));

    reported.clear();
    wheel.selectRow(10, false);
    mouse(QEvent::MouseButtonPress, middle());
    mouse(QEvent::MouseMove, middle() - kRow);
    EXPECT_EQ(wheel.selectedRow(), 10) << "nothing is chosen while the finger is down";
    // shownPosition follows the pointer, while selectedRow waits for the release.
    EXPECT_EQ(wheel.shownPosition(), 11) << "but the wheel follows it";
    EXPECT_TRUE(reported.isEmpty());
    mouse(QEvent::MouseButtonRelease, middle() - kRow);
    EXPECT_EQ(wheel.selectedRow(), 11);
}

TEST_F(PickerWheelTest, aDragPastEitherEndStopsAtTheEnd) {
    // 40 rows down from row 10 stops at row 0, and 80 rows up from row 0 stops at the last row,
    // 29.
    drag(middle(), 40 * kRow);
    EXPECT_EQ(wheel.selectedRow(), 0);
    wheel.selectRow(0, false);
    drag(middle(), -80 * kRow);
    EXPECT_EQ(wheel.selectedRow(), 29);
}

TEST_F(PickerWheelTest, aFlickCarriesOnByItsSpeedAndARestedFingerDoesNot) {
    // 2 rows dragged in 9 steps 5 ms apart: 0.8 points a millisecond.
    drag(middle(), -2 * kRow, 5);
    const int flicked = wheel.selectedRow();
    EXPECT_GT(flicked, 12) << "the wheel ran on past where the finger left it";
    EXPECT_LE(flicked, 29);

    wheel.selectRow(10, false);
    mouse(QEvent::MouseButtonPress, middle(), 1000);
    mouse(QEvent::MouseMove, middle() - kRow, 1005);
    mouse(QEvent::MouseMove, middle() - 2 * kRow, 1010);
    // The release comes 490 ms after the last move, so no speed carries over and the wheel stops
    // two rows on.
    mouse(QEvent::MouseButtonRelease, middle() - 2 * kRow, 1500);
    EXPECT_EQ(wheel.selectedRow(), 12) << "the finger rested before lifting";
}

TEST_F(PickerWheelTest, aFingerTurnsTheWheel) {
    // Touch events need a touch-screen device; the wheel must accept every one of them.
    const QPointingDevice screen("test touch screen", 4242, QInputDevice::DeviceType::TouchScreen,
                                 QPointingDevice::PointerType::Finger,
                                 QInputDevice::Capability::Position, 1, 0);
    auto touch = [&](QEvent::Type type, QEventPoint::State state, qreal y) {
        const QPointF position(60, y);
        QTouchEvent event(type, &screen, Qt::NoModifier,
                          {QEventPoint(1, state, position, wheel.mapToGlobal(position))});
        QApplication::sendEvent(&wheel, &event);
        EXPECT_TRUE(event.isAccepted());
    };
    touch(QEvent::TouchBegin, QEventPoint::State::Pressed, middle());
    touch(QEvent::TouchUpdate, QEventPoint::State::Updated, middle() - kRow);
    touch(QEvent::TouchUpdate, QEventPoint::State::Updated, middle() - 3 * kRow);
    touch(QEvent::TouchEnd, QEventPoint::State::Released, middle() - 3 * kRow);
    // Three rows up from row 10 gives 13, as with the mouse.
    EXPECT_EQ(wheel.selectedRow(), 13);
    // A tap with the finger.
    wheel.selectRow(13, false);
    touch(QEvent::TouchBegin, QEventPoint::State::Pressed, middle() + kRow);
    touch(QEvent::TouchEnd, QEventPoint::State::Released, middle() + kRow);
    EXPECT_EQ(wheel.selectedRow(), 14);
    EXPECT_EQ(reported, (QList<int>{13, 14}));
}

TEST_F(PickerWheelTest, theMouseWheelAndTheKeysTurnItRowByRow) {
    auto turnWheel = [&](int angle) {
        const QPointF position(60, middle());
        QWheelEvent event(position, wheel.mapToGlobal(position), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&wheel, &event);
    };
    // One notch of -120 moves one row down the list; +60 is half a notch, and two halves make one
    // row back.
    turnWheel(-120);
    EXPECT_EQ(wheel.selectedRow(), 11);
    turnWheel(60);
    EXPECT_EQ(wheel.selectedRow(), 11) << "half a notch is not a row";
    turnWheel(60);
    EXPECT_EQ(wheel.selectedRow(), 10);
    auto key = [&](int code) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(&wheel, &event);
    };
    key(Qt::Key_Down);
    EXPECT_EQ(wheel.selectedRow(), 11);
    key(Qt::Key_End);
    EXPECT_EQ(wheel.selectedRow(), 29);
    // Down on the last row does nothing and adds no report.
    key(Qt::Key_Down);
    key(Qt::Key_Home);
    EXPECT_EQ(wheel.selectedRow(), 0);
    EXPECT_EQ(reported, (QList<int>{11, 10, 11, 29, 0}));
}

TEST_F(PickerWheelTest, newRowsKeepTheChosenRowWhileItExists) {
    // Twelve titles still include row 10, so it stays chosen; two titles do not, and the row falls
    // to 0 rather than to the last row.
    wheel.setTitles({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    EXPECT_EQ(wheel.selectedRow(), 10);
    wheel.setTitles({"a", "b"});
    EXPECT_EQ(wheel.selectedRow(), 0);
    // With no titles the row is -1 and the title is empty; drags and taps then choose nothing.
    wheel.setTitles({});
    EXPECT_EQ(wheel.selectedRow(), -1);
    EXPECT_EQ(wheel.selectedTitle(), "");
    drag(middle(), -kRow);
    mouse(QEvent::MouseButtonPress, middle());
    mouse(QEvent::MouseButtonRelease, middle());
    EXPECT_EQ(wheel.selectedRow(), -1);
    EXPECT_TRUE(reported.isEmpty()) << "code changes are not reported";
}

TEST_F(PickerWheelTest, aRowChosenWhileHiddenIsShownInPlaceAtOnce) {
    wheel.hide();
    // An animated choice on a hidden wheel jumps straight to the row without gliding.
    wheel.selectRow(20, true);
    EXPECT_EQ(wheel.shownPosition(), 20);
    EXPECT_FALSE(wheel.isGliding());
    EXPECT_EQ(wheel.rowAt(middle()), 20);
}

} // namespace
