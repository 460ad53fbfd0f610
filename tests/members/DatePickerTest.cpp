// The single-date picker panel and its wheels: the date it starts on, what "确定" and "取消"
// hand over, the slide in and out of its view, and the bounds the date-range dialog relies on.
#include "DatePrinter.h"
#include "support/PlatformFixture.h"
#include "support/QtPrinters.h"

#include "widgets/DateWheelPicker.h"
#include "widgets/PickerWheel.h"
#include "widgets/VellDatePickerView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

#include <optional>
#include <vector>

namespace {

// Turns wheel by rows as the clerk's hand would.
void turn(PickerWheel* wheel, int rows) {
    wheel->turnToRow(wheel->selectedRow() + rows);
}

class RecordingDelegate final : public VellDatePickerViewDelegate {
public:
    void datePicker(VellDatePickerView* picker, const QString& dateText) override {
        chosen.push_back({picker, dateText});
    }
    struct Choice {
        VellDatePickerView* picker;
        QString text;
    };
    std::vector<Choice> chosen;
};

class DatePickerTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        view.resize(375, 667);
        view.show();
    }

    QWidget view;
};

TEST_F(DatePickerTest, startsOnTodayInTheLocalZone) {
    // 20:30 on the 20th in UTC is already the 21st in Shanghai.
    clock->setNow(QDateTime(QDate(2026, 5, 20), QTime(20, 30), QTimeZone::utc()));
    clock->setTimeZone(QTimeZone("Asia/Shanghai"));
    DateWheelPicker picker;
    EXPECT_EQ(picker.date(), QDate(2026, 5, 21));
    EXPECT_EQ(picker.yearWheel()->selectedTitle(), "2026年");
    EXPECT_EQ(picker.monthWheel()->selectedTitle(), "5月");
    EXPECT_EQ(picker.dayWheel()->selectedTitle(), "21日");
    EXPECT_FALSE(picker.minimumDate().has_value());
    EXPECT_FALSE(picker.maximumDate().has_value());
}

TEST_F(DatePickerTest, doneHandsTheDateToTheDelegateAndSlidesAway) {
    VellDatePickerView panel;
    RecordingDelegate delegate;
    panel.setDelegate(&delegate);
    panel.showInView(&view);
    ASSERT_EQ(panel.parentWidget(), &view);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.width(), view.width());
    EXPECT_EQ(panel.height(), 216);
    EXPECT_EQ(panel.cancelButton()->text(), "取消");
    EXPECT_EQ(panel.doneButton()->text(), "确定");

    panel.datePicker()->setDate(QDate(2025, 3, 7));
    panel.doneButton()->click();
    ASSERT_EQ(delegate.chosen.size(), 1u);
    EXPECT_EQ(delegate.chosen[0].picker, &panel);
    EXPECT_EQ(delegate.chosen[0].text, "2025-03-07");
    EXPECT_FALSE(panel.isShowing());
    scheduler->advance(VellDatePickerView::kSlideMs - 1);
    EXPECT_TRUE(panel.isVisible()) << "still sliding down";
    scheduler->advance(1);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(DatePickerTest, cancelHandsNothingOver) {
    VellDatePickerView panel;
    RecordingDelegate delegate;
    panel.setDelegate(&delegate);
    panel.showInView(&view);
    panel.datePicker()->setDate(QDate(2024, 1, 1));
    panel.cancelButton()->click();
    scheduler->advance(VellDatePickerView::kSlideMs);
    EXPECT_TRUE(delegate.chosen.empty());
    EXPECT_FALSE(panel.isVisible());
}

// Where the panel is once each slide has had its 0.3 s, whatever the wall clock did meanwhile.
TEST_F(DatePickerTest, slidesUpFromJustBelowTheViewAndBackDown) {
    VellDatePickerView panel;
    panel.showInView(&view);
    EXPECT_EQ(panel.geometry(), QRect(0, 667, 375, 216)) << "starts just below the bottom";
    scheduler->advance(VellDatePickerView::kSlideMs);
    EXPECT_EQ(panel.geometry(), QRect(0, 667 - 216, 375, 216)) << "sits at the bottom";
    EXPECT_TRUE(panel.isVisible());

    panel.cancelDatePicker();
    scheduler->advance(VellDatePickerView::kSlideMs);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.y(), 667);

    // Up again, from below the bottom once more.
    panel.showInView(&view);
    scheduler->advance(VellDatePickerView::kSlideMs);
    EXPECT_EQ(panel.geometry(), QRect(0, 667 - 216, 375, 216));
}

TEST_F(DatePickerTest, theSamePanelComesBackAndKeepsToTheBottomOfItsView) {
    VellDatePickerView panel;
    panel.showInView(&view);
    panel.cancelDatePicker();
    // Shown again before it finished sliding away: the pending hide must not take it.
    panel.showInView(&view);
    scheduler->advance(VellDatePickerView::kSlideMs);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(view.findChildren<VellDatePickerView*>().size(), 1);

    view.resize(500, 700);
    EXPECT_EQ(panel.geometry(), QRect(0, 700 - 216, 500, 216));
}

TEST_F(DatePickerTest, boundsKeepTheDateBetweenThem) {
    const QDate start(2026, 2, 10);
    const QDate end(2026, 4, 5);
    const struct {
        const char* name;
        std::optional<QDate> minimum;
        std::optional<QDate> maximum;
        QDate set;
        QDate shown;
        QString firstMonth;
        QString lastDay;
    } cases[] = {
        {"before the earliest", start, std::nullopt, QDate(2026, 1, 31), start, "2月", "28日"},
        {"after the latest", std::nullopt, end, QDate(2026, 6, 1), end, "1月", "5日"},
        {"inside both", start, end, QDate(2026, 3, 15), QDate(2026, 3, 15), "2月", "31日"},
        {"no bounds", std::nullopt, std::nullopt, QDate(1999, 12, 31), QDate(1999, 12, 31), "1月",
         "31日"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DateWheelPicker picker;
        picker.setMinimumDate(c.minimum);
        picker.setMaximumDate(c.maximum);
        picker.setDate(c.set);
        EXPECT_EQ(picker.date(), c.shown);
        EXPECT_EQ(picker.monthWheel()->titles().value(0), c.firstMonth);
        EXPECT_EQ(picker.dayWheel()->titles().value(picker.dayWheel()->count() - 1), c.lastDay);
    }
}

TEST_F(DatePickerTest, turningPastABoundStopsAtIt) {
    DateWheelPicker picker;
    picker.setMinimumDate(QDate(2026, 2, 10));
    picker.setMaximumDate(QDate(2026, 4, 5));
    picker.setDate(QDate(2026, 3, 31));
    std::vector<QDate> changes;
    QObject::connect(&picker, &DateWheelPicker::dateChanged,
                     [&](const QDate& date) { changes.push_back(date); });

    turn(picker.monthWheel(), 1); // April has no 31st, and ends on the 5th here
    EXPECT_EQ(picker.date(), QDate(2026, 4, 5));
    turn(picker.monthWheel(), -2); // back to February: the 5th is before the 10th
    EXPECT_EQ(picker.date(), QDate(2026, 2, 10));
    EXPECT_EQ(picker.yearWheel()->count(), 1);
    EXPECT_EQ(changes, (std::vector<QDate>{QDate(2026, 4, 5), QDate(2026, 2, 10)}));
}

TEST_F(DatePickerTest, aMonthWithoutTheDayTakesItsLastDay) {
    DateWheelPicker picker;
    picker.setDate(QDate(2024, 1, 31));
    turn(picker.monthWheel(), 1);
    EXPECT_EQ(picker.date(), QDate(2024, 2, 29));
    turn(picker.yearWheel(), 1);
    EXPECT_EQ(picker.date(), QDate(2025, 2, 28));
    EXPECT_EQ(picker.dayWheel()->count(), 28);
}

// The date-range dialog: each end limits the other, and a bound that crosses moves the other.
TEST_F(DatePickerTest, twoPickersLimitEachOther) {
    VellDatePickerView from;
    VellDatePickerView until;
    from.datePicker()->setDate(QDate(2026, 5, 1));
    until.datePicker()->setDate(QDate(2026, 5, 20));
    from.setMaximumDate(until.datePicker()->date());
    until.setMinimumDate(from.datePicker()->date());

    from.datePicker()->setDate(QDate(2026, 6, 1));
    EXPECT_EQ(from.datePicker()->date(), QDate(2026, 5, 20));
    until.datePicker()->setDate(QDate(2026, 4, 1));
    EXPECT_EQ(until.datePicker()->date(), QDate(2026, 5, 1));

    // Crossing bounds: the earliest never ends up after the latest.
    from.setMinimumDate(QDate(2026, 6, 1));
    EXPECT_EQ(from.datePicker()->maximumDate(), QDate(2026, 6, 1));
    EXPECT_EQ(from.datePicker()->date(), QDate(2026, 6, 1));
    from.setMaximumDate(std::nullopt);
    from.datePicker()->setDate(QDate(2030, 1, 1));
    EXPECT_EQ(from.datePicker()->date(), QDate(2030, 1, 1));
}

} // namespace
