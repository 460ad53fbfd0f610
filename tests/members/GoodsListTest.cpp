// The member's goods list: the header figures, the list the screen asks for itself, the two
// sections and their counts, the rows' pictures and names, and the scan to exchange.
#include "MembersHarness.h"

#include "frame/ScreenRoutes.h"
#include "screens/exchange/ExchangeGiftTableViewCell.h"
#include "screens/exchange/MemberIntegralAndGiftViewController.h"
#include "state/Tools.h"
#include "support/ScriptedImageFetcher.h"

#include <QLabel>

namespace {

// Fixture for the goods list screen. It builds product records, opens the screen with the
// affordable goods already given, reads labels and rows back by name, and scripts the list of
// goods the points do not cover.
class GoodsListTest : public MembersHarness {
protected:
    // Builds one entry in the shape of an ExchangeList element: ProID, Picture, ProName and Idot,
    // the cost the row shows. The picture defaults to an empty string, which the picture test uses
    // for a product with no picture at all.
    static QVariantMap product(const char* id, const char* name, const char* idot,
                               const QString& picture = {}) {
        return {{"ProID", id}, {"Picture", picture}, {"ProName", name}, {"Idot", idot}};
    }

    // The screen as the exchange screen opens it: the login and the affordable goods given.
    MemberIntegralAndGiftViewController* openList(const QVariantList& affordable) {
        // The phone, the integral figures and the affordable goods are all set before push. So the
        // first section is filled when the screen shows, and getExchangeList is already sent once
        // openList returns, as the first test checks straight after.
        auto* screen = new MemberIntegralAndGiftViewController;
        screen->setMemberPhone(kMemberPhone);
        // The total comes as the number 856 while the other two figures are strings; each is still
        // expected to show as given, with no unit added.
        screen->setMemberIntegralInfo(
            {{"Msg", "1"}, {"IdotCount", 856}, {"IdotSure", "656"}, {"IdotExchange", "200"}});
        // The given goods pass through giftProductsOf in the same {"ExchangeList": ...} shape the
        // service answers with, so they are parsed as an answer would be.
        screen->canExchangeGiftData() = giftProductsOf({{"ExchangeList", affordable}});
        push(screen);
        return screen;
    }
    // An empty string when no label has that object name, so a missing label fails the comparison
    // instead of crashing the test.
    QString label(const char* name) const {
        auto* found = find<QLabel>(QString::fromUtf8(name));
        return found ? found->text() : QString();
    }
    // Each row reads as "name cost". The cost carries its unit, so a product with Idot "260" comes
    // out as "… 260分".
    QStringList names(MemberIntegralAndGiftViewController* screen, int section) const {
        QStringList list;
        for (ExchangeGiftTableViewCell* cell : screen->sectionRows(section))
            list << cell->productName() + " " + cell->cost();
        return list;
    }
    // Scripts the next getExchangeList answer as Msg "1" with the given value as ExchangeList; the
    // value may be anything, not only a list.
    void answerNotCovered(const QVariant& list) {
        transport->replyJson(
            QStringLiteral("getExchangeList"),
            QJsonDocument::fromVariant(QVariantMap{{"Msg", "1"}, {"ExchangeList", list}}).toJson());
    }
};

TEST_F(GoodsListTest, AMemberWhosePointsCoverNothing) {
    // The list request stays unanswered, so the screen can be checked before answerLater delivers
    // the answer.
    transport->stayQuiet();
    auto* screen = openList({});
    EXPECT_EQ(screen->title(), "查询积分");
    EXPECT_EQ(label("totalIntegralLabel"), "856") << "as the service gives it, no unit";
    EXPECT_EQ(label("exchangeableIntegralLabel"), "656");
    EXPECT_EQ(label("exchangedIntegralLabel"), "200");
    // Exactly one request goes out, carrying only phone and type "0" once version and key are
    // removed.
    ASSERT_EQ(sentCount(QStringLiteral("getExchangeList")), 1);
    EXPECT_EQ(ownParams(sentParams(QStringLiteral("getExchangeList"))),
              (QVariantMap{{"phone", kMemberPhone}, {"type", "0"}}));
    EXPECT_FALSE(progressShown()) << "no progress indicator for the list";

    // The list arrives after the screen is shown: its section fills and its count follows.
    EXPECT_EQ(screen->sectionHeader(0), "可兑换产品(0)");
    EXPECT_EQ(screen->sectionHeader(1), "积分不够兑换的产品(0)");
    // Index 0 answers the first request left quiet. resultEnvelope wraps the JSON as a reply from
    // the service would come.
    transport->answerLater(
        0, {ScriptedTransport::Answer::Kind::Reply,
            200,
            ScriptedTransport::resultEnvelope(
                QStringLiteral("getExchangeList"),
                QJsonDocument::fromVariant(
                    QVariantMap{{"Msg", "1"},
                                {"ExchangeList",
                                 QVariantList{product("KM-0502", "不锈钢儿童保温杯 300ml", "260"),
                                              product("KM-0601", "轻便折叠婴儿推车", "3000")}}})
                    .toJson()),
            {}});
    runDue();
    // The answered goods go only to the second section, so its count becomes 2 while the first
    // section keeps its given 0.
    EXPECT_EQ(screen->sectionHeader(0), "可兑换产品(0)");
    EXPECT_TRUE(screen->sectionRows(0).isEmpty());
    EXPECT_EQ(screen->sectionHeader(1), "积分不够兑换的产品(2)");
    EXPECT_EQ(names(screen, 1),
              (QStringList{"不锈钢儿童保温杯 300ml 260分", "轻便折叠婴儿推车 3000分"}));
}

TEST_F(GoodsListTest, TheGivenGoodsShowInTheFirstSection) {
    // The answer holds an empty list, so only the two given goods show, and the second count stays
    // at 0 after runDue.
    answerNotCovered(QVariantList{});
    auto* screen = openList(
        {product("KM-0501", "安抚牙胶玩具", "80"), product("KM-0503", "纯棉口水巾 5条装", "90")});
    runDue();
    EXPECT_EQ(screen->sectionHeader(0), "可兑换产品(2)");
    EXPECT_EQ(names(screen, 0), (QStringList{"安抚牙胶玩具 80分", "纯棉口水巾 5条装 90分"}));
    EXPECT_EQ(screen->sectionHeader(1), "积分不够兑换的产品(0)");
}

TEST_F(GoodsListTest, AListThatIsNotAListOrDoesNotComeChangesNothing) {
    // Each case breaks the answer in one way. The first section keeps its one given product, the
    // second stays at 0, and only the status text differs.
    const struct {
        const char* name;
        const char* json;
        bool offline;
        const char* status;
    } cases[] = {
        {"no list", R"({"Msg":"0"})", false, ""},
        {"a text for a list", R"({"Msg":"1","ExchangeList":"none"})", false, ""},
        {"transport failure", "", true, "网络连接失败"},
        {"SOAP fault", "", false, "数据请求失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // offline selects a transport failure. Otherwise an empty json means a SOAP fault, and any
        // other json is sent as the reply.
        if (c.offline)
            transport->failWith(QStringLiteral("offline"));
        else if (!*c.json)
            transport->replyFault(QStringLiteral("Server was unable to process request."));
        else
            transport->replyJson(QStringLiteral("getExchangeList"), c.json);
        auto* screen = openList({product("KM-0501", "安抚牙胶玩具", "80")});
        runDue();
        EXPECT_EQ(screen->sectionHeader(0), "可兑换产品(1)");
        EXPECT_EQ(screen->sectionHeader(1), "积分不够兑换的产品(0)");
        // A reply that lacks a list, or carries text where the list should be, shows no status;
        // the two failures each show their own text.
        EXPECT_EQ(hudText(), QString::fromUtf8(c.status));
        // Popping and waiting 3000 ms lets the status disappear before the next case opens a fresh
        // screen.
        pop();
        advance(3000);
    }
}

TEST_F(GoodsListTest, PicturesFallBackToTheDefaultProductPicture) {
    const QString served = QStringLiteral("http://127.0.0.1/p/teether.png");
    const QString missing = QStringLiteral("http://127.0.0.1/p/missing.png");
    // Only the served address answers, with a red PNG. The missing address has nothing scripted,
    // so its fetch fails.
    imageFetcher->serve(QUrl(served), ScriptedImageFetcher::pngBytes(Qt::red));
    answerNotCovered(QVariantList{});
    auto* screen = openList({product("KM-0501", "安抚牙胶玩具", "80", served),
                             product("KM-0502", "保温杯", "260", missing),
                             product("KM-0503", "口水巾", "90", QString())});
    runDue();
    // The 100 ms lets the fetches complete before the pixmaps are read.
    advance(100);
    const QList<ExchangeGiftTableViewCell*> rows = screen->sectionRows(0);
    ASSERT_EQ(rows.size(), 3);
    const QImage placeholder = Tools::defaultProductImage();
    const auto shows = [](ExchangeGiftTableViewCell* cell) {
        return cell->pictureView()->pixmap().toImage();
    };
    EXPECT_EQ(shows(rows[0]).pixelColor(5, 5), QColor(Qt::red));
    // Both images are converted to ARGB32, so only pixel content decides the comparison, not the
    // format.
    EXPECT_EQ(shows(rows[1]).convertToFormat(QImage::Format_ARGB32),
              placeholder.convertToFormat(QImage::Format_ARGB32))
        << "unreachable picture";
    EXPECT_EQ(shows(rows[2]).convertToFormat(QImage::Format_ARGB32),
              placeholder.convertToFormat(QImage::Format_ARGB32))
        << "no picture";
}

TEST_F(GoodsListTest, ALongNameWrapsInsideTheRow) {
    answerNotCovered(QVariantList{});
    // A model name without a single space: it must still break.
    const char* name = "KOVIRAMOMINFANTFORMULASTAGETHREEFAMILYSIZE900GX2";
    auto* screen = openList({product("KM-0101", name, "600")});
    runDue();
    ExchangeGiftTableViewCell* cell = screen->sectionRows(0).value(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->productName(), QString::fromUtf8(name));
    // The row keeps its fixed height of 70 however many lines the name takes.
    EXPECT_EQ(cell->height(), 70);
    auto* nameLabel = cell->findChild<QLabel*>(QStringLiteral("productNameLabel"));
    EXPECT_EQ(nameLabel->text(), QString::fromUtf8(name)) << "the name exactly, nothing slipped in";
    EXPECT_TRUE(nameLabel->wordWrap());
    EXPECT_LE(nameLabel->width(), cell->width()) << "kept inside the row";
    // A height for its own width greater than one line's height means the label lays the name over
    // more than one line.
    EXPECT_GT(nameLabel->heightForWidth(nameLabel->width()), nameLabel->fontMetrics().height())
        << "on several lines, also where the name has no spaces";
}

TEST_F(GoodsListTest, ScanningStartsTheExchangeForTheMember) {
    RouteStandIn<Route::Scanner> scanner(QStringLiteral("scanner"));
    answerNotCovered(QVariantList{});
    openList({});
    runDue();
    tap(QStringLiteral("scanningExchangeButton"));
    ASSERT_TRUE(scanner.opened);
    // The exchange scan is opened for the member this list was shown for.
    EXPECT_EQ(scanner.opened->style, Route::Scanner::ExchangeScan);
    EXPECT_EQ(scanner.opened->memberPhone, kMemberPhone);
}

} // namespace
