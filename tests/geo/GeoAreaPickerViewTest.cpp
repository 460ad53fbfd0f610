// The area picker: linked wheels, the place it reports, sliding in and out on the
// scheduler, and what it does without data.
#include "support/PlatformFixture.h"
#include "support/QtPrinters.h"

#include "widgets/GeoAreaPickerDelegate.h"
#include "widgets/GeoAreaPickerView.h"
#include "widgets/PickerView.h"
#include "widgets/PickerWheel.h"

#include <QPushButton>

namespace {

using Style = GeoAreaPickerStyle;

// Joins a fixture name to the GEO_FIXTURES directory, so these tests read small, known files
// instead of the files the app ships.
QString fixture(const char* name) {
    return QStringLiteral(GEO_FIXTURES "/") + QString::fromLatin1(name);
}

// Records what the picker tells its owner, with the place it showed at the time.
class RecordingDelegate final : public GeoAreaPickerDelegate {
public:
    // Keeps every text the picker confirms, in order, so a test can tell one Done from two.
    void pickerArea(GeoAreaPickerView*, const QString& areaString) override {
        confirmed.append(areaString);
    }
    // Records the picker's place at the moment of the call, which lets a test check that the place
    // is already updated when the owner hears of it.
    void pickerDidChaneStatus(GeoAreaPickerView* picker) override {
        changes.append(picker->locate());
    }
    QStringList confirmed;
    QList<GeoLocation> changes;
};

// Builds the place a test expects; the district defaults to empty, which is what a two-column
// picker or a city without districts reports.
GeoLocation place(const char* state, const char* city, const char* district = "") {
    GeoLocation location;
    location.state = QString::fromUtf8(state);
    location.city = QString::fromUtf8(city);
    location.district = QString::fromUtf8(district);
    return location;
}

class GeoAreaPickerViewTest : public PlatformFixture {
protected:
    // The host is 375 by 667 and shown, so the slide test can check the picker's width and where
    // its bottom lands against those numbers.
    void SetUp() override {
        PlatformFixture::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(375, 667);
        host->show();
    }

    // A picker over the fixture: 湖北省 (武汉市: 江岸区 江汉区 硚口区; 仙桃市: none) and
    // 浙江省 (杭州市: 上城区 滨江区; 宁波市: 海曙区).
    std::unique_ptr<GeoAreaPickerView> makePicker(Style style) {
        // The two-column style reads a file of cities only and the three-column style a file with
        // districts, both over the provinces listed above; the picker is a child of the host and
        // reports to the recording delegate.
        return std::make_unique<GeoAreaPickerView>(
            style,
            GeoAreaModel::fromFile(fixture(style == Style::StateAndCity
                                               ? "city-two-provinces.plist"
                                               : "area-with-city-without-districts.plist")),
            &delegate, host.get());
    }

    static PickerWheel* wheel(GeoAreaPickerView& picker, int component) {
        return picker.locatePicker()->wheel(component);
    }
    // Drives a wheel straight to a row index; the tests then observe how the picker reacts to that
    // wheel.
    static void turn(GeoAreaPickerView& picker, int component, int row) {
        wheel(picker, component)->turnToRow(row);
    }
    // Reads the selected row of every column; the no-data test relies on a column with no rows
    // reading -1.
    static QList<int> rows(GeoAreaPickerView& picker) {
        QList<int> selected;
        for (int c = 0; c < picker.locatePicker()->numberOfComponents(); ++c)
            selected.append(picker.locatePicker()->selectedRowInComponent(c));
        return selected;
    }
    static void tap(GeoAreaPickerView& picker, const char* button) {
        // Finds a button by its object name; the name must match exactly or findChild returns
        // null.
        picker.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }

    std::unique_ptr<QWidget> host;
    RecordingDelegate delegate;
};

TEST_F(GeoAreaPickerViewTest, startsAtTheFirstPlaceOfTheShippedFiles) {
    const struct {
        const char* name;
        Style style;
        int columns;
        GeoLocation locate;
        int districts;
    } cases[] = {
        {"two columns, city.plist", Style::StateAndCity, 2, place("北京市", "北京市"), 0},
        {"three columns, area.plist", Style::StateCityAndDistrict, 3,
         place("北京市", "北京市", "东城区"), 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built without a model, the picker loads the shipped files, so these numbers come from
        // the app's own data and not from the fixtures.
        GeoAreaPickerView picker(c.style, &delegate);
        EXPECT_EQ(picker.pickerStyle(), c.style);
        EXPECT_EQ(picker.locatePicker()->numberOfComponents(), c.columns);
        EXPECT_EQ(picker.provinces().size(), 31);
        EXPECT_EQ(picker.provinces().constFirst(), "北京市");
        EXPECT_EQ(picker.cities(), QStringList{"北京市"});
        EXPECT_EQ(picker.districts().size(), c.districts);
        EXPECT_EQ(picker.locate(), c.locate);
        EXPECT_EQ(picker.locatePicker()->numberOfRowsInComponent(0), 31);
        // Every column starts at row 0.
        EXPECT_EQ(rows(picker), QList<int>(c.columns, 0));
        EXPECT_FALSE(picker.isVisible()) << "it appears only when shown";
    }
}

TEST_F(GeoAreaPickerViewTest, aNewProvinceResetsTheCityWheelAndANewCityTheDistrictWheel) {
    const struct {
        const char* name;
        Style style;
        GeoLocation afterCity;     // 浙江省, second city
        GeoLocation afterProvince; // back to 湖北省
        QList<int> rowsAfterProvince;
    } cases[] = {
        {"two columns",
         Style::StateAndCity,
         place("浙江省", "宁波市"),
         place("湖北省", "武汉市"),
         {0, 0}},
        {"three columns",
         Style::StateCityAndDistrict,
         place("浙江省", "宁波市", "海曙区"),
         place("湖北省", "武汉市", "江岸区"),
         {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The delegate lives as long as the fixture, so notifications from the earlier case are
        // cleared first.
        delegate.changes.clear();
        auto picker = makePicker(c.style);
        const bool districts = c.style == Style::StateCityAndDistrict;
        if (districts) {
            // Moves the district first so the later city and province turns can be seen to reset
            // it.
            turn(*picker, 2, 2);
            EXPECT_EQ(picker->locate(), place("湖北省", "武汉市", "硚口区"));
        }
        // Row 1 of 湖北省 is 仙桃市, which has no districts.
        turn(*picker, 1, 1);
        EXPECT_EQ(picker->locate().city, "仙桃市");
        // A new province replaces the city list and puts the city wheel, and in three columns the
        // district wheel, back at row 0.
        turn(*picker, 0, 1);
        EXPECT_EQ(picker->cities(), (QStringList{"杭州市", "宁波市"}));
        EXPECT_EQ(picker->locatePicker()->selectedRowInComponent(1), 0)
            << "the city wheel starts again at the top";
        EXPECT_EQ(picker->locate().city, "杭州市");
        if (districts) {
            EXPECT_EQ(picker->districts(), (QStringList{"上城区", "滨江区"}));
            EXPECT_EQ(picker->locatePicker()->selectedRowInComponent(2), 0);
            EXPECT_EQ(picker->locate().district, "上城区");
            turn(*picker, 2, 1);
            EXPECT_EQ(picker->locate().district, "滨江区");
        }
        turn(*picker, 1, 1);
        EXPECT_EQ(picker->locate(), c.afterCity);
        if (districts) {
            EXPECT_EQ(picker->locatePicker()->selectedRowInComponent(2), 0)
                << "the district wheel starts again at the top";
            // 宁波市 has one district, so the district wheel now has a single row.
            EXPECT_EQ(picker->locatePicker()->numberOfRowsInComponent(2), 1);
        }
        turn(*picker, 0, 0);
        EXPECT_EQ(picker->locate(), c.afterProvince);
        EXPECT_EQ(rows(*picker), c.rowsAfterProvince);
        // The owner hears of each change, with the place already updated.
        ASSERT_FALSE(delegate.changes.isEmpty());
        // One notification for each turn that changes a row, even when it resets lower wheels:
        // three columns turn six times (district, city, province, district, city, province), two
        // columns four times.
        EXPECT_EQ(delegate.changes.size(), districts ? 6 : 4);
        EXPECT_EQ(delegate.changes.constLast(), c.afterProvince);
    }
}

TEST_F(GeoAreaPickerViewTest, turningAWheelToTheRowItShowsChangesNothing) {
    auto picker = makePicker(Style::StateCityAndDistrict);
    // Leaves 湖北省 on its second city, 仙桃市, before the notifications are cleared.
    turn(*picker, 1, 1);
    delegate.changes.clear();
    // The province wheel already shows row 0, so this turn must neither reset the city nor tell
    // the owner anything.
    turn(*picker, 0, 0);
    EXPECT_EQ(picker->locate().city, "仙桃市") << "the same province keeps its city";
    EXPECT_TRUE(delegate.changes.isEmpty());
}

TEST_F(GeoAreaPickerViewTest, doneReportsThePlaceShownAndCityWithoutDistrictsKeepsTheBlank) {
    const struct {
        const char* name;
        Style style;
        int province;
        int city;
        const char* text;
    } cases[] = {
        {"two columns", Style::StateAndCity, 1, 1, "浙江省 宁波市"},
        {"three columns", Style::StateCityAndDistrict, 1, 0, "浙江省 杭州市 上城区"},
        {"three columns, a city without districts", Style::StateCityAndDistrict, 0, 1,
         "湖北省 仙桃市 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.confirmed.clear();
        auto picker = makePicker(c.style);
        picker->showInView(host.get());
        turn(*picker, 0, c.province);
        turn(*picker, 1, c.city);
        // Only the third case gets here: 仙桃市 has no districts, so its district wheel has no rows
        // and the district is empty text.
        if (c.style == Style::StateCityAndDistrict && picker->districts().isEmpty()) {
            EXPECT_EQ(picker->locatePicker()->numberOfRowsInComponent(2), 0);
            EXPECT_EQ(picker->locate().district, "");
        }
        tap(*picker, "doneButton");
        // The parts are joined with one blank each, so a missing district leaves a trailing blank,
        // as in "湖北省 仙桃市 ".
        EXPECT_EQ(delegate.confirmed, QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(picker->areaString(), QString::fromUtf8(c.text));
        // isShowing is already false right after the tap, before the scheduler has run the slide
        // down.
        EXPECT_FALSE(picker->isShowing()) << "done also slides the picker away";
    }
}

TEST_F(GeoAreaPickerViewTest, cancelSlidesAwayAndReportsNothing) {
    auto picker = makePicker(Style::StateCityAndDistrict);
    picker->showInView(host.get());
    // This turn changes the place, yet Cancel must still confirm nothing.
    turn(*picker, 0, 1);
    tap(*picker, "cancelButton");
    EXPECT_TRUE(delegate.confirmed.isEmpty());
    EXPECT_FALSE(picker->isShowing());
}

TEST_F(GeoAreaPickerViewTest, slidesUpFromBelowTheViewAndDownAgainOnTheScheduler) {
    auto picker = makePicker(Style::StateAndCity);
    picker->showInView(host.get());
    EXPECT_EQ(picker->parentWidget(), host.get());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->isShowing());
    // The width follows the host, while the height is fixed at kHeight.
    EXPECT_EQ(picker->width(), 375);
    EXPECT_EQ(picker->height(), GeoAreaPickerView::kHeight);
    scheduler->advance(GeoAreaPickerView::kSlideMs);
    // After one full slide time the picker has risen until its bottom meets the host's;
    // QRect::bottom() is top plus height minus one, hence the + 1.
    EXPECT_EQ(picker->geometry().bottom() + 1, 667) << "its bottom meets the view's";

    picker->showInView(host.get());
    EXPECT_EQ(scheduler->pendingCount(), 0) << "showing again while shown does nothing";

    // Cancel starts the slide down but leaves the picker visible until the whole slide time has
    // passed.
    picker->cancelPicker();
    EXPECT_TRUE(picker->isVisible()) << "still sliding down";
    scheduler->advance(GeoAreaPickerView::kSlideMs - 1);
    EXPECT_TRUE(picker->isVisible());
    // The last millisecond ends the slide: the picker hides and rests at y 667, just below the
    // host.
    scheduler->advance(1);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->y(), 667);
    picker->cancelPicker();
    EXPECT_EQ(scheduler->pendingCount(), 0) << "cancelling a hidden picker does nothing";

    // Shown again while sliding away, it turns back and stays.
    picker->showInView(host.get());
    scheduler->advance(GeoAreaPickerView::kSlideMs);
    picker->cancelPicker();
    scheduler->advance(GeoAreaPickerView::kSlideMs / 2);
    // Half way down, showing again reverses the slide, and one slide time later the picker stands
    // shown at the bottom.
    picker->showInView(host.get());
    scheduler->advance(GeoAreaPickerView::kSlideMs);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->geometry().bottom() + 1, 667);

    // Resizing the host moves a shown picker at once, with no scheduler step, to the new width and
    // the new bottom.
    host->resize(320, 568);
    EXPECT_EQ(picker->geometry(),
              QRect(0, 568 - GeoAreaPickerView::kHeight, 320, GeoAreaPickerView::kHeight))
        << "a shown picker stays at the bottom of a view that changes its size";
}

TEST_F(GeoAreaPickerViewTest, theWheelsKeepTheirPositionsBetweenShowings) {
    auto picker = makePicker(Style::StateCityAndDistrict);
    picker->showInView(host.get());
    // Chooses 浙江省, 杭州市, 滨江区 before Done.
    turn(*picker, 0, 1);
    turn(*picker, 1, 0);
    turn(*picker, 2, 1);
    tap(*picker, "doneButton");
    scheduler->advance(GeoAreaPickerView::kSlideMs);
    ASSERT_FALSE(picker->isVisible());

    picker->showInView(host.get());
    scheduler->advance(GeoAreaPickerView::kSlideMs);
    // Hiding does not reset the wheels; the rows and the city list carry over to the next showing.
    EXPECT_EQ(rows(*picker), (QList<int>{1, 0, 1}));
    EXPECT_EQ(picker->locate(), place("浙江省", "杭州市", "滨江区"));
    EXPECT_EQ(picker->cities(), (QStringList{"杭州市", "宁波市"}));
    tap(*picker, "doneButton");
    // One entry from each Done, so the delegate now holds two.
    EXPECT_EQ(delegate.confirmed, (QStringList{"浙江省 杭州市 滨江区", "浙江省 杭州市 滨江区"}));
}

TEST_F(GeoAreaPickerViewTest, withoutDataTheWheelsAreEmptyAndDoneReportsNothing) {
    // Fixtures named missing, empty and broken must each give a picker with no places.
    const char* files[] = {"missing.plist", "empty.plist", "broken.plist"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        delegate.confirmed.clear();
        for (const Style style : {Style::StateAndCity, Style::StateCityAndDistrict}) {
            GeoAreaPickerView picker(style, GeoAreaModel::fromFile(fixture(file)), &delegate,
                                     host.get());
            EXPECT_TRUE(picker.provinces().isEmpty());
            EXPECT_TRUE(picker.cities().isEmpty());
            EXPECT_EQ(picker.locate(), GeoLocation{});
            // A wheel with no rows reads -1 as its row.
            EXPECT_EQ(rows(picker).constFirst(), -1);
            picker.showInView(host.get());
            // Turning an empty wheel to any row changes nothing; Done then reports no text but
            // still takes the picker off the screen.
            turn(picker, 0, 3);
            tap(picker, "doneButton");
            EXPECT_TRUE(delegate.confirmed.isEmpty());
            EXPECT_FALSE(picker.isShowing());
        }
    }
}

TEST_F(GeoAreaPickerViewTest, theWheelsAndButtonsCarryTheirNames) {
    auto picker = makePicker(Style::StateCityAndDistrict);
    // Object names are how these tests and tap() find the parts, so renaming one breaks the
    // findChild lookups here.
    EXPECT_EQ(picker->objectName(), "areaPickerView");
    EXPECT_EQ(picker->locatePicker()->objectName(), "locatePicker");
    EXPECT_EQ(picker->toolbar()->objectName(), "toolbar");
    for (const char* name : {"provinceWheel", "cityWheel", "districtWheel"})
        EXPECT_NE(picker->findChild<PickerWheel*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(picker->findChild<QPushButton*>("cancelButton")->text(), "取消");
    EXPECT_EQ(picker->findChild<QPushButton*>("doneButton")->text(), "确定");
}

TEST(GeoAreaPickerTextTest, theAreaTextJoinsThePlaceWithBlanks) {
    // areaString is also a static function of a style and a place: two columns drop the district
    // even when it is set, and three columns keep the blank before an empty district.
    EXPECT_EQ(GeoAreaPickerView::areaString(Style::StateAndCity, place("浙江省", "杭州市", "x")),
              "浙江省 杭州市");
    EXPECT_EQ(GeoAreaPickerView::areaString(Style::StateCityAndDistrict,
                                            place("浙江省", "杭州市", "滨江区")),
              "浙江省 杭州市 滨江区");
    EXPECT_EQ(GeoAreaPickerView::areaString(Style::StateCityAndDistrict, place("湖北省", "仙桃市")),
              "湖北省 仙桃市 ");
}

} // namespace
