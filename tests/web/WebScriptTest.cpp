// The pure rules of the web pages: the scanned text as a script literal, and which navigation
// asks for a scan.
#include "screens/news/web/WebScript.h"
#include "platform/ServiceConfig.h"
#include "screens/news/web/CommonViewController.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(WebScript, aScannedTextBecomesAStringLiteral) {
    const struct {
        const char* name;
        QString text;
        QString literal;
    } cases[] = {
        {"number", "6901234567890123", R"("6901234567890123")"},
        {"points-code link", "http://gw/p?b=AB12&x=1", R"("http://gw/p?b=AB12\u0026x=1")"},
        {"quotes", R"(a"b'c)", R"("a\"b'c")"},
        {"backslash", R"(a\b)", R"("a\\b")"},
        {"end of script", "</script><b>", R"("\u003c/script\u003e\u003cb\u003e")"},
        {"line breaks", "a\nb\rc\td", R"("a\nb\rc\td")"},
        {"line separators", QString::fromUtf8("a\u2028b\u2029c"), R"("a\u2028b\u2029c")"},
        {"control", QString(QChar(0x01)) + QChar(0x7f), R"("\u0001\u007f")"},
        {"chinese", "积分码", R"("积分码")"},
        {"empty", "", R"("")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WebScript::stringLiteral(c.text), c.literal);
    }
    // The call wraps the literal in getCode and ends it with a semicolon.
    EXPECT_EQ(WebScript::getCodeCall(QStringLiteral("12")), R"(getCode("12");)");
}

// A scan request must match the page's scheme, host and port, and its path must be exactly /scan.
// Query and fragment are ignored, and case matters: /Scan, /scan/ and /gw/scan are refused.
TEST(WebScript, onlyExactlyScanOnThePagesOwnSiteAsksForAScan) {
    const struct {
        const char* url;
        bool scan;
    } cases[] = {
        {"http://127.0.0.1:8088/scan", true},     {"http://127.0.0.1:8088/scan?from=page", true},
        {"http://127.0.0.1:8088/scan#top", true}, {"http://127.0.0.1:8088/scan/", false},
        {"http://127.0.0.1:8088/scanx", false},   {"http://127.0.0.1:8088/gw/scan", false},
        {"http://127.0.0.1:8088/Scan", false},    {"http://127.0.0.1:8089/scan", false},
        {"http://example.com/scan", false},       {"https://127.0.0.1:8088/scan", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(CommonViewController::isScanRequest(
                      QUrl(QString::fromLatin1(c.url)),
                      QUrl(QStringLiteral("http://127.0.0.1:8088/gw/index.aspx?"))),
                  c.scan);
    }
    EXPECT_TRUE(CommonViewController::isScanRequest(
        QUrl(QStringLiteral("http://gw.example/scan")),
        QUrl(QStringLiteral("http://gw.example/gw/index.aspx?"))))
        << "a site without a port is on port 80";
}

// The phone becomes the userphone value with space, &, = and # percent-encoded, so such characters
// cannot add query items or a fragment.
TEST(WebScript, thePhoneIsAppendedPercentEncoded) {
    CommonViewController page(QStringLiteral("http://127.0.0.1:8088/gw/index.aspx?"));
    page.setUserphone(QStringLiteral("13800000001"));
    EXPECT_EQ(page.requestUrl().toString(QUrl::FullyEncoded),
              "http://127.0.0.1:8088/gw/index.aspx?userphone=13800000001");
    page.setUserphone(QStringLiteral("138 0&x=1#"));
    EXPECT_EQ(page.requestUrl().query(QUrl::FullyEncoded), "userphone=138%200%26x%3D1%23");
}

TEST(WebScript, theGatewayMovesWithTheServiceThatServesIt) {
    ServiceConfig served = ServiceConfig::fromBuild();
    served.host = QStringLiteral("127.0.0.1");
    served.port = 8088;
    served.webGatewayHost = QStringLiteral("127.0.0.1:8088");
    EXPECT_EQ(served.webGatewayPageAddress(), "http://127.0.0.1:8088/gw/index.aspx?");
    ASSERT_TRUE(served.applyServiceUrl(QStringLiteral("http://10.0.0.5:9000")));
    EXPECT_EQ(served.webGatewayPageAddress(), "http://10.0.0.5:9000/gw/index.aspx?");

    ServiceConfig elsewhere = served;
    elsewhere.webGatewayHost = QStringLiteral("gw.example.com");
    ASSERT_TRUE(elsewhere.applyServiceUrl(QStringLiteral("http://10.0.0.6:9001")));
    EXPECT_EQ(elsewhere.webGatewayPageAddress(), "http://gw.example.com/gw/index.aspx?")
        << "a gateway of its own stays where it is";

    ServiceConfig refused = served;
    EXPECT_FALSE(refused.applyServiceUrl(QStringLiteral("ftp://10.0.0.7")));
    EXPECT_EQ(refused.webGatewayHost, served.webGatewayHost);
}

} // namespace
