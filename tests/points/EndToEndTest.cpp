// Crediting points against the substitute service, in process, over real HTTP: log in on
// the main screen, scan a printed demo code, credit it to a member, read the results; the
// same code scanned again is refused as already credited.

#include "PointsHarness.h"

#include "Database.h"
#include "DemoData.h"
#include "Directory.h"
#include "KoviraService.h"

#include "platform/QtHttpTransport.h"
#include "platform/ServiceConfig.h"
#include "platform/camera/CodeReader.h"
#include "screens/account/LoginViewController.h"
#include "screens/main/MainViewController.h"
#include "screens/points/IntegralCompleteViewController.h"
#include "screens/points/IntegralViewController.h"
#include "screens/points/ScanningViewController.h"
#include "state/Tools.h"
#include "support/WaitFor.h"
#include "widgets/GroupedTableView.h"

#include <QDir>
#include <QHostAddress>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace {

class EndToEndTest : public PointsHarness {
protected:
    void SetUp() override {
        PointsHarness::SetUp();
        Tools::removeUserInfo(); // the main screen asks for the login itself

        ServiceOptions options;
        options.dbPath = tempPath("service.sqlite");
        options.passwordIterations = 1000;
        // The request key is per day: app and service keep the same calendar.
        options.clock = clock;
        service = std::make_unique<KoviraService>(options);
        QString error;
        ASSERT_TRUE(service->start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        report = DemoData::seed(service->database(), service->hasher(), service->clock(),
                                tempPath("codes"), service->baseUrl().toString());
        ASSERT_TRUE(report.loaded) << report.reason.toStdString();
        ASSERT_FALSE(report.qrCodes.isEmpty());

        ServiceConfig config = ServiceConfig::fromBuild();
        ASSERT_TRUE(config.applyServiceUrl(service->baseUrl().toString()));
        Platform::setServiceConfig(config);
        Platform::setTransport(std::make_shared<QtHttpTransport>());
    }

    void TearDown() override {
        PointsHarness::TearDown();
        service.reset();
    }

    // Waits on a condition while real replies arrive and virtual time stands still.
    bool eventually(const std::function<bool()>& condition) {
        return waitFor([&] {
            runDue();
            return condition();
        });
    }

    // The printed label as the camera sees it: the service's QR picture on a grey surface.
    QImage cameraFrameOfLabel(const QString& code) {
        const QImage label(QDir(tempPath("codes")).filePath(QStringLiteral("qr/%1.png").arg(code)));
        EXPECT_FALSE(label.isNull()) << "the demo data printed no label for " << code.toStdString();
        QImage frame(1280, 720, QImage::Format_RGB32);
        frame.fill(QColor(150, 150, 150));
        QPainter painter(&frame);
        painter.drawImage((frame.width() - label.width()) / 2,
                          (frame.height() - label.height()) / 2, label);
        return frame;
    }

    // Shows the frame until the scanner has read it (the reader drops frames while busy).
    void scan(ScanningViewController* scanner, const QImage& frame) {
        ASSERT_TRUE(eventually([&] {
            if (scanner->isCapturing() && !scanner->codeReader()->isDecodingFrame())
                camera->feed(frame);
            return !scanner->isCapturing();
        }));
    }

    qint64 earnedBy(const QString& memberPhone) {
        const auto member = Directory::memberByPhone(service->database().connection(), memberPhone);
        return member ? member->earned : -1;
    }

    std::unique_ptr<KoviraService> service;
    DemoData::Report report;
};

TEST_F(EndToEndTest, ScanCreditAndScanAgain) {
    const QString memberPhone = QStringLiteral("13700000001");
    const QString code = report.qrCodes.constFirst();
    const qint64 earnedBefore = earnedBy(memberPhone);
    ASSERT_GE(earnedBefore, 0);

    auto* main = new MainViewController;
    showRoot(main);
    ASSERT_NE(topScreenAs<LoginViewController>(), nullptr);
    type(QStringLiteral("userAccountTextFiled"), QStringLiteral("13800000001"));
    type(QStringLiteral("userPasswordTextFiled"), DemoData::staffPassword);
    tap(QStringLiteral("loginButton"));
    ASSERT_TRUE(eventually([] { return Tools::getUserInfoFromUserDefauts().has_value(); }));
    advance(1500);
    ASSERT_EQ(topScreen(), main);

    tap(QStringLiteral("memberIntegralButton"));
    auto* scanner = topScreenAs<ScanningViewController>();
    ASSERT_NE(scanner, nullptr);
    scan(scanner, cameraFrameOfLabel(code));
    auto* desk = topScreenAs<IntegralViewController>();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->integralCode, code);
    ASSERT_TRUE(eventually([desk] { return desk->codeDataArray->size() == 1; }));
    EXPECT_EQ(desk->codeDataArray->constFirst()->BarCode, code);
    EXPECT_EQ(find<QListWidget>(QStringLiteral("tableView"))->count(), 1);

    type(QStringLiteral("memberPhoneTextFiled"), memberPhone);
    tap(QStringLiteral("submitButton"));
    ASSERT_TRUE(eventually([this] { return topScreenAs<IntegralCompleteViewController>(); }));
    auto* result = topScreenAs<IntegralCompleteViewController>();

    const qint64 earnedAfter = earnedBy(memberPhone);
    const qint64 gained = earnedAfter - earnedBefore;
    EXPECT_GT(gained, 0);
    auto* table = find<GroupedTableView>(QStringLiteral("tableView"));
    const auto totals = table->rows(0);
    ASSERT_EQ(totals.size(), 3);
    EXPECT_EQ(totals[0].second, QStringLiteral("%1分").arg(earnedAfter));
    EXPECT_EQ(totals[2].first, "所获积分:");
    EXPECT_EQ(totals[2].second, QStringLiteral("%1分").arg(gained));
    EXPECT_EQ(table->sectionHeader(1), "有效积分(1)");
    ASSERT_EQ(table->rows(1).size(), 1);
    EXPECT_EQ(table->rows(1)[0].second, QStringLiteral("+%1分").arg(gained));
    // Texts are judged where they come to rest, not half-way through the slide in.
    ASSERT_TRUE(eventually([this] { return !navigation()->isInTransition(); }));
    EXPECT_EQ(unfitTexts(), QStringList{});
    EXPECT_EQ(result->memberPhone, memberPhone);
    EXPECT_EQ(Tools::getAutoUserPhone().value(0), memberPhone);

    // Home, and the same label once more.
    tap(result->rightBarButton());
    ASSERT_EQ(topScreen(), main);
    tap(QStringLiteral("memberIntegralButton"));
    scanner = topScreenAs<ScanningViewController>();
    ASSERT_NE(scanner, nullptr);
    scan(scanner, cameraFrameOfLabel(code));
    desk = topScreenAs<IntegralViewController>();
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(eventually([this] { return hudText() == "该积分码已被积分"; }));
    EXPECT_EQ(hudKind(), HUDKind::Error);
    EXPECT_TRUE(desk->codeDataArray->isEmpty());
    EXPECT_EQ(earnedBy(memberPhone), earnedAfter);
}

} // namespace
