/*
 * Checks the crediting and gift-exchange results screens by pushing each with a prepared service
 * answer and reading back its grouped table as headers and title/value rows. The crediting table
 * always has four sections: figures, products, already credited codes and invalid codes. The
 * exchange table has three. Cases cover numbers sent as strings, absent or malformed lists and
 * comma-separated codes, and every show also expects no unfit text on screen.
 */
#include "PointsHarness.h"

#include "frame/Palette.h"
#include "screens/exchange/KoviraGiftExchangeCompleteViewController.h"
#include "screens/points/IntegralCompleteViewController.h"
#include "widgets/GroupedTableView.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

namespace {

// One section of a results table as the clerk reads it.
struct Section {
    // Empty for the figures section, which both tables show without a header.
    QString header;
    QList<QPair<QString, QString>> rows;
};

// Reads every section in index order, pairing each header with its rows, so a whole table compares
// in one expectation.
QList<Section> readTable(GroupedTableView* table) {
    QList<Section> sections;
    for (int i = 0; i < table->sectionCount(); ++i)
        sections.append({table->sectionHeader(i), table->rows(i)});
    return sections;
}

// Malformed JSON yields an empty map, because QJsonDocument then gives a null document whose
// variant converts to nothing.
QVariantMap fromJson(const char* json) {
    return QJsonDocument::fromJson(json).toVariant().toMap();
}

using Rows = QList<QPair<QString, QString>>;

class ResultScreensTest : public PointsHarness {
protected:
    // The result and the member phone are set before the push. Right after it, the screen must
    // show no unfit text, and its table is read as it then stands.
    QList<Section> showIntegral(const QVariantMap& result) {
        auto* screen = new IntegralCompleteViewController;
        screen->integralResult = result;
        screen->memberPhone = kMemberPhone;
        push(screen);
        EXPECT_EQ(unfitTexts(), QStringList{});
        return readTable(find<GroupedTableView>(QStringLiteral("tableView")));
    }

    QList<Section> showExchange(const QVariant& exchange) {
        auto* screen = new KoviraGiftExchangeCompleteViewController;
        screen->exchangeCompleteDic = exchange;
        push(screen);
        EXPECT_EQ(unfitTexts(), QStringList{});
        return readTable(find<GroupedTableView>(QStringLiteral("tableView")));
    }
};

// Numbers may come as numbers or strings: 130 and "100" both print with the points suffix, and
// NeedIdot 20 and "10" print as +20 and +10. The unknown Colour key is ignored. IntegralCode
// "0001,0002" splits into two rows, while an empty ErrorCode gives zero invalid rows rather than
// one empty row.
TEST_F(ResultScreensTest, CreditingResultFromNumbersAndTexts) {
    const QList<Section> table = showIntegral(fromJson(R"({
        "IdotCount": 130, "IdotSure": "100", "Idot": 30, "IsVip": "0",
        "IntegralCode": "0001,0002", "ErrorCode": "",
        "ProList": [{"ProName": "婴儿奶粉 1段", "NeedIdot": 20},
                    {"ProName": "婴儿米粉", "NeedIdot": "10", "Colour": "red"},
                    {"ProName": "纯棉口水巾婴儿围兜（新生儿可用，六条装）", "NeedIdot": 8}]})"));
    EXPECT_EQ(topScreen()->title(), "积分成功");
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(table[0].header, "");
    EXPECT_EQ(table[0].rows,
              (Rows{{"总积分:", "130分"}, {"可兑换积分:", "100分"}, {"所获积分:", "30分"}}));
    EXPECT_EQ(table[1].header, "有效积分(3)");
    EXPECT_EQ(table[1].rows, (Rows{{"婴儿奶粉 1段", "+20分"},
                                   {"婴儿米粉", "+10分"},
                                   {"纯棉口水巾婴儿围兜（新生儿可用，六条装）", "+8分"}}));
    EXPECT_EQ(table[2].header, "已积过分的积分码(2)");
    EXPECT_EQ(table[2].rows, (Rows{{"积分码:", "0001"}, {"积分码:", "0002"}}));
    EXPECT_EQ(table[3].header, "无效的积分码(0)");
    EXPECT_TRUE(table[3].rows.isEmpty());
}

// Short titles stay on one line; a long product name wraps beside its value, which keeps to
// the right on one line.
TEST_F(ResultScreensTest, TitlesTakeTheWidthTheyNeed) {
    // A name that fits one line in the phone's width and needs two in a narrow window.
    QFont rowFont = QApplication::font();
    rowFont.setPixelSize(Metrics::labelFontPx);
    // Grows the name one character at a time until it is at least 265 pixels wide in the row font,
    // so it only just reaches that width.
    QString fitsAtFirst = QStringLiteral("禾悦妈妈 ");
    while (QFontMetrics(rowFont).horizontalAdvance(fitsAtFirst) < 265)
        fitsAtFirst += QStringLiteral("奶");
    QVariantMap result = fromJson(R"({"IdotCount": 1300, "IdotSure": 1000, "Idot": 30,
        "ProList": [{"ProName": "纯棉口水巾婴儿围兜（新生儿可用，六条装）", "NeedIdot": 8}]})");
    QVariantList products = result.value("ProList").toList();
    products.append(QVariantMap{{"ProName", fitsAtFirst}, {"NeedIdot", "40"}});
    result.insert("ProList", products);
    showIntegral(result);
    auto* table = find<GroupedTableView>(QStringLiteral("tableView"));
    const QList<QLabel*> titles = table->findChildren<QLabel*>(QStringLiteral("rowTitle"));
    const QList<QLabel*> values = table->findChildren<QLabel*>(QStringLiteral("rowValue"));
    // Three figure rows plus two products make five title/value pairs.
    ASSERT_EQ(titles.size(), 5);
    ASSERT_EQ(values.size(), 5);
    for (int row = 0; row < 4; ++row) {
        QLabel* title = titles[row];
        QLabel* value = values[row];
        SCOPED_TRACE(title->text().toStdString());
        const int lineHeight = title->fontMetrics().lineSpacing();
        // An advance below width + 1 means the value's single line fits its label exactly or with
        // room to spare.
        EXPECT_LT(value->fontMetrics().horizontalAdvance(value->text()), value->width() + 1);
        EXPECT_GT(value->x(), table->width() / 2) << "the value keeps to the right";
        // The first three rows are the short figure titles. The fourth is the long product name,
        // which wraps over lines instead of pushing its value off to the right.
        if (row < 3) {
            EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
            EXPECT_LT(title->height(), 2 * lineHeight);
        } else {
            EXPECT_GE(title->sizeHint().height(), 2 * lineHeight) << "wrapped over lines";
            EXPECT_GT(title->width(), table->width() / 2);
        }
    }
    // A narrower or wider window lays the rows out again: the last name fits one line at
    // first and needs two in the narrow window.
    for (const int width : {320, 480, 375}) {
        // Each resize lays the rows out again and must leave no unfit text; the loop ends back at
        // 375.
        SCOPED_TRACE(width);
        navigation()->resize(width, navigation()->height());
        EXPECT_EQ(unfitTexts(), QStringList{});
    }
}

// An empty ErrorCode gives zero invalid codes and "X1" gives one. "A,,B" keeps its empty middle
// piece and counts 3, and ",C" counts 2. A ProList that is a string gives no products, just as an
// absent one does.
TEST_F(ResultScreensTest, CreditingResultWithEmptyAndAbsentLists) {
    const struct {
        const char* name;
        const char* json;
        int products;
        int used;
        int invalid;
    } cases[] = {
        {"empty product list", R"({"Idot":0,"ProList":[],"ErrorCode":"X1"})", 0, 0, 1},
        {"absent lists", R"({"Idot":0})", 0, 0, 0},
        {"product list not a list", R"({"ProList":"none","IntegralCode":"A"})", 0, 1, 0},
        {"codes keep empty pieces", R"({"ErrorCode":"A,,B","IntegralCode":",C"})", 0, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Section> table = showIntegral(fromJson(c.json));
        ASSERT_EQ(table.size(), 4);
        EXPECT_EQ(table[1].header, QStringLiteral("有效积分(%1)").arg(c.products));
        EXPECT_EQ(table[1].rows.size(), c.products);
        EXPECT_EQ(table[2].header, QStringLiteral("已积过分的积分码(%1)").arg(c.used));
        EXPECT_EQ(table[2].rows.size(), c.used);
        EXPECT_EQ(table[3].header, QStringLiteral("无效的积分码(%1)").arg(c.invalid));
        EXPECT_EQ(table[3].rows.size(), c.invalid);
        // Removes this case's screen, so the next case is pushed afresh onto the root.
        pop();
    }
}

// Only IsVip "1" disables the profile update button; "0" and an absent key leave it enabled. The
// exchange button stays enabled in every case.
TEST_F(ResultScreensTest, ProfileButtonFollowsIsVip) {
    const struct {
        const char* name;
        QVariant isVip;
        bool enabled;
    } cases[] = {{"member profile complete", "1", false},
                 {"incomplete", "0", true},
                 {"absent", QVariant(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap result{{"Idot", "5"}};
        // The absent case leaves the key out of the map altogether rather than sending a null.
        if (c.isVip.isValid())
            result.insert("IsVip", c.isVip);
        showIntegral(result);
        EXPECT_EQ(find<QPushButton>(QStringLiteral("updateMemberInfoButton"))->isEnabled(),
                  c.enabled);
        EXPECT_TRUE(find<QPushButton>(QStringLiteral("exchangeButton"))->isEnabled());
        pop();
    }
}

TEST_F(ResultScreensTest, HomeReturnsToTheMainScreen) {
    // An extra screen lies between the root and the result, so home must skip it rather than go
    // back a single step.
    push(new BaseViewController);
    showIntegral({});
    tap(topScreen()->rightBarButton());
    EXPECT_EQ(topScreen()->objectName(), "root");

    push(new BaseViewController);
    showExchange(QVariantMap{});
    tap(topScreen()->rightBarButton());
    EXPECT_EQ(topScreen()->objectName(), "root");
}

// Values are shown as sent: Idot "1,200" is not parsed and prints as 1,200 with the suffix.
// ErrorCode "E1, E2,E3" splits on commas only, so the second code keeps its leading space. Each
// product shows its NeedIdot as a deduction.
TEST_F(ResultScreensTest, ExchangeResultAsTheServiceSendsIt) {
    const QList<Section> table = showExchange(fromJson(R"({
        "ExIdot": "150", "Idot": "1,200", "ErrorCode": "E1, E2,E3",
        "ProList": [{"ProName": "宝宝湿巾", "NeedIdot": "50"}, {"ProName": "奶瓶", "NeedIdot": 100}]})"));
    EXPECT_EQ(topScreen()->title(), "兑换成功");
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table[0].header, "");
    EXPECT_EQ(table[0].rows, (Rows{{"剩余可用积分:", "1,200分"}, {"扣除总积分:", "150分"}}));
    EXPECT_EQ(table[1].header, "有效兑换(2)");
    EXPECT_EQ(table[1].rows, (Rows{{"宝宝湿巾", "-50分"}, {"奶瓶", "-100分"}}));
    EXPECT_EQ(table[2].header, "无效兑换(3)");
    EXPECT_EQ(table[2].rows, (Rows{{"积分码:", "E1"}, {"积分码:", " E2"}, {"积分码:", "E3"}}));
}

// Missing figures leave the value text empty, with no suffix, rather than showing zero.
TEST_F(ResultScreensTest, ExchangeResultWithMissingParts) {
    const struct {
        const char* name;
        QVariant exchange;
        Rows figures;
        int products;
        int refused;
    } cases[] = {
        {"no error codes",
         fromJson(R"({"ExIdot":"10","Idot":"5","ErrorCode":"","ProList":[]})"),
         {{"剩余可用积分:", "5分"}, {"扣除总积分:", "10分"}},
         0,
         0},
        {"product list missing",
         fromJson(R"({"ExIdot":"10","Idot":"5"})"),
         {{"剩余可用积分:", "5分"}, {"扣除总积分:", "10分"}},
         0,
         0},
        {"product list not a list",
         fromJson(R"({"ExIdot":"1","Idot":"2","ProList":{}})"),
         {{"剩余可用积分:", "2分"}, {"扣除总积分:", "1分"}},
         0,
         0},
        {"empty piece between commas",
         fromJson(R"({"ErrorCode":"A,,B"})"),
         {{"剩余可用积分:", ""}, {"扣除总积分:", ""}},
         0,
         3},
        {"no exchange at all", QVariant(), {{"剩余可用积分:", ""}, {"扣除总积分:", ""}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Even the null exchange of the last case yields three sections, with empty figures and no
        // rows.
        const QList<Section> table = showExchange(c.exchange);
        ASSERT_EQ(table.size(), 3);
        EXPECT_EQ(table[0].rows, c.figures);
        EXPECT_EQ(table[1].header, QStringLiteral("有效兑换(%1)").arg(c.products));
        EXPECT_EQ(table[2].header, QStringLiteral("无效兑换(%1)").arg(c.refused));
        EXPECT_EQ(table[2].rows.size(), c.refused);
        pop();
    }
}

} // namespace
