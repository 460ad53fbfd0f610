// The activity list's two tabs, each cached in the store, and the detail page with its
// picture and zoom viewer.
#include "ListsHarness.h"

#include "frame/ActivityIndicatorView.h"
#include "frame/refresh/TovoRefresh.h"
#include "frame/refresh/TovoRefreshHeaderView.h"
#include "screens/news/ActivityDetailViewController.h"
#include "screens/news/ActivityPictureView.h"
#include "screens/news/ActivityPictureViewer.h"
#include "screens/news/ActivityTableView.h"
#include "screens/news/ActivityTableViewCell.h"
#include "screens/news/ActivityViewController.h"
#include "state/store/NewActivityEntityManager.h"
#include "state/store/OldActivityEntityManager.h"
#include "support/ScriptedImageFetcher.h"
#include "widgets/SegmentedControl.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

namespace {

using Kind = ScreenHarness::HUDKind;

// Builds count records numbered from 1. For example, ("新活动", 2) gives the titles 新活动1 and 新活动2,
// each with a thumbnail URL under "Picture" (the "-s" name) and a full picture URL under "Image",
// all distinct per title.
QJsonArray activities(const QString& prefix, int count) {
    QJsonArray list;
    for (int n = 1; n <= count; ++n)
        list.append(QJsonObject{
            {"Title", QStringLiteral("%1%2").arg(prefix).arg(n)},
            {"Contents", QStringLiteral("%1的内容").arg(prefix)},
            {"Picture", QStringLiteral("http://pictures.test/%1%2-s.png").arg(prefix).arg(n)},
            {"Image", QStringLiteral("http://pictures.test/%1%2.png").arg(prefix).arg(n)}});
    return list;
}

// Wraps the list as the server's success reply, with "Msg" set to "1" and the records under
// "Activity".
QByteArray activityReply(const QJsonArray& list) {
    return QJsonDocument(QJsonObject{{"Msg", "1"}, {"Activity", list}}).toJson();
}

// Saves the records through a fresh manager of the given kind. NewActivityEntityManager holds the
// current tab and OldActivityEntityManager the past tab, and a screen opened afterwards finds them
// in the store.
template <typename Manager> void store(const QJsonArray& list) {
    Manager manager;
    for (const auto& item : list)
        manager.makeEntityWithActivityDic(item.toObject().toVariantMap());
    manager.saveContext();
}

// Reads back through a new manager, so the result is what was saved, not what a screen holds in
// memory.
template <typename Manager> QStringList storedTitles() {
    Manager manager;
    QStringList titles;
    for (const auto& activity : manager.activitys())
        titles << activity->title;
    return titles;
}

// Gives the expected titles in reply order, to compare with the shown and stored order.
QStringList titlesOf(const QJsonArray& list) {
    QStringList titles;
    for (const auto& item : list)
        titles << item.toObject().value("Title").toString();
    return titles;
}

class ActivitiesTest : public ListsHarness {
protected:
    // Each call replaces screen, and the finished block counts how often the opener is told of a
    // current list. The first request is due before the test looks at what was sent.
    ActivityViewController* openActivities() {
        screen = new ActivityViewController;
        screen->setFinishedBlock([this] { ++finished; });
        push(screen);
        runDue();
        showNewRows();
        return screen;
    }
    // Lists the titles in the table's row order, as held by the table, so order mismatches fail
    // too.
    QStringList shownTitles() const {
        QStringList titles;
        const ActivityTableView* table = screen->activityTableView();
        for (int row = 0; row < table->numberOfRows(); ++row)
            titles << table->activityAt(row)->title;
        return titles;
    }
    // Tab 0 is the current list and tab 1 the past list. The tap's request runs before the rows
    // are read.
    void showTab(int tab) {
        tap(find<SegmentedControl>("activityStyleSegmented")->segmentButton(tab));
        runDue();
        showNewRows();
    }
    // Stays true until the pull-down header has ended its refresh, which takes
    // kTovoRefreshEndDelay after a reply.
    bool refreshing() const {
        return TovoRefresh::header(screen->activityTableView())->isRefreshing();
    }

    ActivityViewController* screen = nullptr;
    // Number of calls of the screen's finished block.
    int finished = 0;
};

TEST_F(ActivitiesTest, anEmptyStoreShowsNothingUntilTheFirstReply) {
    openActivities();
    EXPECT_EQ(screen->title(), "禾悦资讯");
    EXPECT_TRUE(shownTitles().isEmpty());
    // The opening sends exactly one request, for current activities, with the owner's phone.
    ASSERT_EQ(transport->sentMethods(), QStringList{"getActivity"});
    EXPECT_EQ(lastParam("phone"), kOwnerPhone);
    EXPECT_FALSE(hudShown()) << "no progress indicator";
    EXPECT_EQ(finished, 0);

    // Answers call 0, the opening request.
    answer(0, activityReply(activities("新活动", 3)));
    EXPECT_EQ(shownTitles(), titlesOf(activities("新活动", 3)));
    EXPECT_EQ(storedTitles<NewActivityEntityManager>(), titlesOf(activities("新活动", 3)));
    EXPECT_EQ(finished, 1) << "the opener hears of the current list";
    EXPECT_EQ(screen->activityTableView()->cellForRow(0)->height(), ActivityTableViewCell::kHeight);
    // The header ends its refresh only after its end delay.
    advance(TovoRefreshBaseView::kTovoRefreshEndDelay);
    EXPECT_FALSE(refreshing());
}

// Both stores are filled before opening, so each tab can show its stored list without any reply.
TEST_F(ActivitiesTest, theStoredListsShowAtOnce) {
    store<NewActivityEntityManager>(activities("新活动", 2));
    store<OldActivityEntityManager>(activities("旧活动", 4));
    openActivities();
    EXPECT_EQ(shownTitles(), titlesOf(activities("新活动", 2)));
    showTab(1);
    EXPECT_EQ(shownTitles(), titlesOf(activities("旧活动", 4)))
        << "the stored past list shows before its reply";
}

// A reply without a list empties the store of its kind but leaves the list on screen, with
// the tab's message; reopening then shows nothing until the next reply.
TEST_F(ActivitiesTest, aReplyWithoutAListEmptiesTheStoreAndKeepsTheDisplay) {
    // Runs once per tab. Each round empties both stores, refills them and starts a new transport,
    // so call numbers start at 0 again.
    for (const int tab : {0, 1}) {
        SCOPED_TRACE(tab == 0 ? "current" : "past");
        NewActivityEntityManager().removeAllActivityEnities();
        OldActivityEntityManager().removeAllActivityEnities();
        store<NewActivityEntityManager>(activities("新活动", 2));
        store<OldActivityEntityManager>(activities("旧活动", 2));
        transport = std::make_shared<ScriptedTransport>();
        Platform::setTransport(transport);
        finished = 0;
        openActivities();
        const QJsonArray shown = tab == 0 ? activities("新活动", 2) : activities("旧活动", 2);
        int call = 0;
        // On the past tab, the current request (call 0) is answered first with a list, and the
        // past request becomes call 1.
        if (tab == 1) {
            answer(0, activityReply(activities("新活动", 2)));
            showTab(1);
            call = 1;
        }
        // "Activity" holding a string instead of an array counts as a reply without a list.
        answer(call, R"({"Msg":"1","Activity":"none"})");
        EXPECT_EQ(shownTitles(), titlesOf(shown));
        EXPECT_EQ(hudKind(), Kind::Error);
        EXPECT_EQ(hudText(), tab == 0 ? "没有最新活动" : "暂无通告");
        // On tab 0 this is the list-less reply itself. On tab 1 it is the earlier call-0 reply,
        // since past replies do not reach the opener.
        EXPECT_EQ(finished, 1) << "any reply of current activities reaches the opener";
        if (tab == 0)
            EXPECT_TRUE(storedTitles<NewActivityEntityManager>().isEmpty());
        else
            EXPECT_TRUE(storedTitles<OldActivityEntityManager>().isEmpty());
        // The screen is popped and its pending work run before it is opened again.
        pop();
        runDue();

        // The reopened screen's request is left unanswered, so what shows can only come from the
        // store, which is now empty for this tab.
        openActivities();
        if (tab == 1)
            showTab(1);
        EXPECT_TRUE(shownTitles().isEmpty());
        pop();
        runDue();
        // Lets the error message and other timers run out before the next round.
        advance(3000);
    }
}

// The past tab asks for the history every time it is chosen, and a tab never shows the
// other tab's records.
TEST_F(ActivitiesTest, thePastTabAlwaysAsksAndTheTabsKeepTheirOwnRecords) {
    openActivities();
    answer(0, activityReply(activities("新活动", 3)));
    showTab(1);
    // Choosing the past tab sends its own request, after the current one.
    ASSERT_EQ(transport->sentMethods(), (QStringList{"getActivity", "getActHistory"}));
    // Nothing of the past kind is stored, and the current records are not carried over.
    EXPECT_TRUE(shownTitles().isEmpty());
    answer(1, activityReply(activities("旧活动", 2)));
    EXPECT_EQ(shownTitles(), titlesOf(activities("旧活动", 2)));

    showTab(0);
    EXPECT_EQ(shownTitles(), titlesOf(activities("新活动", 3)));
    // Going back to the current tab sends nothing, so sentCount stays at 2.
    EXPECT_EQ(transport->sentCount(), 2) << "the current tab shows what it holds";
    showTab(1);
    // Choosing the past tab again sends a third request, even though its list is already loaded.
    EXPECT_EQ(transport->sentCount(), 3);
    EXPECT_EQ(transport->lastSent().methodName, "getActHistory");
    EXPECT_EQ(shownTitles(), titlesOf(activities("旧活动", 2)));
    EXPECT_EQ(finished, 1) << "past activities do not reach the opener";

    // A pull-down on the past tab refreshes the past list.
    TovoRefresh::headerBeginRefreshing(screen->activityTableView());
    // Runs the pull-down's request, which on this tab must be for the history.
    runDue();
    EXPECT_EQ(transport->lastSent().methodName, "getActHistory");
}

// A failed refresh changes neither the store nor the list; the refresh ends.
TEST_F(ActivitiesTest, aFailedRefreshKeepsEverything) {
    store<NewActivityEntityManager>(activities("新活动", 2));
    openActivities();
    // Call 0 fails at its turn, and the screen reports the network failure.
    failLater(0);
    EXPECT_EQ(hudText(), "网络连接失败");
    EXPECT_EQ(shownTitles(), titlesOf(activities("新活动", 2)));
    EXPECT_EQ(storedTitles<NewActivityEntityManager>(), titlesOf(activities("新活动", 2)));
    // A failure does not reach the opener.
    EXPECT_EQ(finished, 0);
    advance(TovoRefreshBaseView::kTovoRefreshEndDelay);
    EXPECT_FALSE(refreshing());
}

TEST_F(ActivitiesTest, aRowOpensItsActivityOfItsTab) {
    openActivities();
    answer(0, activityReply(activities("新活动", 2)));
    // Row 1 is the second activity, whose title is 新活动2.
    tap(screen->activityTableView()->cellForRow(1));
    auto* detail = topScreenAs<ActivityDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->activityStyle(), ActivityDetailViewController::CurrentStyle);
    // The detail page puts " ● " in front of the title.
    EXPECT_EQ(find<QLabel>("titleLabel")->text(), " ● 新活动2");
    pop();
    runDue();

    showTab(1);
    // Call 1 is the past tab's request, sent by showTab.
    answer(1, activityReply(activities("旧活动", 2)));
    tap(screen->activityTableView()->cellForRow(0));
    detail = topScreenAs<ActivityDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->activityStyle(), ActivityDetailViewController::PastStyle);
    EXPECT_EQ(find<QLabel>("titleLabel")->text(), " ● 旧活动1");
}

// Row 0's thumbnail is served, row 1's download is held without an answer, and row 2's is neither,
// so it fails. Only the held one may still spin after the reply.
TEST_F(ActivitiesTest, aThumbnailShowsASpinnerUntilItsDownloadEnds) {
    const QJsonArray list = activities("新活动", 3);
    const auto url = [&](int row) {
        return QUrl(list[row].toObject().value("Picture").toString());
    };
    imageFetcher->serve(url(0), ScriptedImageFetcher::pngBytes(Qt::red, {80, 80}));
    imageFetcher->keepQuiet(url(1));
    openActivities();
    answer(0, activityReply(list));
    auto cell = [&](int row) {
        return qobject_cast<ActivityTableViewCell*>(screen->activityTableView()->cellForRow(row));
    };
    // Stops before any null cell would be dereferenced.
    ASSERT_TRUE(cell(0) && cell(1) && cell(2));
    EXPECT_FALSE(cell(0)->isLoadingPicture()) << "arrived";
    EXPECT_TRUE(cell(1)->isLoadingPicture()) << "still loading";
    EXPECT_FALSE(cell(2)->isLoadingPicture()) << "a failed picture ends its spinner too";
}

class ActivityDetailTest : public ListsHarness {
protected:
    // Shows the page; its picture is asked for and not yet delivered.
    ActivityDetailViewController* openDetail(const QString& title, const QString& image) {
        // Only title, contents and image are filled; the page gets the record through
        // setActivityEntity.
        auto activity = std::make_shared<NewActivityEntity>();
        activity->title = title;
        activity->contents = QStringLiteral("活动期间在门店购买奶粉，扫码积分即享双倍积分。");
        activity->image = image;
        detail = new ActivityDetailViewController;
        detail->setActivityEntity(activity);
        push(detail);
        return detail;
    }
    // Both helpers look the widgets up by object name on the shown page.
    ActivityPictureView* picture() const { return find<ActivityPictureView>("imageView"); }
    bool spinning() const { return find<ActivityIndicatorView>("imageSpinner")->isAnimating(); }

    ActivityDetailViewController* detail = nullptr;
};

// The bullet is put in front of the title unchanged, so "   " shows " ● " followed by three
// blanks, and "" shows " ● " alone.
TEST_F(ActivityDetailTest, theTitleAlwaysStartsWithTheBullet) {
    for (const char* title : {"新会员注册有礼", "   ", ""}) {
        openDetail(QString::fromUtf8(title), {});
        EXPECT_EQ(find<QLabel>("titleLabel")->text(), QStringLiteral(" ● ") + title);
        EXPECT_EQ(detail->title(), "活动详情");
        pop();
        runDue();
    }
}

// The picture fills the page's width at its own proportions; a picture that cannot be had,
// or has no area, leaves the default picture at the height it had.
TEST_F(ActivityDetailTest, thePictureTakesThePageWidthAtItsProportions) {
    struct Case {
        const char* name;
        QByteArray bytes; // empty: the download fails
        int height;       // on the page 375 points wide; -1: the default picture
    };
    // Heights follow width 375 times the picture's height over its width. 750×300 gives
    // 375·300/750 = 150, 100×300 gives 1125, and 40×40 gives 375; a download that fails or bytes
    // that are not a picture keep the default picture.
    const Case cases[] = {
        {"twice the page's width: half its height",
         ScriptedImageFetcher::pngBytes(Qt::blue, {750, 300}), 150},
        {"narrow and tall", ScriptedImageFetcher::pngBytes(Qt::blue, {100, 300}), 1125},
        {"small and square", ScriptedImageFetcher::pngBytes(Qt::blue, {40, 40}), 375},
        {"download fails", {}, -1},
        {"not a picture", "<html>oops</html>", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own URL, so a picture served for an earlier case cannot answer a later
        // one.
        const QString url = QStringLiteral("http://pictures.test/%1.png").arg(c.name);
        // Empty bytes are not served, which makes the download fail.
        if (!c.bytes.isEmpty())
            imageFetcher->serve(QUrl(url), c.bytes);
        openDetail(QStringLiteral("积分兑换季"), url);
        // The download has not been delivered until runDue.
        EXPECT_TRUE(spinning()) << "while the picture loads";
        EXPECT_TRUE(picture()->showsPlaceholder());
        runDue();
        EXPECT_FALSE(spinning());
        const int width = picture()->width();
        // The expected heights are only right at this width, so the case stops if it differs.
        ASSERT_EQ(width, 375) << "the page's whole width";
        if (c.height < 0) {
            EXPECT_TRUE(picture()->showsPlaceholder());
            EXPECT_EQ(picture()->height(), ActivityDetailViewController::kPlaceholderHeight);
        } else {
            EXPECT_FALSE(picture()->showsPlaceholder());
            EXPECT_EQ(picture()->height(), c.height);
        }
        // Heading and text follow the picture.
        const QWidget* heading = find("contentsHeading");
        // In Qt, geometry().bottom() is y + height − 1, so bottom() + 1 is the first row below.
        // The heading sits 8 points below the picture, and the text starts right under the
        // heading.
        EXPECT_EQ(heading->y(), picture()->geometry().bottom() + 1 + 8);
        EXPECT_EQ(find("textView")->y(), heading->geometry().bottom() + 1);
        pop();
        runDue();
    }
}

// Calls imageLoadFinished directly with a null image, a zero-width image and a zero-height image.
// Each must end the spinner and keep the default picture and height, as a failed download does.
TEST_F(ActivityDetailTest, aPictureWithoutWidthIsAFailedLoad) {
    openDetail(QStringLiteral("积分兑换季"), QStringLiteral("http://pictures.test/slow.png"));
    imageFetcher->keepQuiet(QUrl("http://pictures.test/slow.png"));
    for (const QImage& image :
         {QImage(), QImage(0, 40, QImage::Format_RGB32), QImage(40, 0, QImage::Format_RGB32)}) {
        detail->imageLoadFinished(image);
        EXPECT_FALSE(spinning());
        EXPECT_TRUE(picture()->showsPlaceholder());
        EXPECT_EQ(picture()->height(), ActivityDetailViewController::kPlaceholderHeight);
    }
}

// A tap on the picture shows it alone, zoomable from 1.0 to 2.0; a tap on the viewer fades it
// out and removes it.
TEST_F(ActivityDetailTest, thePictureViewerZoomsBetweenOneAndTwo) {
    // A 300×200 picture: the viewer must hold it at this size.
    imageFetcher->serve(QUrl("http://pictures.test/a.png"),
                        ScriptedImageFetcher::pngBytes(Qt::green, {300, 200}));
    openDetail(QStringLiteral("积分兑换季"), QStringLiteral("http://pictures.test/a.png"));
    runDue();
    tap(picture());
    ActivityPictureViewer* viewer = detail->pictureViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->geometry(), navigation()->rect()) << "over the whole window";
    EXPECT_EQ(viewer->picture().size(), QSize(300, 200));
    EXPECT_DOUBLE_EQ(viewer->zoomScale(), 1.0);
    // setZoomScale keeps the scale within 1.0 to 2.0. For example, 3.0 becomes 2.0 and 0.2 becomes
    // 1.0, while 1.5 and 2.0 are kept.
    for (const auto& [asked, got] : {std::pair{1.5, 1.5}, {3.0, 2.0}, {0.2, 1.0}, {2.0, 2.0}}) {
        viewer->setZoomScale(asked);
        EXPECT_DOUBLE_EQ(viewer->zoomScale(), got) << "asked " << asked;
    }

    // A tap starts the fade-out, which lasts kFadeMs.
    tap(viewer);
    EXPECT_TRUE(viewer->isDismissing());
    // One millisecond before the fade ends, the viewer is still there and visible.
    advance(ActivityPictureViewer::kFadeMs - 1);
    EXPECT_TRUE(detail->pictureViewer() && viewer->isVisible()) << "still fading out";
    advance(1);
    // The viewer is removed through a deferred delete. Delivering the posted DeferredDelete events
    // carries it out, after which pictureViewer() gives null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(detail->pictureViewer(), nullptr);
}

} // namespace
