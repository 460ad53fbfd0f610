// The phone-like scroll indicator: no arrow buttons, a thin handle sized by the page.
#include "frame/PhoneStyle.h"

#include <QScrollBar>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

namespace {

// A vertical bar of the given length over a list `pages` screens long, at value.
QStyleOptionSlider barOption(int length, int pages, int value) {
    // The bar is as long as one page, so pageStep equals the length and the range spans the
    // remaining pages. For example, 600 points over 4 pages gives a maximum of 1800.
    QStyleOptionSlider option;
    option.rect = QRect(0, 0, PhoneStyle::kIndicatorWidth, length);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.pageStep = length;
    option.maximum = length * (pages - 1);
    option.sliderPosition = value;
    option.sliderValue = value;
    return option;
}

} // namespace

TEST(PhoneStyleTest, aListScrollsUnderAThinIndicatorWithoutArrows) {
    PhoneStyle style;
    QScrollBar bar(Qt::Vertical);
    // The scroll bar's thickness comes from the style's indicator width, not from the platform
    // default.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar),
              PhoneStyle::kIndicatorWidth);

    const QStyleOptionSlider top = barOption(600, 4, 0);
    // Both arrow sub-controls must have empty rectangles, so the handle can use the whole length
    // of the bar.
    for (auto arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(style.subControlRect(QStyle::CC_ScrollBar, &top, arrow, &bar).isEmpty());
    const QRect atTop =
        style.subControlRect(QStyle::CC_ScrollBar, &top, QStyle::SC_ScrollBarSlider, &bar);
    // With 600 visible out of 600 + 1800 = 2400, the handle is 600 × 600 / 2400 = 150 points long,
    // starting at the top for value 0.
    EXPECT_EQ(atTop, QRect(0, 0, PhoneStyle::kIndicatorWidth, 150))
        << "a quarter of the bar for a quarter of the list";

    const QStyleOptionSlider bottom = barOption(600, 4, 1800);
    const QRect atBottom =
        style.subControlRect(QStyle::CC_ScrollBar, &bottom, QStyle::SC_ScrollBarSlider, &bar);
    // Value 1800 is the maximum, so the handle's last row is pixel 599 of the 600-point bar.
    EXPECT_EQ(atBottom.bottom(), 599) << "the handle reaches the end of the bar";
}

TEST(PhoneStyleTest, aVeryLongListKeepsAHandleAFingerCanSee) {
    PhoneStyle style;
    const QStyleOptionSlider option = barOption(600, 1000, 0);
    const QRect handle =
        style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, nullptr);
    // Proportional sizing would give 600 × 600 / 600000, under one point, so the 30-point height
    // shows a minimum handle length.
    EXPECT_EQ(handle.height(), 30);
}

TEST(PhoneStyleTest, hiddenPasswordsShowSmallBullets) {
    PhoneStyle style;
    EXPECT_EQ(QChar(style.styleHint(QStyle::SH_LineEdit_PasswordCharacter)), QChar(0x2022));
}
