// The brand's notice, advert and activities, and the pages the service serves.
#include "ServiceFixture.h"

class NewsMethodsTest : public ServiceTest {
protected:
    // news asks as the owner; titles reads the Title of each Activity entry in the order returned;
    // count passes the identifier of the activity last seen as id.
    CallResult news(const QString& method) {
        return call(method, {{QStringLiteral("phone"), owner}});
    }
    QStringList titles(const CallResult& reply) {
        QStringList list;
        for (const QVariant& item : reply.map().value(QStringLiteral("Activity")).toList())
            list.append(item.toMap().value(QStringLiteral("Title")).toString());
        return list;
    }
    CallResult count(const QString& seen) {
        return call(QStringLiteral("getActCount"),
                    {{QStringLiteral("phone"), owner}, {QStringLiteral("id"), seen}});
    }
};
KOVIRA_ON_BOTH_BACKENDS(NewsMethodsTest);

TEST_P(NewsMethodsTest, NoticeAndAdvertAreTheLatestPublished) {
    // Nothing published: no title, so the app drops what it shows.
    const CallResult empty = news(QStringLiteral("getNotice"));
    EXPECT_EQ(empty.msg(), QStringLiteral("0"));
    EXPECT_FALSE(empty.map().contains(QStringLiteral("Title")));
    EXPECT_EQ(news(QStringLiteral("getAdvert")).msg(), QStringLiteral("0"));

    BrandAdmin brand = admin();
    // Of notices from three days ago, yesterday and tomorrow, yesterday's is the latest already
    // published; the one dated ahead is not shown.
    brand.publishNotice(QStringLiteral("旧通告"), clock->now().addDays(-3));
    brand.publishNotice(QStringLiteral("新通告"), clock->now().addDays(-1));
    brand.publishNotice(QStringLiteral("明天的通告"), clock->now().addDays(1));
    brand.publishAdvert(QStringLiteral("/images/advert-spring.png"), QStringLiteral("/"),
                        clock->now().addDays(-1));
    EXPECT_EQ(news(QStringLiteral("getNotice")).field(QStringLiteral("Title")),
              QStringLiteral("新通告"));
    const CallResult advert = news(QStringLiteral("getAdvert"));
    EXPECT_EQ(advert.msg(), QStringLiteral("1"));
    // Stored paths come back as absolute URLs on the service's own port.
    EXPECT_EQ(advert.field(QStringLiteral("Picture")),
              QStringLiteral("http://127.0.0.1:%1/images/advert-spring.png").arg(service->port()));
    EXPECT_EQ(advert.field(QStringLiteral("Url")),
              QStringLiteral("http://127.0.0.1:%1/").arg(service->port()));
}

// The split is by date: an activity that ended yesterday is past, one ending today or starting
// today is current, and one starting next week is in neither list.
TEST_P(NewsMethodsTest, ActivitiesSplitIntoCurrentAndPastByToday) {
    const QDate today = clock->localNow().date();
    BrandAdmin brand = admin();
    brand.addActivity(QStringLiteral("已结束"), QStringLiteral("a"), QString(), QString(),
                      today.addDays(-30), today.addDays(-1));
    brand.addActivity(QStringLiteral("进行中"), QStringLiteral("b"),
                      QStringLiteral("/images/activity-gift.png"),
                      QStringLiteral("/images/activity-gift.png"), today.addDays(-5), today);
    brand.addActivity(QStringLiteral("今天开始"), QStringLiteral("c"), QString(), QString(), today,
                      today.addDays(10));
    brand.addActivity(QStringLiteral("下周开始"), QStringLiteral("d"), QString(), QString(),
                      today.addDays(7), today.addDays(10));
    const CallResult current = news(QStringLiteral("getActivity"));
    // The expected order puts the activity starting today before the one that started five days
    // ago.
    EXPECT_EQ(titles(current), (QStringList{QStringLiteral("今天开始"), QStringLiteral("进行中")}));
    // Entry 1 is the activity with contents b; both of its picture fields were given the same
    // path, so Picture and Image match once made absolute.
    const QVariantMap item = current.map().value(QStringLiteral("Activity")).toList()[1].toMap();
    EXPECT_EQ(item.value(QStringLiteral("Contents")).toString(), QStringLiteral("b"));
    EXPECT_TRUE(
        item.value(QStringLiteral("Image")).toString().startsWith(QStringLiteral("http://")));
    EXPECT_EQ(item.value(QStringLiteral("Picture")), item.value(QStringLiteral("Image")));
    EXPECT_EQ(titles(news(QStringLiteral("getActHistory"))), QStringList{QStringLiteral("已结束")});
}

TEST_P(NewsMethodsTest, ActCountCountsCurrentActivitiesNewerThanTheOneSeen) {
    const QDate today = clock->localNow().date();
    BrandAdmin brand = admin();
    // With no activities, the reply still carries Msg 1, an Amount of 0 and an empty ID.
    EXPECT_EQ(count(QString()).map(), (QVariantMap{{QStringLiteral("Msg"), QStringLiteral("1")},
                                                   {QStringLiteral("Amount"), 0},
                                                   {QStringLiteral("ID"), QString()}}));
    const qint64 first = brand.addActivity(QStringLiteral("一"), QString(), QString(), QString(),
                                           today.addDays(-2), today.addDays(5));
    brand.addActivity(QStringLiteral("过期"), QString(), QString(), QString(), today.addDays(-9),
                      today.addDays(-8));
    const qint64 second = brand.addActivity(QStringLiteral("二"), QString(), QString(), QString(),
                                            today, today.addDays(5));
    // Nothing seen counts both current activities (2); seeing first leaves only second (1); seeing
    // second leaves 0; a non-numeric id counts as nothing seen. The expired one added in between
    // is never counted.
    const struct {
        const char* name;
        QString seen;
        double amount;
    } cases[] = {
        {"nothing seen yet", QString(), 2},
        {"the first seen", QString::number(first), 1},
        {"the newest seen", QString::number(second), 0},
        {"not an identifier", QStringLiteral("abc"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CallResult reply = count(c.seen);
        EXPECT_EQ(reply.map().value(QStringLiteral("Amount")).toDouble(), c.amount);
        // ID is the newest current activity in every case, whatever was seen.
        EXPECT_EQ(reply.field(QStringLiteral("ID")), QString::number(second));
    }
}

TEST_P(NewsMethodsTest, PointsCodeLinkAndGatewayPagesShowTheCode) {
    const QString code = newMilkCode();
    const RawReply page = get(QStringLiteral("/p?b=%1").arg(code));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(QString::fromUtf8(page.body).contains(QStringLiteral("婴儿配方奶粉 900g")));
    EXPECT_TRUE(QString::fromUtf8(page.body).contains(QStringLiteral("未使用")));
    // The b value is escaped before it lands in the page, so an encoded script tag shows as
    // &lt;script&gt;.
    EXPECT_TRUE(QString::fromUtf8(get(QStringLiteral("/p?b=%3Cscript%3E")).body)
                    .contains(QStringLiteral("&lt;script&gt;")));

    const RawReply gateway = get(QStringLiteral("/gw/index.aspx?userphone=%1").arg(owner));
    EXPECT_EQ(gateway.status, 200);
    const QString html = QString::fromUtf8(gateway.body);
    EXPECT_TRUE(html.contains(shopName));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"/scan\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("function getCode(")));
    // The app reads the page's title for its navigation bar.
    EXPECT_TRUE(html.contains(QStringLiteral("<title>禾悦妈妈应急通道</title>")));

    // The lookup finds a code sent in lower case and answers in JSON, with found false for an
    // unknown code.
    const RawReply json = get(QStringLiteral("/gw/code?b=%1").arg(code.toLower()));
    EXPECT_EQ(json.contentType, QByteArrayLiteral("application/json; charset=utf-8"));
    EXPECT_TRUE(json.body.contains("\"found\":true"));
    EXPECT_TRUE(get(QStringLiteral("/gw/code?b=NOPE")).body.contains("\"found\":false"));
}
