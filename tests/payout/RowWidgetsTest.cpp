// The two widgets the payout screens brought: the segmented control, and the row that a swipe
// opens on its delete button.
#include "PayoutHarness.h"

#include "widgets/SegmentedControl.h"
#include "widgets/SwipeToDeleteRow.h"

#include <QPushButton>
#include <QSignalSpy>

namespace {

// The owner of a row: counts the taps that reach it.
class RowOwner final : public QWidget {
public:
    // Tests set this back to 0 before each check, so it holds only the taps one gesture delivered.
    int taps = 0;

protected:
    // The empty body keeps the press accepted, so the owner becomes the mouse grabber and gets the
    // matching release. QWidget's own handler ignores the press, and then releases would not
    // arrive here.
    void mousePressEvent(QMouseEvent*) override {}
    // Only a release counts as a tap, so a press that the row keeps from the owner, together with
    // its release, leaves the count unchanged.
    void mouseReleaseEvent(QMouseEvent*) override { ++taps; }
};

// The row is a child of the owner and covers all of it at 375 by 96. Presses and releases that the
// row lets through land on the owner, where they are counted.
class RowWidgetsTest : public PayoutHarness {
protected:
    void SetUp() override {
        PayoutHarness::SetUp();
        owner = std::make_unique<RowOwner>();
        owner->resize(375, 96);
        // The owner is the row's parent and deletes it, so the raw row pointer is never deleted on
        // its own and is invalid once the owner is reset.
        row = new SwipeToDeleteRow(owner.get());
        row->setGeometry(0, 0, 375, 96);
        owner->show();
    }
    void TearDown() override {
        // Dropping the owner destroys the row with it, before the harness tears down.
        owner.reset();
        PayoutHarness::TearDown();
    }
    // The centre is in the content view's own coordinates, which is what drag() is given together
    // with the content view.
    QPoint middle() const { return row->contentView()->rect().center(); }

    std::unique_ptr<RowOwner> owner;
    SwipeToDeleteRow* row = nullptr;
};

// Only a click emits valueChanged, carrying the new index. Setting from code, clicking the segment
// already selected, or passing an index with no segment emits nothing.
TEST_F(RowWidgetsTest, onlyTheUsersChoiceOfASegmentIsReported) {
    SegmentedControl control({"银行卡", "支付宝"});
    QSignalSpy changed(&control, &SegmentedControl::valueChanged);
    EXPECT_EQ(control.selectedSegmentIndex(), 0);
    control.setSelectedSegmentIndex(1);
    EXPECT_EQ(control.selectedSegmentIndex(), 1);
    EXPECT_TRUE(control.segmentButton(1)->isChecked());
    EXPECT_EQ(changed.count(), 0) << "set from code";

    control.segmentButton(0)->click();
    EXPECT_EQ(control.selectedSegmentIndex(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 0);
    control.segmentButton(0)->click();
    EXPECT_EQ(changed.count(), 1) << "the same segment again";
    // There are only two segments, so the index 7 is ignored and the selection stays at 0.
    control.setSelectedSegmentIndex(7);
    EXPECT_EQ(control.selectedSegmentIndex(), 0) << "no such segment";
}

TEST_F(RowWidgetsTest, aTapReachesTheOwnerADragDoesNot) {
    // Each case is a drag by the offset in move. taps is what the owner should count, and open is
    // whether the row should end open with its delete button shown.
    const struct {
        const char* name;
        bool swipes;
        QPoint move;
        int taps;
        bool open;
    } cases[] = {
        {"tap", true, {0, 0}, 1, false},
        {"a wobble under the drag distance", true, {-4, 3}, 1, false},
        {"swipe left", true, {-120, 0}, 0, true},
        {"swipe right", true, {120, 0}, 0, false},
        {"sideways on a row that does not swipe", false, {-120, 0}, 0, false},
        {"up and down", true, {5, 60}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing the row and waiting one slide lets the previous case's animation finish, so each
        // case starts from a closed, idle row.
        row->setOpen(false);
        advance(SwipeToDeleteRow::kSlideMs);
        owner->taps = 0;
        row->setSwipeEnabled(c.swipes);
        // Only a leftward drag of 120 opens the row, and only if swiping is enabled. The (-4, 3)
        // wobble still counts as a tap, while a rightward or mostly vertical drag neither opens
        // the row nor reaches the owner.
        drag(row->contentView(), middle(), middle() + c.move);
        advance(SwipeToDeleteRow::kSlideMs);
        EXPECT_EQ(owner->taps, c.taps);
        EXPECT_EQ(row->isOpen(), c.open);
        EXPECT_EQ(row->deleteButton()->isVisible(), c.open);
    }
}

TEST_F(RowWidgetsTest, theDeleteButtonReportsAndStaysUntilClosed) {
    QSignalSpy deleted(row, &SwipeToDeleteRow::deleteRequested);
    QSignalSpy opened(row, &SwipeToDeleteRow::openChanged);
    drag(row->contentView(), middle(), middle() - QPoint(120, 0));
    advance(SwipeToDeleteRow::kSlideMs);
    ASSERT_TRUE(row->isOpen());
    EXPECT_EQ(opened.count(), 1);
    // The button fills the right edge over the full 96-point height: its x is 375 minus
    // kDeleteButtonWidth.
    EXPECT_EQ(row->deleteButton()->geometry(), QRect(375 - SwipeToDeleteRow::kDeleteButtonWidth, 0,
                                                     SwipeToDeleteRow::kDeleteButtonWidth, 96));
    // The click only emits deleteRequested. The row stays open, and the click does not reach the
    // owner.
    click(row->deleteButton());
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_TRUE(row->isOpen()) << "the owner decides";
    EXPECT_EQ(owner->taps, 0);

    // A press anywhere else closes the row and is kept from its target, release included.
    click(owner.get());
    // Closing animates, so the row reports closed only after a full slide.
    advance(SwipeToDeleteRow::kSlideMs);
    EXPECT_FALSE(row->isOpen());
    EXPECT_EQ(owner->taps, 0);
    // Once closed, the row passes a tap through again, so the count goes from 0 to 1.
    click(row->contentView());
    EXPECT_EQ(owner->taps, 1) << "taps reach the owner again";
}

} // namespace
