/*
 * Checks the "last updated" text of the pull-down control. lastUpdateText formats a time against
 * the clock, fixed at 10:00 in the Asia/Shanghai zone. A time from today shows as today's time,
 * one from an earlier day of the same year shows month and day, and any other year shows in full.
 * A second test shows that one stored time, kept in user defaults under "TovoRefreshHeaderView",
 * is shared by every list and written to the defaults file.
 */
#include "RefreshFixture.h"

#include <QLabel>

namespace {

class LastUpdateTimeTest : public RefreshFixture {
protected:
    void SetUp() override {
        RefreshFixture::SetUp();
        // The zone is set on the clock so "today" is judged by the local calendar day, not the UTC
        // one.
        clock->setTimeZone(shanghai);
        clock->setNow(local(2026, 5, 20, 10, 0));
    }
    QDateTime local(int year, int month, int day, int hour, int minute) const {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), shanghai);
    }
    const QTimeZone shanghai{"Asia/Shanghai"};
};

TEST_F(LastUpdateTimeTest, formatDependsOnHowLongAgo) {
    const struct {
        const char* name;
        QDateTime time;
        QString text;
    } cases[] = {
        {"earlier today", local(2026, 5, 20, 9, 5), "今天 09:05"},
        {"just after local midnight (still yesterday in UTC)", local(2026, 5, 20, 0, 30),
         "今天 00:30"},
        {"yesterday", local(2026, 5, 19, 23, 59), "05-19 23:59"},
        {"same day of the month, one month earlier", local(2026, 4, 20, 10, 0), "04-20 10:00"},
        {"same day, one year earlier", local(2025, 5, 20, 10, 0), "2025-05-20 10:00"},
        {"another year", local(2019, 12, 31, 8, 7), "2019-12-31 08:07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TovoRefreshHeaderView::lastUpdateText(c.time, *clock), c.text) << c.name;

    // Across new year: the last minute of the old year is another year.
    clock->setNow(local(2027, 1, 1, 0, 5));
    // The local midnight passed only five minutes ago, yet a time from the old year gets the
    // full-year format. In the next check, 16:01 UTC is 00:01 in Shanghai, eight hours ahead, so
    // it counts as today.
    EXPECT_EQ(TovoRefreshHeaderView::lastUpdateText(local(2026, 12, 31, 23, 59), *clock),
              "2026-12-31 23:59");
    // A time kept in UTC shows in the local zone.
    EXPECT_EQ(TovoRefreshHeaderView::lastUpdateText(
                  QDateTime(QDate(2026, 12, 31), QTime(16, 1), QTimeZone::utc()), *clock),
              "今天 00:01");
}

TEST_F(LastUpdateTimeTest, everyListShowsTheLastRefreshOfAnyList) {
    makeList(1000);
    EXPECT_EQ(header->lastUpdateTimeLabel()->text(), "") << "no refresh yet";
    // makeList replaces list, which would destroy the first list; moving it out keeps that list
    // alive while a second is made.
    auto clerks = std::move(list);

    makeList(1000);
    auto activities = std::move(list);
    // The next makeList repoints header, so this list's control is kept here.
    TovoRefreshHeaderView* activitiesHeader = header;

    // The clerk list refreshes at 10:00; the activities list is shown later that day.
    TovoRefreshHeaderView* clerksHeader = TovoRefresh::header(clerks.get());
    clerksHeader->beginRefreshing();
    clerksHeader->endRefreshing();
    scheduler->advance(300);
    // The label shows minutes only, though the refresh ended 300 ms after 10:00.
    EXPECT_EQ(clerksHeader->lastUpdateTimeLabel()->text(), "最后更新：今天 10:00");

    activities->hide();
    clock->setNow(local(2026, 5, 20, 15, 30));
    // Showing the list again is what makes its label take up the time stored by the other list.
    activities->show();
    EXPECT_EQ(activitiesHeader->lastUpdateTimeLabel()->text(), "最后更新：今天 10:00");

    makeList(1000);
    EXPECT_EQ(header->lastUpdateTimeLabel()->text(), "最后更新：今天 10:00");
    // The refresh ended 0.3 seconds after 10:00.
    const QDateTime ended = local(2026, 5, 20, 10, 0).addMSecs(300);
    // The stored value is the moment the refresh finished, not the moment it began.
    EXPECT_EQ(defaults->value("TovoRefreshHeaderView").toDateTime(), ended);

    // Stored for the next run of the app.
    FileUserDefaults reopened(defaults->filePath());
    EXPECT_EQ(reopened.value("TovoRefreshHeaderView").toDateTime(), ended);
}

} // namespace
