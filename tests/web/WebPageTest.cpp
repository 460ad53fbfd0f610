// The emergency channel and the web page screen on the real web engine, offscreen, against the
// substitute service's gateway page over loopback: the request address, the scan requested
// through "/scan", the scanned text reaching the page's getCode, the title after every load,
// the page's alerts, and a page that cannot load.
#include "support/DemoSession.h"

#include "points/FeedCamera.h"
#include "recognition_samples.h"

#include "frame/ActivityIndicatorView.h"
#include "frame/AlertView.h"
#include "frame/BaseNavigationController.h"
#include "frame/NavigationItem.h"
#include "frame/ProgressHUD.h"
#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "platform/Platform.h"
#include "platform/ServiceConfig.h"
#include "platform/UserDefaults.h"
#include "screens/account/SettingCell.h"
#include "screens/account/SettingViewController.h"
#include "screens/news/web/CommonViewController.h"
#include "screens/news/web/EmergencyViewController.h"
#include "screens/points/ScannerModule.h"
#include "screens/points/ScanningViewController.h"
#include "state/Tools.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QTcpServer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every wait in these tests gives up after 30 s. waitForLoad then returns false, and evaluate
// returns whatever it holds, an invalid value if nothing came.
constexpr int kTimeoutMs = 30000;

// Stands in for the camera screen: records how it was opened.
class ScannerStandIn final : public BaseViewController {
public:
    // SetUp routes the scanner to this widget instead of the camera screen. Tests compare it with
    // the top screen and read the style and delegate the route carried.
    explicit ScannerStandIn(const Route::Scanner& route)
        : style(route.style)
        , delegate(route.delegate) {
        setObjectName(QStringLiteral("scanner"));
    }
    int style;
    // The delegate is the screen that will receive the scanned text. Tests require it to be the
    // page that asked.
    ScanningResultDelegate* delegate;
};

class WebPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        // An ASSERT in SetUp ends the test when the service does not start, printing the service's
        // error.
        ASSERT_TRUE(demo.start(&error)) << error.toStdString();
        owner = demo.login(QStringLiteral("店长"));
        Tools::setUserInfo(
            {{"UserAccount", owner.phone}, {"UserPhone", owner.phone}, {"UserType", "1"}});
        ScreenRegistry::add<Route::Scanner>([this](const Route::Scanner& route) {
            scanner = new ScannerStandIn(route);
            return scanner;
        });
        root = new SettingViewController;
        window = std::make_unique<BaseNavigationController>(root);
        window->resize(375, 667);
        window->show();
    }
    // The window is destroyed first, and then deferred deletions are delivered. Widgets queued
    // with deleteLater are gone before the next test starts.
    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The gateway page opened as a clerk does: the settings' emergency row, then its button.
    CommonViewController* openGateway() {
        // Each missing step returns null, so the caller fails on its ASSERT instead of carrying on
        // with a wrong screen.
        auto* row = root->findChild<SettingCell*>(QStringLiteral("emergencyCell"));
        if (!row)
            return nullptr;
        // The row gets real mouse events rather than a direct call, so it is tested along the
        // user's path through the cell.
        tapRow(row);
        auto* emergency = qobject_cast<EmergencyViewController*>(window->topViewController());
        if (!emergency)
            return nullptr;
        emergency->findChild<QPushButton*>(QStringLiteral("putInButton"))->click();
        auto* page = qobject_cast<CommonViewController*>(window->topViewController());
        // A page that fails to load also yields null. Every test using this starts on a loaded
        // gateway page.
        if (page && !waitForLoad(page))
            return nullptr;
        return page;
    }
    // Sends a press and a release at the row's centre, synchronously. The release carries no held
    // buttons, as after a real click.
    static void tapRow(QWidget* row) {
        const QPointF centre = QRectF(row->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, row->mapToGlobal(centre),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(row, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, row->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(row, &release);
    }

    // Waits for the next end of a load of page; true when it loaded.
    bool waitForLoad(CommonViewController* page) {
        bool ended = false;
        bool loaded = false;
        // The connection is made before waiting, so only a load that ends after this call counts.
        // A load that already ended is missed and the call returns false after the timeout.
        const auto connection =
            QObject::connect(page, &CommonViewController::pageLoadEnded, [&](bool succeeded) {
                ended = true;
                loaded = succeeded;
            });
        waitUntil([&] { return ended; }, kTimeoutMs);
        // Disconnecting keeps the lambda, which refers to these locals, from running after they
        // are gone.
        QObject::disconnect(connection);
        return loaded;
    }

    // Runs script in the page and waits for its result.
    static QVariant evaluate(CommonViewController* page, const QString& script) {
        // The callback runs later on the event loop, so the result is read only after done is set.
        // On a timeout an invalid QVariant is returned.
        QVariant result;
        bool done = false;
        page->webView()->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        waitUntil([&] { return done; }, kTimeoutMs);
        return result;
    }

    // Records every argument the page's getCode receives, as JSON, in window.receivedCodes.
    static void spyOnGetCode(CommonViewController* page) {
        // The pageGetCode check installs the wrapper once per page, so a repeat call only empties
        // receivedCodes and never wraps the wrapper. Each call records typeof, so a number can be
        // told from a string.
        evaluate(page, QStringLiteral("window.receivedCodes = [];"
                                      "if (!window.pageGetCode) { window.pageGetCode = getCode;"
                                      " getCode = function(c) {"
                                      " receivedCodes.push({type: typeof c, value: c});"
                                      " return pageGetCode(c); }; } true"));
    }
    // The calls come out as JSON text and are parsed back into a list of maps with type and value.
    // Text that is not JSON gives an empty list.
    static QVariantList receivedCodes(CommonViewController* page) {
        return QJsonDocument::fromJson(
                   evaluate(page, QStringLiteral("JSON.stringify(receivedCodes)")).toByteArray())
            .toVariant()
            .toList();
    }

    // Hidden alerts among the window's children are skipped, so an alert already dismissed does
    // not count.
    QList<AlertView*> visibleAlerts() const {
        QList<AlertView*> shown;
        for (AlertView* alert : window->findChildren<AlertView*>())
            if (alert->isVisible())
                shown << alert;
        return shown;
    }

    DemoSession demo;
    DemoData::Login owner;
    SettingViewController* root = nullptr;
    // Null means no scan screen has been opened since the last reset.
    ScannerStandIn* scanner = nullptr;
    std::unique_ptr<BaseNavigationController> window;
};

TEST_F(WebPageTest, theGatewayPageIsRequestedWithTheUsersPhoneOnly) {
    LogCapture log;
    CommonViewController* page = openGateway();
    ASSERT_NE(page, nullptr);
    const QString expected = demo.baseUrl().toString(QUrl::StripTrailingSlash) +
                             QStringLiteral("/gw/index.aspx?userphone=") + owner.phone;
    EXPECT_EQ(Platform::serviceConfig().webGatewayPageAddress(),
              demo.baseUrl().toString(QUrl::StripTrailingSlash) + "/gw/index.aspx?")
        << "the gateway follows the service that serves it";
    // The capture starts before the gateway opens, so this request is logged exactly once, by full
    // address and by path.
    EXPECT_EQ(log.count(QStringLiteral("request_url:") + expected), 1);
    EXPECT_EQ(log.count(QStringLiteral("request_url:/gw/index.aspx")), 1);
    EXPECT_EQ(page->webView()->url().toString(QUrl::FullyEncoded), expected);
    EXPECT_EQ(page->title(), "禾悦妈妈应急通道") << "the page's own title";
    EXPECT_FALSE(page->navigationItem()->activityIndicator()->isAnimating());
    EXPECT_NE(
        evaluate(page, QStringLiteral("document.body.textContent")).toString().indexOf(owner.phone),
        -1)
        << "the gateway knows the shop by the phone";
    ASSERT_NE(page->rightBarButton(), nullptr);
    page->rightBarButton()->click();
    // The pop is awaited rather than checked at once.
    EXPECT_TRUE(waitUntil([&] { return window->topViewController() == root; }, kTimeoutMs))
        << "home returns to the root";
}

TEST_F(WebPageTest, onlyExactlyScanOpensTheScannerForThisPage) {
    CommonViewController* page = openGateway();
    ASSERT_NE(page, nullptr);
    // The address is kept to show later that the scan link did not navigate the page.
    const QUrl gateway = page->webView()->url();
    // The capture starts after the gateway has opened, so only the /scan request is counted.
    LogCapture log;
    // The gateway's own link.
    evaluate(page, QStringLiteral("document.querySelector('a[href=\"/scan\"]').click(); true"));
    ASSERT_TRUE(waitUntil([&] { return window->topViewController() == scanner; }, kTimeoutMs));
    EXPECT_EQ(scanner->style, 4);
    EXPECT_EQ(scanner->delegate, static_cast<ScanningResultDelegate*>(page));
    EXPECT_EQ(log.count(QStringLiteral("request_url:/scan")), 1);
    // Without animation the pop is immediate, and the page is on top again for the checks below.
    window->popViewControllerAnimated(false);
    EXPECT_EQ(page->webView()->url(), gateway) << "the page stays";
    EXPECT_EQ(page->title(), "禾悦妈妈应急通道");

    for (const QString& path : {QStringLiteral("/scan/"), QStringLiteral("/scanx")}) {
        SCOPED_TRACE(path.toStdString());
        scanner = nullptr;
        evaluate(page, QStringLiteral("location.href = '%1'; true").arg(path));
        waitForLoad(page);
        EXPECT_EQ(page->webView()->url().path(), path) << "loads as any page";
        EXPECT_EQ(scanner, nullptr);
        EXPECT_EQ(window->topViewController(), page);
        EXPECT_EQ(log.count(QStringLiteral("request_url:") + path), 1);
    }
}

// The same server under another name stands for another site.
TEST_F(WebPageTest, aScanIsAskedForFromTheSiteThePageWasOpenedOn) {
    // localhost reaches the same server as the base address but under another host name, so the
    // scan rule treats it as another site.
    QUrl otherSite = demo.baseUrl().resolved(QUrl(QStringLiteral("/gw/index.aspx")));
    otherSite.setHost(QStringLiteral("localhost"));
    // The trailing question mark gives the same form as the gateway address, to which userphone is
    // appended.
    const QString otherAddress = otherSite.toString() + QStringLiteral("?");
    const QString scanLink =
        QStringLiteral("document.querySelector('a[href=\"/scan\"]').click(); true");

    // A web page screen opened on any site.
    auto* elsewhere = new CommonViewController(otherAddress);
    elsewhere->setUserphone(owner.phone);
    // A page opened directly on that site asks for scans from its own site, so its link opens the
    // scanner.
    root->pushScreen(elsewhere, false);
    ASSERT_TRUE(waitForLoad(elsewhere));
    evaluate(elsewhere, scanLink);
    ASSERT_TRUE(waitUntil([&] { return window->topViewController() == scanner; }, kTimeoutMs));
    EXPECT_EQ(scanner->delegate, static_cast<ScanningResultDelegate*>(elsewhere));
    window->popToRootViewControllerAnimated(false);

    // A page of another site, reached from the gateway, gets no scan.
    scanner = nullptr;
    CommonViewController* page = openGateway();
    ASSERT_NE(page, nullptr);
    // The gateway page now shows the other site. Its /scan link resolves on that site, not on the
    // site the page was opened with.
    page->webView()->load(QUrl(otherAddress + QStringLiteral("userphone=") + owner.phone));
    ASSERT_TRUE(waitForLoad(page));
    evaluate(page, scanLink);
    // The link navigates instead of scanning, so its load is awaited before checking that no
    // scanner appeared.
    waitForLoad(page);
    EXPECT_EQ(scanner, nullptr);
    EXPECT_EQ(window->topViewController(), page);
}

TEST_F(WebPageTest, aScannedTextReachesGetCodeIntactAsText) {
    CommonViewController* page = openGateway();
    ASSERT_NE(page, nullptr);
    // The gateway's field shows only the b parameter, KV0001A, while getCode still receives the
    // whole link.
    const QString link = demo.baseUrl().toString(QUrl::StripTrailingSlash) + "/p?b=KV0001A";
    const struct {
        const char* name;
        QString scanned;
        QString fieldShows; // the code the gateway page took from it
    } cases[] = {
        {"long bar code", "6901234567890123456", "6901234567890123456"},
        {"leading zeros", "000123", "000123"},
        {"points-code link", link, "KV0001A"},
        {"quotes and markup", R"(a"b'c</script><img src=x onerror=alert(1)>\)",
         R"(a"b'c</script><img src=x onerror=alert(1)>\)"},
        {"line break", "first\u2028second\nthird", "first\u2028second\nthird"},
    };
    // Each case reinstalls the spy, which empties receivedCodes, so exactly one call is expected
    // per case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spyOnGetCode(page);
        page->scanningResult(c.scanned);
        // The text reaches the page asynchronously, so the recorded calls are polled until one
        // appears.
        ASSERT_TRUE(waitUntil([&] { return !receivedCodes(page).isEmpty(); }, kTimeoutMs));
        const QVariantList received = receivedCodes(page);
        ASSERT_EQ(received.size(), 1);
        // A string type shows the text arrived as a literal: 000123 must keep its zeros, and
        // markup must stay text.
        EXPECT_EQ(received[0].toMap().value("type"), "string");
        EXPECT_EQ(received[0].toMap().value("value").toString(), c.scanned);
        // Line feeds are removed on both sides, so the comparison does not depend on whether the
        // field keeps them.
        EXPECT_EQ(evaluate(page, QStringLiteral("document.getElementById('code').value"))
                      .toString()
                      .remove(u'\n'),
                  QString(c.fieldShows).remove(u'\n'));
    }
    // Had the markup case been inserted as HTML, its img would count here.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.images.length")).toInt(), 0)
        << "no markup was injected";
}

// The whole way with the real scanner: the page's link, the camera reading a label, and the
// label's text arriving in the page.
TEST_F(WebPageTest, theScannerReadsALabelForThePage) {
    registerScannerScreens();
    auto camera = std::make_shared<FeedCamera>();
    Camera::setCurrent(camera);
    Platform::userDefaults().setValue(DefaultsKey::firstStart, true);
    CommonViewController* page = openGateway();
    ASSERT_NE(page, nullptr);
    spyOnGetCode(page);
    evaluate(page, QStringLiteral("document.querySelector('a[href=\"/scan\"]').click(); true"));
    ScanningViewController* reader = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            reader = qobject_cast<ScanningViewController*>(window->topViewController());
            // Feeding a frame only once the camera is active keeps it from arriving before the
            // reader can take it.
            return reader && camera->isActive();
        },
        kTimeoutMs));
    EXPECT_EQ(reader->style, ScanningViewController::WebScan);
    // The label holds quotes and a closing script tag, so the whole real path must carry it
    // unchanged.
    const QString label = QStringLiteral("KV\"0012\"</script>");
    ASSERT_TRUE(camera->feed(RecognitionSamples::frame(RecognitionSamples::CodeKind{
        QStringLiteral("QRCode"), label, label, ScanSymbology::QrCode})));
    ASSERT_TRUE(waitUntil([&] { return !receivedCodes(page).isEmpty(); }, kTimeoutMs));
    EXPECT_EQ(receivedCodes(page).first().toMap().value("value").toString(), label);
    // After a read, the reader leaves and the page is on top again.
    EXPECT_TRUE(waitUntil([&] { return window->topViewController() == page; }, kTimeoutMs));
    Camera::resetCurrent();
}

TEST_F(WebPageTest, leavingTheScannerWithoutAScanRunsNothing) {
    CommonViewController* page = openGateway();
    ASSERT_NE(page, nullptr);
    spyOnGetCode(page);
    evaluate(page, QStringLiteral("document.querySelector('a[href=\"/scan\"]').click(); true"));
    ASSERT_TRUE(waitUntil([&] { return window->topViewController() == scanner; }, kTimeoutMs));
    window->popViewControllerAnimated(false);
    page->scanningResult(QString()); // a scanner that read nothing
    // A marker script runs after anything queued before it.
    EXPECT_EQ(evaluate(page, QStringLiteral("receivedCodes.length")).toInt(), 0);
}

TEST_F(WebPageTest, theTitleFollowsEveryLoadIncludingBackAndForward) {
    CommonViewController* page = openGateway();
    ASSERT_NE(page, nullptr);
    // Back starts disabled on the first page, and calling its action there leaves the title
    // unchanged.
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("backButton"))->isEnabled());
    page->backAction(); // nothing to go back to
    EXPECT_EQ(page->title(), "禾悦妈妈应急通道");

    // Opened as a link the user follows: the engine's history skips pages that moved on by
    // themselves.
    page->webView()->load(demo.baseUrl().resolved(QUrl(QStringLiteral("/"))));
    // The service's root page has a title of its own, which shows that the title follows each
    // load.
    ASSERT_TRUE(waitForLoad(page));
    EXPECT_EQ(page->title(), "禾悦妈妈会员积分服务");
    page->findChild<QPushButton*>(QStringLiteral("backButton"))->click();
    ASSERT_TRUE(waitForLoad(page));
    EXPECT_EQ(page->title(), "禾悦妈妈应急通道");
    page->findChild<QPushButton*>(QStringLiteral("goButton"))->click();
    ASSERT_TRUE(waitForLoad(page));
    EXPECT_EQ(page->title(), "禾悦妈妈会员积分服务");

    // Right after the click, before the event loop runs, the loading title and the spinning
    // indicator are shown. Both are replaced when the load ends.
    page->findChild<QPushButton*>(QStringLiteral("refreshButton"))->click();
    EXPECT_EQ(page->title(), "载入中...");
    EXPECT_TRUE(page->navigationItem()->activityIndicator()->isAnimating());
    ASSERT_TRUE(waitForLoad(page));
    EXPECT_EQ(page->title(), "禾悦妈妈会员积分服务");
    EXPECT_FALSE(page->navigationItem()->activityIndicator()->isAnimating());
}

TEST_F(WebPageTest, anAlertAfterLoadShowsNothing) {
    CommonViewController* page = openGateway();
    ASSERT_NE(page, nullptr);
    // A page's alert while it loads comes up as the app's own alert...
    page->webView()->page()->setHtml(
        QStringLiteral("<html><head><title>提示页</title></head><body>"
                       "<script>alert('页面载入中的提示')</script></body></html>"),
        page->webView()->url());
    // The HTML is set with the gateway's own URL as its address, and its alert runs while it
    // loads.
    ASSERT_TRUE(waitForLoad(page));
    EXPECT_EQ(page->title(), "提示页");
    ASSERT_EQ(visibleAlerts().size(), 1);
    EXPECT_EQ(visibleAlerts().first()->message(), "页面载入中的提示");
    visibleAlerts().first()->buttons().first()->click();
    // The alert is allowed to close before the next script runs.
    waitUntil([&] { return visibleAlerts().isEmpty(); }, kTimeoutMs);

    // ...and once it has loaded, its alerts are off.
    EXPECT_EQ(evaluate(page, QStringLiteral("try { alert('之后的提示'); 'shown' } catch (e) "
                                            "{ 'refused' }"))
                  .toString(),
              "refused");
    // Events are processed once, so any alert queued by the script would already be visible when
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(visibleAlerts().isEmpty());
}

TEST_F(WebPageTest, aPageThatCannotLoadStopsTheIndicatorAndSaysSo) {
    // A loopback port nothing listens on any more.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        // Listening with no port asks the system for a free one. It is read back before the server
        // closes at the end of the block.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    auto* page = new CommonViewController(
        QStringLiteral("http://127.0.0.1:%1/gw/index.aspx?").arg(closedPort));
    page->setUserphone(owner.phone);
    // The page is pushed directly rather than through openGateway, since its load is expected to
    // fail.
    window->pushViewController(page, false);
    EXPECT_EQ(page->title(), "载入中...");
    EXPECT_TRUE(page->navigationItem()->activityIndicator()->isAnimating());
    EXPECT_FALSE(waitForLoad(page));
    EXPECT_FALSE(page->navigationItem()->activityIndicator()->isAnimating());
    // A failed load keeps the loading title. Only the indicator stops, and the HUD reports the
    // failure.
    EXPECT_EQ(page->title(), "载入中...");
    ASSERT_NE(page->hud(), nullptr);
    EXPECT_EQ(page->hud()->labelText(), "网络连接失败");
}

} // namespace
