// The web gateway page's script, run in a JavaScript engine with a stand-in page: the app
// passes getCode() whatever it scanned, as a string.
#include "WebPages.h"

#include <QJSEngine>

#include <gtest/gtest.h>

namespace {

// The page's two elements and fetch(), recording what the script does with them. Markup
// written anywhere would land in "html" and fail the test.
const char* const standInPage = R"(
var fetched = [];
function element() {
    var e = { textContent: '', value: '', html: '' };
    Object.defineProperty(e, 'innerHTML', { set: function (v) { e.html += v; } });
    return e;
}
var elements = { result: element(), code: element() };
var document = { getElementById: function (id) { return elements[id]; } };
function fetch(url) {
    fetched.push(url);
    return { then: function () { return this; }, catch: function () { return this; } };
}
)";

} // namespace

// The expected code is the b= value of an http or https link, matched whatever the case of the
// scheme, and otherwise the scanned text trimmed of blanks; text that only contains b=, like ab=c,
// is kept whole.
TEST(GatewayScriptTest, GetCodeTakesWhateverWasScannedAsAStringAndShowsItAsText) {
    const struct {
        const char* name;
        QString scanned;
        QString code;
    } cases[] = {
        {"a number", QStringLiteral("6901234567892"), QStringLiteral("6901234567892")},
        {"a points-code link", QStringLiteral("http://127.0.0.1:8088/p?b=KMABC234"),
         QStringLiteral("KMABC234")},
        {"a secure link", QStringLiteral("HTTPS://host/p?b=KM9"), QStringLiteral("KM9")},
        {"blanks around", QStringLiteral("  KM77 "), QStringLiteral("KM77")},
        {"quotes and a closing script tag",
         QStringLiteral("a\"b'c</script><img src=x onerror=alert(1)>"),
         QStringLiteral("a\"b'c</script><img src=x onerror=alert(1)>")},
        {"text with b= that is not a link", QStringLiteral("ab=c"), QStringLiteral("ab=c")},
    };
    // Each case gets its own engine, so the fetched list and the element fields start empty and
    // one case's calls are never counted in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJSEngine engine;
        // document, elements and fetch are defined before the script is evaluated, so they already
        // exist as globals when getCode runs.
        engine.evaluate(QString::fromUtf8(standInPage));
        const QJSValue loaded = engine.evaluate(WebPages::gatewayScript());
        ASSERT_FALSE(loaded.isError()) << loaded.toString().toStdString();
        // As the app calls it: the scanned text as a string argument.
        const QJSValue called =
            engine.globalObject().property(QStringLiteral("getCode")).call({QJSValue(c.scanned)});
        ASSERT_FALSE(called.isError()) << called.toString().toStdString();
        const QJSValue elements = engine.globalObject().property(QStringLiteral("elements"));
        const QJSValue result = elements.property(QStringLiteral("result"));
        EXPECT_EQ(result.property(QStringLiteral("textContent")).toString(),
                  QStringLiteral("正在查询 ") + c.code);
        EXPECT_EQ(
            elements.property(QStringLiteral("code")).property(QStringLiteral("value")).toString(),
            c.code);
        // html stays empty only if nothing was assigned to innerHTML, so the case with quotes and
        // tags shows the code is written as plain text.
        EXPECT_TRUE(result.property(QStringLiteral("html")).toString().isEmpty());
        const QJSValue fetched = engine.globalObject().property(QStringLiteral("fetched"));
        ASSERT_EQ(fetched.property(QStringLiteral("length")).toInt(), 1);
        // The expected path escapes every character except letters, digits and -_.!~*'(), the set
        // encodeURIComponent leaves alone; in the case with tags, '<' becomes %3C and each blank
        // becomes %20.
        EXPECT_EQ(fetched.property(0).toString(),
                  QStringLiteral("/gw/code?b=") +
                      QString::fromUtf8(QUrl::toPercentEncoding(c.code, "-_.!~*'()")));

        // What comes back is shown as text too.
        QJSValue info = engine.newObject();
        // A found-code reply whose product name holds markup, so show() is checked for writing
        // text as well.
        info.setProperty(QStringLiteral("found"), true);
        info.setProperty(QStringLiteral("product"), QStringLiteral("<b>奶粉</b>"));
        info.setProperty(QStringLiteral("points"), 30);
        info.setProperty(QStringLiteral("stateText"), QStringLiteral("未使用，可积分"));
        info.setProperty(QStringLiteral("code"), c.code);
        engine.globalObject().property(QStringLiteral("show")).call({info});
        // Only the start is pinned: the product exactly as given, the points and the state text,
        // joined by full-width commas; whatever show() adds after that is left free.
        EXPECT_TRUE(result.property(QStringLiteral("textContent"))
                        .toString()
                        .startsWith(QStringLiteral("<b>奶粉</b>，30分，未使用，可积分")));
        EXPECT_TRUE(result.property(QStringLiteral("html")).toString().isEmpty());
    }
}

// A single blank trims to nothing, so getCode shows a fixed message instead of looking anything
// up, and fetch is never called.
TEST(GatewayScriptTest, AnEmptyScanSaysSoAndFetchesNothing) {
    QJSEngine engine;
    engine.evaluate(QString::fromUtf8(standInPage));
    engine.evaluate(WebPages::gatewayScript());
    engine.globalObject().property(QStringLiteral("getCode")).call({QJSValue(QStringLiteral(" "))});
    EXPECT_EQ(engine.evaluate(QStringLiteral("elements.result.textContent")).toString(),
              QStringLiteral("未识别到积分码"));
    EXPECT_EQ(engine.evaluate(QStringLiteral("fetched.length")).toInt(), 0);
}
