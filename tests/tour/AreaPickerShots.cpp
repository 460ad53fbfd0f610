// The area picker in both styles, shown at the bottom of a phone-sized screen under the field
// it fills: two columns for a bank's province and city, three for a shop's address, and the
// longest names, which the wheels shrink or set on two lines.
#include "Tour.h"

#include "frame/Palette.h"
#include "widgets/GeoAreaPickerDelegate.h"
#include "widgets/GeoAreaPickerView.h"
#include "widgets/PickerView.h"
#include "widgets/PickerWheel.h"

#include <QLabel>

#include <algorithm>

namespace {

// Every screen in the picture has phone size.
constexpr QSize kScreen(Metrics::screenWidth, Metrics::screenHeight);
// The blank space between neighbouring screens on the sheet.
constexpr int kGap = 24;

// A screen with the area field the picker fills, as the forms show it.
class PickerScreen final : public GeoAreaPickerDelegate {
public:
    // Builds a screen with a 64-pixel title bar and, at y 90, the word-wrapped area field, both
    // styled as the forms show them; the picker belongs to the screen and reports back to it as
    // its delegate.
    PickerScreen(GeoAreaPickerStyle style, const QString& caption, QWidget* parent)
        : widget(new QWidget(parent)) {
        widget->resize(kScreen);
        widget->setAutoFillBackground(true);
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, Palette::screenBackground);
        widget->setPalette(palette);
        auto* title = new QLabel(caption, widget);
        title->setAlignment(Qt::AlignCenter);
        title->setGeometry(0, 0, kScreen.width(), 64);
        title->setStyleSheet(
            QStringLiteral("background: %1; color: white; font-size: 18px; padding-top: 20px;")
                .arg(Palette::css(Palette::accent)));
        field = new QLabel(widget);
        field->setGeometry(20, 90, kScreen.width() - 40, 64);
        field->setWordWrap(true);
        field->setAlignment(Qt::AlignCenter);
        field->setStyleSheet(
            QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;"
                           " font-size: %4px;")
                .arg(Palette::css(Palette::fieldBackground), Palette::css(Palette::fieldBorder))
                .arg(Metrics::cornerRadius)
                .arg(Metrics::fieldFontPx));
        picker = new GeoAreaPickerView(style, this, widget);
    }

    // Turns the wheels as a user would, one column after the other.
    bool turnTo(const QStringList& place) {
        // The columns are turned one after another, so each column's row is looked up only after
        // the column before it has turned.
        for (int component = 0; component < place.size(); ++component) {
            PickerWheel* wheel = picker->locatePicker()->wheel(component);
            const int row = int(wheel->titles().indexOf(place[component]));
            // A name that is not among the wheel's titles fails the whole turn.
            if (row < 0)
                return false;
            wheel->turnToRow(row);
        }
        // The field is also set from the picker's area string here, so it reads the chosen place
        // even without a change callback.
        field->setText(picker->areaString());
        return true;
    }

    void pickerDidChaneStatus(GeoAreaPickerView* view) override {
        field->setText(view->areaString());
    }

    QWidget* widget;
    QLabel* field;
    GeoAreaPickerView* picker;
};

// The sheet lives on the stack and owns the three screen widgets as children.
bool areaPicker(Tour& tour) {
    // The three screens side by side in one picture.
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    QPalette white = sheet.palette();
    white.setColor(QPalette::Window, Qt::white);
    sheet.setPalette(white);
    PickerScreen bank(GeoAreaPickerStyle::StateAndCity, QStringLiteral("银行所在省市"), &sheet);
    PickerScreen shop(GeoAreaPickerStyle::StateCityAndDistrict, QStringLiteral("门店地址"), &sheet);
    PickerScreen longNames(GeoAreaPickerStyle::StateCityAndDistrict, QStringLiteral("门店地址"),
                           &sheet);
    if (!bank.turnTo({QStringLiteral("浙江省"), QStringLiteral("杭州市")}) ||
        !shop.turnTo(
            {QStringLiteral("浙江省"), QStringLiteral("杭州市"), QStringLiteral("滨江区")}) ||
        !longNames.turnTo({QStringLiteral("甘肃省"), QStringLiteral("临夏回族自治州"),
                           QStringLiteral("积石山保安族东乡族撒拉族自治县")}))
        return tour.fail(QStringLiteral("a place of the picture is missing from the area files"));

    const QList<PickerScreen*> screens{&bank, &shop, &longNames};
    // With three screens and two gaps, a 375-pixel screen makes the sheet 3 × (375 + 24) − 24 =
    // 1173 pixels wide.
    sheet.resize(int(screens.size()) * (kScreen.width() + kGap) - kGap, kScreen.height());
    int x = 0;
    for (PickerScreen* screen : screens) {
        screen->widget->move(x, 0);
        x += kScreen.width() + kGap;
        // Each picker slides up inside its own screen, after that screen is moved into place.
        screen->picker->showInView(screen->widget);
    }
    sheet.show();
    // The place every picker ends up: the bottom kHeight pixels of its screen, in the screen's
    // coordinates.
    const QRect shown(0, kScreen.height() - GeoAreaPickerView::kHeight, kScreen.width(),
                      GeoAreaPickerView::kHeight);
    // The picture is saved only when all three pickers have arrived, so none is caught mid-slide.
    if (!tour.waitFor([&] {
            return std::all_of(screens.begin(), screens.end(), [&](PickerScreen* screen) {
                return screen->picker->geometry() == shown;
            });
        }))
        return tour.fail(QStringLiteral("the area picker did not slide up"));
    return tour.save(&sheet, QStringLiteral("area-picker.png"));
}

const TourStops stops(70, "area-picker", areaPicker);

} // namespace
