/*
 * Table-driven tests for the Utility text checks and the UIUtils and UIColor helpers. Each case
 * pairs an input with its expected result, and failure messages print that input.
 */
#include "state/UIUtils.h"
#include "state/Utility.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

// Accepted numbers have exactly 11 ASCII digits starting with 1, with 3, 4, 6 or 9 as the second
// digit in the passing cases. A second digit of 2, a wrong length, surrounding spaces, a "+86"
// prefix, a letter or full-width digits are all rejected.
TEST(Utility, isMobileNumber) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"13800000000", true},
        {"19912345678", true},
        {"14712345678", true},
        {"16612345678", true},
        {"12345678901", false},
        {"1380000000", false},
        {"138000000000", false},
        {" 13800000000", false},
        {"13800000000 ", false},
        {"+8613800000000", false},
        {"23800000000", false},
        {"1380000000a", false},
        {"", false},
        {"１３８００００００００", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utility::isMobileNumber(QString::fromUtf8(c.text)), c.valid) << c.text;
}

// Accepted forms are 15 digits, or 18 characters whose last one is a digit or an X in either case.
// A length of 16, a final Y or a leading X is rejected.
TEST(Utility, validateIdentityCard) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"110101199001011", true},     {"11010119900101123X", true}, {"11010119900101123x", true},
        {"110101199001011234", true},  {"1101011990010112", false},  {"", false},
        {"11010119900101123Y", false}, {"X10101199001011", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utility::validateIdentityCard(c.text), c.valid) << c.text;
}

// Spaces are removed everywhere, but tabs only at the ends: "\ta\tb" keeps its inner tab. Text is
// legal unless it is empty or only spaces and tabs, and a lone line break counts as legal.
TEST(Utility, trimWhitespaceAndIsLegalText) {
    EXPECT_EQ(Utility::trimWhitespace("  a b \t"), "ab");
    EXPECT_EQ(Utility::trimWhitespace("\ta\tb"), "a\tb");
    EXPECT_EQ(Utility::trimWhitespace("\na\n"), "\na\n") << "line breaks are not trimmed";
    const struct {
        const char* text;
        bool legal;
    } cases[] = {
        {"", false}, {"   ", false}, {"\t \t", false}, {"a b", true}, {"\n", true}, {"a", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utility::isLegalText(c.text), c.legal) << c.text;
}

// Dates use year-month-day with dashes, and any other separator or an empty text gives an invalid
// QDate.
TEST(UIUtils, dateTexts) {
    EXPECT_EQ(UIUtils::stringFromDate(QDate(2015, 3, 5)), "2015-03-05");
    EXPECT_EQ(UIUtils::initFromDate("2015-03-05"), QDate(2015, 3, 5));
    EXPECT_FALSE(UIUtils::initFromDate("2015/03/05").isValid());
    EXPECT_FALSE(UIUtils::initFromDate("").isValid());
}

// The path covers the outer rectangle except for the rounded window. (187, 237) lies near the
// window's centre at (187.5, 237.5), so it is excluded, while points above and below the window
// are included.
TEST(UIUtils, clarityPathLeavesTheWindowSeeThrough) {
    const QPainterPath path =
        UIUtils::clarityPath(QRectF(0, 0, 375, 667), QRectF(50, 100, 275, 275), 8);
    EXPECT_TRUE(path.contains(QPointF(10, 10)));
    EXPECT_FALSE(path.contains(QPointF(187, 237)));
    EXPECT_TRUE(path.contains(QPointF(187, 500)));
}

// The parser accepts six hex digits in either case, with an optional "#" or "0x" prefix and
// surrounding whitespace. Any other length gives a fully transparent colour, and non-hex digits
// read as a channel value of 0.
TEST(UIColor, colorWithHexString) {
    const QColor green = UIColor::colorWithHexString("26b597");
    EXPECT_EQ(green, QColor(0x26, 0xb5, 0x97));
    EXPECT_EQ(UIColor::colorWithHexString("#26B597"), green);
    EXPECT_EQ(UIColor::colorWithHexString("0x26b597"), green);
    EXPECT_EQ(UIColor::colorWithHexString("  #26b597\n"), green);
    EXPECT_NEAR(UIColor::colorWithHexString("26b597", 0.5).alphaF(), 0.5, 0.01);
    const char* transparent[] = {"26b59", "#fff", "", "#26b5970", "0x#26b5"};
    for (const char* text : transparent)
        EXPECT_EQ(UIColor::colorWithHexString(text).alpha(), 0) << text;
    EXPECT_EQ(UIColor::colorWithHexString("zz0000").red(), 0);
}

} // namespace
