/*
 * Drives the scanning screen through a fake camera, a scripted transport and a controllable clock,
 * and checks what each scanning style does with a decoded code. Each test opens a
 * ScanningViewController with openScanner and feeds images through showToCamera. That helper waits
 * until the reader has finished a frame and flushes events and due timers, so the outcome can be
 * asserted at once: a pushed desk screen, a HUD, a sent request or resumed capture. User defaults,
 * camera, transport and screen stack come from the PointsHarness fixture. Table-driven tests pop
 * their scanner after each row, so the next row starts from the root.
 */
#include "PointsHarness.h"

#include "frame/AlertView.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "platform/camera/CodeReader.h"
#include "recognition_samples.h"
#include "screens/points/IntegralViewController.h"
#include "screens/points/ScanPreviewView.h"
#include "screens/points/ScanningViewController.h"
#include "state/Tools.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace {

using Kind = ScreenHarness::HUDKind;
using RecognitionSamples::CodeKind;

// Builds a synthetic frame holding a QR code of the given text, passing the text in both text
// slots of the CodeKind and selecting the QR symbology, so these frames are read only while QR
// codes are selected.
QImage qrFrame(const QString& text) {
    return RecognitionSamples::frame(
        CodeKind{QStringLiteral("QRCode"), text, text, ScanSymbology::QrCode});
}

// A link whose b= parameter is 0012; codeFromScannedText turns it into "0012", the code the desk
// and the request are expected to carry.
const QString kLink = QStringLiteral("http://www.kovira.cn/app/integral?b=0012");

// Receives the web scan's text the way the web page screen does.
class WebPageDelegate : public QObject, public ScanningResultDelegate {
public:
    // Keeps every text in arrival order, so a test can check that exactly one whole text reached
    // the page.
    void scanningResult(const QString& text) override { texts << text; }
    // Supplies the QObject side of the delegate, which is why the class derives from QObject as
    // well.
    QObject* scanningResultReceiver() override { return this; }
    QStringList texts;
};

class ScannerTest : public PointsHarness {
protected:
    void SetUp() override {
        PointsHarness::SetUp();
        // Past the first opening: the permission is checked.
        Platform::userDefaults().setValue(DefaultsKey::firstStart, true);
        // Written before any scanner opens because the scanner reads these values when it is
        // shown; the permission test overrides firstStart row by row.
        Platform::userDefaults().setValue(DefaultsKey::IsShowIntegralTip, true);
    }

    // Style and phone are set before the push because the screen uses them when it appears, for
    // its title, the done area and what a code leads to.
    ScanningViewController* openScanner(int style = ScanningViewController::PointsScan,
                                        const QString& memberPhone = {}) {
        auto* scanner = new ScanningViewController;
        scanner->style = style;
        scanner->memberPhone = memberPhone;
        push(scanner);
        return scanner;
    }

    // Shows the frame to the camera and waits until the reader has dealt with it and its
    // outcome has reached the screen.
    void showToCamera(ScanningViewController* scanner, const QImage& frame) {
        CodeReader* reader = scanner->codeReader();
        // Taken before feeding, so the next check proves that this frame, and not an earlier one,
        // was accepted by the reader.
        const int taken = reader->framesTaken();
        ASSERT_TRUE(camera->feed(frame)) << "the camera is not running";
        ASSERT_EQ(reader->framesTaken(), taken + 1) << "the frame was not taken";
        // Decoding ends after feed returns, so the test polls until the reader is idle rather than
        // asserting straight away.
        ASSERT_TRUE(waitFor([reader] { return !reader->isDecodingFrame(); }));
        // Delivers the queued result of the decode to the screen; without it the push or HUD would
        // not have happened yet.
        QCoreApplication::processEvents();
        // Fires timers that are already due, such as an immediate resume of capture, while later
        // ones still wait for advance.
        runDue();
    }

    // Yields null whenever the top screen is not the points desk, which the tests assert before
    // touching its fields.
    IntegralViewController* topDesk() const { return topScreenAs<IntegralViewController>(); }
};

TEST(ScannedText, CodeFromPayload) {
    const struct {
        const char* name;
        QString text;
        std::optional<QString> code;
    } cases[] = {
        {"link with b= keeps leading zeros", "http://www.kovira.cn/p?b=0012", "0012"},
        {"secure link with b=", "https://www.kovira.cn/p?x=1&b=0012", "0012"},
        {"secure link without b= is refused", "https://www.kovira.cn/p?id=0012", std::nullopt},
        {"link without b= is refused", "http://www.kovira.cn/p", std::nullopt},
        {"text after the first b= whole", "http://k.cn/?b=12&b=34", "12&b=34"},
        {"b= inside another key counts", "http://k.cn/?ab=77", "77"},
        {"link ending in b= is refused", "http://k.cn/?b=", std::nullopt},
        {"bare digits whole", "0012300456", "0012300456"},
        {"bare text whole, whatever it holds", "KV b=9 / 中文 ", "KV b=9 / 中文 "},
        {"upper-case scheme is not a link", "HTTP://k.cn/?b=5", "HTTP://k.cn/?b=5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused text yields nullopt rather than an empty string, so the two cases are told
        // apart.
        EXPECT_EQ(ScanningViewController::codeFromScannedText(c.text), c.code);
    }
}

// Style 2 gets its own title and style 3 another one plus the done area; every other listed style,
// including 7, shares the points title. The badge starts hidden and capture starts at once for
// every row.
TEST_F(ScannerTest, TitleAndControlsByStyle) {
    const struct {
        int style;
        QString title;
        bool done;
    } cases[] = {{0, "积分扫码", false}, {1, "积分扫码", false}, {2, "兑换扫码", false},
                 {3, "多次扫码", true},  {4, "积分扫码", false}, {7, "积分扫码", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        ScanningViewController* scanner = openScanner(c.style);
        EXPECT_EQ(scanner->title(), c.title);
        EXPECT_EQ(find(QStringLiteral("doneArea"))->isVisible(), c.done);
        EXPECT_FALSE(find(QStringLiteral("countBadge"))->isVisible());
        EXPECT_EQ(find<QLabel>(QStringLiteral("hintLabel"))->text(), "若无法扫描请点击手动输入");
        EXPECT_TRUE(scanner->isCapturing());
        EXPECT_TRUE(camera->isActive());
        pop();
        // Popping the scanner must stop the camera, otherwise the next row's scanner would find it
        // already running.
        EXPECT_FALSE(camera->isActive()) << "leaving stops the camera";
    }
}

// Only the exact value "BarCode" selects bar codes and narrows the window to 240×120. A missing
// value or any other spelling, even lower-case "barcode", falls back to QR codes with a 240×240
// window.
TEST_F(ScannerTest, ScanningStylePresetSelectsTheButton) {
    const struct {
        const char* name;
        std::optional<QString> preset;
        ScanSymbology symbology;
        QSize window;
    } cases[] = {{"absent", std::nullopt, ScanSymbology::QrCode, {240, 240}},
                 {"QrCode", "QrCode", ScanSymbology::QrCode, {240, 240}},
                 {"BarCode", "BarCode", ScanSymbology::BarCode, {240, 120}},
                 {"anything else", "barcode", ScanSymbology::QrCode, {240, 240}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.preset)
            Platform::userDefaults().setValue(DefaultsKey::ScanningStyle, *c.preset);
        else
            Platform::userDefaults().remove(DefaultsKey::ScanningStyle);
        ScanningViewController* scanner = openScanner();
        EXPECT_EQ(scanner->symbology(), c.symbology);
        // The choice must reach the reader too, not only the screen's own state.
        EXPECT_EQ(scanner->codeReader()->symbology(), c.symbology);
        EXPECT_EQ(scanner->scanWindow().size(), c.window);
        pop();
    }
}

// With firstStart false the check is skipped even when access is refused, and the opening then
// sets firstStart to true in every row. From then on any status other than Authorized raises the
// alert, whose single button opens the settings exactly once.
TEST_F(ScannerTest, CameraPermissionIsCheckedFromTheSecondOpening) {
    const struct {
        const char* name;
        bool firstStart;
        Camera::Authorization authorization;
        bool alert;
    } cases[] = {
        {"first opening ever, refused", false, Camera::Authorization::Denied, false},
        {"later, granted", true, Camera::Authorization::Authorized, false},
        {"later, refused", true, Camera::Authorization::Denied, true},
        {"later, restricted", true, Camera::Authorization::Restricted, true},
        {"later, not decided", true, Camera::Authorization::NotDetermined, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::userDefaults().setValue(DefaultsKey::firstStart, c.firstStart);
        camera->authorization = c.authorization;
        // Reset per row so each alert row counts only its own tap.
        camera->settingsOpened = 0;
        openScanner();
        EXPECT_TRUE(Platform::userDefaults().boolValue(DefaultsKey::firstStart));
        if (!c.alert) {
            EXPECT_EQ(visibleAlert(), nullptr);
        } else {
            EXPECT_EQ(alertTitle(), "温馨提示");
            EXPECT_EQ(alertMessage(), "请前往“设置-隐私-相机”里允许禾悦妈妈使用相机。");
            EXPECT_EQ(alertButtons(), QStringList{"确定"});
            tapAlertButton("确定");
            EXPECT_EQ(camera->settingsOpened, 1);
        }
        pop();
    }
}

// All three styles push the desk with code "0012", but although every row passes kMemberPhone, the
// plain points style hands the desk an empty phone. Only the exchange style opens the desk in
// exchange mode.
TEST_F(ScannerTest, PointsScanOpensTheDeskWithTheCode) {
    const struct {
        int style;
        QString memberPhone;
        int deskStyle;
    } cases[] = {
        {ScanningViewController::PointsScan, "", IntegralViewController::PointsMode},
        {ScanningViewController::MemberPointsScan, kMemberPhone,
         IntegralViewController::PointsMode},
        {ScanningViewController::ExchangeScan, kMemberPhone, IntegralViewController::ExchangeMode}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        ScanningViewController* scanner = openScanner(c.style, kMemberPhone);
        // Lets the request be recorded without the scripted transport answering it during the row.
        transport->stayQuiet();
        showToCamera(scanner, qrFrame(kLink));
        IntegralViewController* desk = topDesk();
        ASSERT_NE(desk, nullptr);
        EXPECT_EQ(desk->integralCode, "0012");
        EXPECT_EQ(*desk->codeArray, QStringList{"0012"});
        EXPECT_EQ(desk->memberPhone, c.memberPhone);
        EXPECT_EQ(desk->style, c.deskStyle);
        EXPECT_EQ(transport->lastSent().methodName, "getScanResult");
        EXPECT_EQ(transport->lastSent().params.value("code"), "0012");
        // Capture pauses while the desk covers the scanner and resumes when the desk is popped,
        // with the camera running again.
        EXPECT_FALSE(scanner->isCapturing());

        // Back on the scanner, it scans again.
        pop();
        EXPECT_EQ(topScreen(), scanner);
        EXPECT_TRUE(scanner->isCapturing());
        EXPECT_TRUE(camera->isActive());
        pop();
    }
}

// A link from elsewhere has no b=, so it is refused: an error HUD appears, nothing is sent and
// capture continues without a pause.
TEST_F(ScannerTest, ForeignLinkIsRefusedAndScanningGoesOn) {
    ScanningViewController* scanner = openScanner();
    showToCamera(scanner, qrFrame("https://www.example.com/about"));
    EXPECT_EQ(topScreen(), scanner);
    EXPECT_EQ(hudKind(), Kind::Error);
    EXPECT_EQ(hudText(), "请扫描正确的二维码");
    EXPECT_TRUE(scanner->isCapturing()) << "resumes at once";
    EXPECT_EQ(transport->sentCount(), 0);
}

// While QR codes are selected an EAN-13 frame is taken but ignored, and scanning goes on. Tapping
// the bar code button switches the reader and narrows the window, after which the same frame opens
// the desk with the sample's expected text.
TEST_F(ScannerTest, BarCodeIsNotReadWhileQrCodeIsSelected) {
    ScanningViewController* scanner = openScanner();
    const CodeKind ean = RecognitionSamples::kind("EAN-13");
    const QImage frame = RecognitionSamples::frame(ean);
    showToCamera(scanner, frame);
    EXPECT_EQ(topScreen(), scanner);
    EXPECT_TRUE(scanner->isCapturing());

    tap(QStringLiteral("barCodeButton"));
    EXPECT_EQ(scanner->symbology(), ScanSymbology::BarCode);
    EXPECT_EQ(scanner->scanWindow().size(), QSize(240, 120));
    transport->stayQuiet();
    showToCamera(scanner, frame);
    ASSERT_NE(topDesk(), nullptr);
    EXPECT_EQ(topDesk()->integralCode, ean.expect);
}

TEST_F(ScannerTest, MultiScanSkipsKnownCodesWithoutACall) {
    // The list is shared by pointer and assigned after opening, so the scanner checks whatever
    // list it holds when the code arrives.
    auto codes = std::make_shared<QStringList>(QStringList{"0012"}); // refused earlier
    ScanningViewController* scanner = openScanner(ScanningViewController::MultiScan);
    scanner->codeArray = codes;
    showToCamera(scanner, qrFrame(kLink));
    EXPECT_EQ(transport->sentCount(), 0);
    // A code already in the list is skipped without a request and shown with an OutTime HUD;
    // capture stays paused for exactly 1500 ms, as the 1499 + 1 steps show.
    EXPECT_EQ(hudKind(), Kind::OutTime);
    EXPECT_EQ(hudText(), "该条积分码已验证过");
    EXPECT_FALSE(scanner->isCapturing());
    advance(1499);
    EXPECT_FALSE(scanner->isCapturing());
    advance(1);
    EXPECT_TRUE(scanner->isCapturing());
}

// acceptCode scripts a successful reply for the next request. An accepted code enters both
// codeArray and codeDataArray, the badge shows the count and no HUD appears. Capture pauses for
// exactly 1000 ms (999 + 1).
TEST_F(ScannerTest, MultiScanChecksAndCountsAcceptedCodes) {
    ScanningViewController* scanner = openScanner(ScanningViewController::MultiScan);
    QLabel* badge = find<QLabel>(QStringLiteral("countBadge"));
    EXPECT_FALSE(badge->isVisible());

    acceptCode("0012");
    showToCamera(scanner, qrFrame(kLink));
    ASSERT_EQ(transport->sentMethods(), QStringList{"getScanResult"});
    EXPECT_EQ(transport->lastSent().params.value("code"), "0012");
    EXPECT_EQ(*scanner->codeArray, QStringList{"0012"});
    ASSERT_EQ(scanner->codeDataArray->size(), 1);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), "1");
    EXPECT_FALSE(hudShown());
    EXPECT_EQ(topScreen(), scanner);

    advance(999);
    EXPECT_FALSE(scanner->isCapturing());
    advance(1);
    EXPECT_TRUE(scanner->isCapturing());

    // The service may spell another scanned text as a code already collected.
    acceptCode("0012");
    // "00120" is bare text, so it is sent whole, but the reply names "0012", which is already
    // collected. The record is rejected with a wording unlike the skip-without-request case, and
    // the count stays 1.
    showToCamera(scanner, qrFrame("00120"));
    EXPECT_EQ(hudKind(), Kind::OutTime);
    EXPECT_EQ(hudText(), "该条码已验证过");
    EXPECT_EQ(scanner->codeDataArray->size(), 1);
    EXPECT_EQ(badge->text(), "1");
    advance(1000);
    EXPECT_TRUE(scanner->isCapturing());
}

// Answers "0" and "-1" are verdicts: the scanned text stays in codeArray, an error HUD appears and
// capture resumes after 1500 ms. A transport failure or a fault leaves the list empty, and capture
// stays stopped with the camera off even 60 s later. No row adds a checked record.
TEST_F(ScannerTest, MultiScanRefusalsResumeLaterFailuresNever) {
    const struct {
        const char* name;
        std::function<void(ScriptedTransport&)> script;
        Kind kind;
        QString text;
        int resumeMs; // 0: never
        bool judged;  // the service answered: the code counts as entered
    } cases[] = {
        {"invalid", [](ScriptedTransport& t) { t.replyJson("getScanResult", R"({"Msg":"0"})"); },
         Kind::Error, "积分码验证失败", 1500, true},
        {"credited", [](ScriptedTransport& t) { t.replyJson("getScanResult", R"({"Msg":"-1"})"); },
         Kind::Error, "该积分码已被积分", 1500, true},
        {"transport failure", [](ScriptedTransport& t) { t.failWith("offline"); }, Kind::Error,
         "网络连接失败", 0, false},
        {"reply error", [](ScriptedTransport& t) { t.replyFault("boom"); }, Kind::OutTime,
         "数据请求失败", 0, false},
    };
    // Gives each row a distinct text, CODE-1 to CODE-4, so no row's code can match an earlier one.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanningViewController* scanner = openScanner(ScanningViewController::MultiScan);
        c.script(*transport);
        showToCamera(scanner, qrFrame(QStringLiteral("CODE-%1").arg(++n)));
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), c.text);
        EXPECT_TRUE(scanner->codeDataArray->isEmpty());
        EXPECT_EQ(scanner->codeArray->size(), c.judged ? 1 : 0)
            << "a code stays entered once the service has judged it";
        if (c.resumeMs > 0) {
            // With 1500 ms: still paused after 1499, resumed after one more.
            advance(c.resumeMs - 1);
            EXPECT_FALSE(scanner->isCapturing());
            advance(1);
            EXPECT_TRUE(scanner->isCapturing());
        } else {
            advance(60000);
            EXPECT_FALSE(scanner->isCapturing());
            EXPECT_FALSE(camera->isActive());
        }
        pop();
    }
}

// Done hands finishedBlock the checked records, not the scanned texts, so the one accepted reply
// arrives with BarCode "0012"; the scanner then closes back to the root.
TEST_F(ScannerTest, DoneHandsTheCheckedListBack) {
    ScanningViewController* scanner = openScanner(ScanningViewController::MultiScan);
    std::optional<IntegralCodeDataList> handed;
    scanner->finishedBlock = [&handed](const IntegralCodeDataList& list) { handed = list; };
    acceptCode("0012");
    showToCamera(scanner, qrFrame(kLink));
    tap(QStringLiteral("doneButton"));
    ASSERT_TRUE(handed.has_value());
    ASSERT_EQ(handed->size(), 1);
    EXPECT_EQ(handed->front()->BarCode, "0012");
    EXPECT_EQ(topScreen()->objectName(), "root");
}

// Styles 0, 1 and 2 and the unknown style 9 push an empty desk without sending anything, with
// style 2 in exchange mode; only styles 1 and 2 pass the phone on. Styles 3 and 4 simply return to
// the root.
TEST_F(ScannerTest, ManualInputByStyle) {
    const struct {
        int style;
        bool desk;
        int deskStyle;
        QString phone;
    } cases[] = {{0, true, 0, ""},  {1, true, 0, kMemberPhone}, {2, true, 1, kMemberPhone},
                 {3, false, 0, ""}, {4, false, 0, ""},          {9, true, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        openScanner(c.style, kMemberPhone);
        tap(QStringLiteral("manualInputButton"));
        if (!c.desk) {
            EXPECT_EQ(topScreen()->objectName(), "root");
            continue;
        }
        IntegralViewController* desk = topDesk();
        ASSERT_NE(desk, nullptr);
        EXPECT_EQ(desk->style, c.deskStyle);
        EXPECT_EQ(desk->memberPhone, c.phone);
        EXPECT_TRUE(desk->integralCode.isEmpty());
        EXPECT_TRUE(desk->codeArray->isEmpty());
        EXPECT_EQ(transport->sentCount(), 0);
        // Two pops: first the desk, then the scanner beneath it.
        pop();
        pop();
    }
}

// The web style hands the page the whole scanned text, not the extracted code, exactly once. It
// then closes the scanner and sends no request.
TEST_F(ScannerTest, WebScanHandsTheWholeTextToThePage) {
    WebPageDelegate page;
    ScanningViewController* scanner = openScanner(ScanningViewController::WebScan);
    scanner->setScanningResultDelegate(&page);
    showToCamera(scanner, qrFrame(kLink));
    EXPECT_EQ(page.texts, QStringList{kLink});
    EXPECT_EQ(topScreen()->objectName(), "root");
    EXPECT_EQ(transport->sentCount(), 0);
}

// Style 6 is not handled on a scan: the scanner stays on top with capture stopped and nothing is
// sent, unlike style 9, whose manual input still opens the desk.
TEST_F(ScannerTest, UnknownStyleDoesNothingWithTheCode) {
    ScanningViewController* scanner = openScanner(6);
    showToCamera(scanner, qrFrame(kLink));
    EXPECT_EQ(topScreen(), scanner);
    EXPECT_FALSE(scanner->isCapturing());
    EXPECT_EQ(transport->sentCount(), 0);
}

// Each tap of the right bar button toggles both the switch and the torch. Without a torch
// (camera->torch false) the switch still flips while the torch stays off.
TEST_F(ScannerTest, TorchFollowsItsSwitch) {
    ScanningViewController* scanner = openScanner();
    tap(scanner->rightBarButton());
    EXPECT_TRUE(scanner->isTorchSwitchOn());
    EXPECT_TRUE(camera->isTorchOn());
    tap(scanner->rightBarButton());
    EXPECT_FALSE(camera->isTorchOn());
    pop();

    camera->torch = false;
    scanner = openScanner();
    tap(scanner->rightBarButton());
    EXPECT_TRUE(scanner->isTorchSwitchOn()) << "the switch toggles even without a torch";
    EXPECT_FALSE(camera->isTorchOn());
}

TEST_F(ScannerTest, ScanLineMovesThroughTheWindowAndStopsWithTheCapture) {
    ScanningViewController* scanner = openScanner();
    EXPECT_EQ(scanner->scanLineOffset(), 0);
    advance(50);
    // The line moves 1 point per 5 ms, so 50 ms gives 10.
    EXPECT_EQ(scanner->scanLineOffset(), 10);
    // 240-point window: back to the top after the bottom.
    advance(5 * 240);
    // 5 × 240 ms moves one full window height, so after 1250 ms in all the line has wrapped past
    // the bottom and is back near the top.
    EXPECT_LT(scanner->scanLineOffset(), 20);
    showToCamera(scanner, qrFrame("https://www.example.com"));
    advance(100);
    // The foreign link resumes capture from the top, so 100 ms later the line sits at 20.
    EXPECT_EQ(scanner->scanLineOffset(), 20) << "resumed at once, from the top";
    pop();
    advance(100);
    // Leaving the screen stops the animation and resets the line to 0.
    EXPECT_EQ(scanner->scanLineOffset(), 0) << "stopped while not visible";
}

TEST_F(ScannerTest, DimLayerHasASeeThroughWindow) {
    ScanningViewController* scanner = openScanner();
    auto* dim = find<ScanDimView>(QStringLiteral("dimView"));
    ASSERT_NE(dim, nullptr);
    const QRect window = scanner->scanWindow();
    const QRegion mask = dim->mask();
    // The mask is where the dim layer paints, so the window centre must lie outside it while
    // points just outside the window and in the screen corner lie inside.
    EXPECT_FALSE(mask.contains(window.center()));
    EXPECT_TRUE(mask.contains(QPoint(window.left() - 5, window.center().y())));
    EXPECT_TRUE(mask.contains(QPoint(2, 2)));
    // The rounded corner itself stays dimmed.
    EXPECT_TRUE(mask.contains(window.topLeft()));
}

// Without a camera a notice replaces the preview. The picture button opens a file dialog laid as a
// child over the navigation area rather than as an application-modal window. Choosing a saved QR
// picture of kLink is read like a camera frame and opens the desk with "0012".
TEST_F(ScannerTest, WithoutACameraAPictureOfTheCodeIsRead) {
    camera->available = false;
    openScanner();
    QWidget* notice = find(QStringLiteral("noCameraView"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(find<QLabel>(QStringLiteral("noCameraLabel"))->text().contains("未检测到摄像头"));

    const QString path = tempPath("code.png");
    ASSERT_TRUE(qrFrame(kLink).save(path));
    tap(QStringLiteral("pictureButton"));
    auto* dialog = find<QFileDialog>(QStringLiteral("pictureDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal() && dialog->windowModality() == Qt::ApplicationModal);
    EXPECT_FALSE(dialog->isWindow()) << "laid over the phone-sized window";
    EXPECT_EQ(dialog->geometry(), navigation()->rect());
    transport->stayQuiet();
    emit dialog->fileSelected(path);
    // Reading a picture completes later, so the test waits for the desk.
    ASSERT_TRUE(waitFor([this] { return topDesk() != nullptr; }));
    EXPECT_EQ(topDesk()->integralCode, "0012");
}

// The hint, the frame and the way to a picture stay centred whatever the window's width.
TEST_F(ScannerTest, LayoutFollowsTheWindowWidth) {
    camera->available = false;
    ScanningViewController* scanner = openScanner();
    for (const int width : {320, 480, 375}) {
        SCOPED_TRACE(width);
        navigation()->resize(width, navigation()->height());
        const int centre = scanner->width() / 2;
        const auto centreOf = [scanner](const char* name) {
            QWidget* widget = scanner->findChild<QWidget*>(QLatin1String(name));
            return widget->mapTo(scanner, widget->rect().center()).x();
        };
        EXPECT_NEAR(scanner->scanWindow().center().x(), centre, 1);
        EXPECT_NEAR(centreOf("hintLabel"), centre, 1);
        EXPECT_NEAR(centreOf("noCameraLabel"), centre, 1);
        EXPECT_NEAR(centreOf("pictureButton"), centre, 1);
        EXPECT_EQ(unfitTexts(), QStringList{});
    }
}

// What became of a picture shows under its button, where no popup covers the hint; a
// picture of the other kind of code says which kind it is and how to switch.
TEST_F(ScannerTest, PictureWithoutCodeOrUnreadableIsReported) {
    camera->available = false;
    ScanningViewController* scanner = openScanner();
    auto* status = find<QLabel>(QStringLiteral("pictureStatusLabel"));
    ASSERT_NE(status, nullptr);
    const QString empty = tempPath("empty.png");
    ASSERT_TRUE(RecognitionSamples::emptyFrame().save(empty));
    const QString qr = tempPath("qr.png");
    ASSERT_TRUE(qrFrame(kLink).save(qr));
    const struct {
        const char* name;
        bool barCodeSelected;
        QString path;
        QString said;
    } cases[] = {
        {"no code", false, empty, "未能识别图片中的条码"},
        {"not a picture", false, tempPath("missing.png"), "无法读取该图片"},
        {"a QR code while bar codes are selected", true, qr,
         "图片中是二维码。请先点下方“二维码”，再从图片读取。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.barCodeSelected)
            scanner->barCodeAction();
        scanner->readPictureFile(c.path);
        ASSERT_TRUE(waitFor([status] { return !status->text().isEmpty(); }));
        EXPECT_EQ(status->text(), c.said);
        EXPECT_FALSE(hudShown());
        EXPECT_EQ(topScreen(), scanner);
        QWidget* hint = find(QStringLiteral("noCameraLabel"));
        const QRect hintRect(hint->mapTo(scanner, QPoint(0, 0)), hint->size());
        const QRect statusRect(status->mapTo(scanner, QPoint(0, 0)), status->size());
        EXPECT_FALSE(hintRect.intersects(statusRect));
        EXPECT_EQ(unfitTexts(), QStringList{});
    }
    // Choosing the kind the picture holds reads it.
    scanner->qrCodeAction();
    EXPECT_EQ(status->text(), "");
    transport->stayQuiet();
    scanner->readPictureFile(qr);
    ASSERT_TRUE(waitFor([this] { return topDesk() != nullptr; }));
}

// The picker opens where the last picture came from; at first where the app was told.
TEST_F(ScannerTest, PicturePickerOpensInTheFolderLastUsed) {
    camera->available = false;
    const QString demoCodes = tempPath("points-codes");
    const QString elsewhere = tempPath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(demoCodes) && QDir().mkpath(elsewhere));
    qputenv("KOVIRA_CODE_PICTURES", demoCodes.toLocal8Bit());
    ScanningViewController* scanner = openScanner();
    tap(QStringLiteral("pictureButton"));
    auto* dialog = find<QFileDialog>(QStringLiteral("pictureDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(demoCodes).absolutePath());
    transport->stayQuiet();
    const QString picture = QDir(elsewhere).filePath("code.png");
    ASSERT_TRUE(RecognitionSamples::emptyFrame().save(picture));
    emit dialog->fileSelected(picture);
    dialog->close();
    // Deleting the closed dialog now makes the second find return a new dialog rather than the old
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    tap(QStringLiteral("pictureButton"));
    dialog = find<QFileDialog>(QStringLiteral("pictureDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(elsewhere).absolutePath());
    // Unset so the folder does not carry over into later tests.
    qunsetenv("KOVIRA_CODE_PICTURES");
    EXPECT_EQ(scanner, topScreen());
}

// firstStart is already true from SetUp, so the refusal raises the alert; after it is dismissed
// the no-camera notice appears with a label that mentions the permission, still offering the
// picture route.
TEST_F(ScannerTest, RefusedPermissionStillOffersAPicture) {
    camera->authorization = Camera::Authorization::Denied;
    openScanner();
    tapAlertButton("确定");
    EXPECT_TRUE(find(QStringLiteral("noCameraView"))->isVisible());
    EXPECT_TRUE(find<QLabel>(QStringLiteral("noCameraLabel"))->text().contains("相机权限"));
}

} // namespace
