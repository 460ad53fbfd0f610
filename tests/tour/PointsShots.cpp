// The points desk as a clerk works it: the scanner without a camera, the desk with codes
// listed and with its guide, the points results, and the same screens in a narrow and a wide
// window.
#include "Tour.h"

#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "screens/points/IntegralCompleteViewController.h"
#include "screens/points/IntegralViewController.h"
#include "state/Tools.h"

#include "CodePrinter.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

// A regular of the demo shop.
const QString kMember = QStringLiteral("13700000004");

template <typename Screen> Screen* top(AppDelegate& app) {
    return qobject_cast<Screen*>(app.window()->topViewController());
}

void click(QWidget* screen, const char* name) {
    if (auto* button = screen->findChild<QAbstractButton*>(QLatin1String(name)))
        button->click();
}

// The scanner is loaded with its own library; it is known here by its name.
bool scannerOnTop(AppDelegate& app) {
    return app.window()->topViewController()->objectName() ==
           QLatin1String("ScanningViewController");
}

// Opens the points scan from the main screen.
QWidget* openScanner(Tour& tour, AppDelegate& app) {
    click(app.window()->topViewController(), "memberIntegralButton");
    if (!tour.waitFor([&] { return scannerOnTop(app); }))
        return nullptr;
    return app.window()->topViewController();
}

// Manual input from the scanner, then the member and codes typed in and checked.
IntegralViewController* deskWithCodes(Tour& tour, AppDelegate& app, QWidget* scanner,
                                      const QStringList& codes) {
    click(scanner, "manualInputButton");
    if (!tour.waitFor([&] { return top<IntegralViewController>(app) != nullptr; }))
        return nullptr;
    auto* desk = top<IntegralViewController>(app);
    Tour::typeInto(desk->findChild<QLineEdit*>(QStringLiteral("memberPhoneTextFiled")), kMember);
    auto* codeField = desk->findChild<QLineEdit*>(QStringLiteral("codeTextFiled"));
    for (const QString& code : codes) {
        Tour::typeInto(codeField, code);
        desk->addCodeAction();
        const qsizetype before = desk->codeDataArray->size();
        tour.waitFor([&] { return desk->serviceCallsInFlight() == 0; });
        if (desk->codeDataArray->size() == before)
            return nullptr;
    }
    codeField->clear();
    desk->hideHUD();
    return desk;
}

// Without a camera: the scanner, its picture picker in a folder of code pictures, and a QR
// picture read while bar codes are selected.
bool scannerWithoutCamera(Tour& tour) {
    QTemporaryDir pictures;
    const QString code = tour.demo().report().qrCodes.value(0);
    const QString path = QDir(pictures.path()).filePath(QStringLiteral("qr-%1.png").arg(code));
    if (!CodePrinter::qrCode(CodePrinter::qrPayload(tour.demo().baseUrl().toString(), code))
             .save(path))
        return tour.fail(QStringLiteral("cannot write a code picture"));
    qputenv("KOVIRA_CODE_PICTURES", pictures.path().toLocal8Bit());
    Platform::userDefaults().remove(QStringLiteral("PictureFolder"));

    auto app = tour.startApp(QStringLiteral("店员"));
    BaseNavigationController* window = app->window();
    QWidget* scanner = openScanner(tour, *app);
    if (!scanner)
        return tour.fail(QStringLiteral("the scanner did not open"));
    if (!tour.save(window, QStringLiteral("scanner-no-camera.png")))
        return false;
    window->resize(480, 667);
    if (!tour.save(window, QStringLiteral("scanner-wide.png")))
        return false;
    window->resize(375, 667);

    click(scanner, "barCodeButton");
    click(scanner, "pictureButton");
    auto* picker = window->findChild<QFileDialog*>(QStringLiteral("pictureDialog"));
    if (!picker)
        return tour.fail(QStringLiteral("the picture picker did not open"));
    picker->selectFile(path);
    if (!tour.save(window, QStringLiteral("scanner-picker.png")))
        return false;
    emit picker->fileSelected(path);
    picker->close();
    auto* status = scanner->findChild<QLabel*>(QStringLiteral("pictureStatusLabel"));
    if (!tour.waitFor([status] { return !status->text().isEmpty(); }))
        return tour.fail(QStringLiteral("the picture was not read"));
    const bool saved = tour.save(window, QStringLiteral("scanner-picture-other-kind.png"));
    qunsetenv("KOVIRA_CODE_PICTURES");
    return saved;
}

bool deskAndResults(Tour& tour) {
    Platform::userDefaults().setValue(DefaultsKey::IsShowIntegralTip, true);
    auto app = tour.startApp(QStringLiteral("店员"));
    BaseNavigationController* window = app->window();
    QWidget* scanner = openScanner(tour, *app);
    if (!scanner)
        return tour.fail(QStringLiteral("the scanner did not open"));

    const QStringList codes = tour.demo().report().qrCodes.mid(0, 3);
    IntegralViewController* desk = deskWithCodes(tour, *app, scanner, codes);
    if (!desk)
        return tour.fail(QStringLiteral("the desk did not list the demo codes"));
    if (!tour.save(window, QStringLiteral("desk.png")))
        return false;
    window->resize(320, 667);
    if (!tour.save(window, QStringLiteral("desk-narrow.png")))
        return false;
    window->resize(375, 667);
    // The guide on the next visit, over the listed codes.
    Platform::userDefaults().setValue(DefaultsKey::IsShowIntegralTip, false);
    desk->viewWillAppear();
    if (!tour.save(window, QStringLiteral("desk-guide.png")))
        return false;
    Platform::userDefaults().setValue(DefaultsKey::IsShowIntegralTip, true);
    desk->viewWillAppear();

    desk->submitAction();
    if (!tour.waitFor([&] { return top<IntegralCompleteViewController>(*app) != nullptr; }))
        return tour.fail(QStringLiteral("the crediting did not open the results"));
    if (!tour.save(window, QStringLiteral("points-result.png")))
        return false;
    window->resize(320, 667);
    return tour.save(window, QStringLiteral("points-result-narrow.png"));
}

// The main screen and the login in a narrow and a wide window.
bool resizedWindows(Tour& tour) {
    for (const int width : {320, 480}) {
        const QString suffix = width < 375 ? QStringLiteral("narrow") : QStringLiteral("wide");
        auto app = tour.startApp(QStringLiteral("店长"));
        app->window()->resize(width, 667);
        if (!tour.save(app->window(), QStringLiteral("main-%1.png").arg(suffix)))
            return false;
    }
    auto app = tour.startApp({});
    app->window()->resize(320, 667);
    return tour.save(app->window(), QStringLiteral("login-narrow.png"));
}

const TourStops stops(30, "points", [](Tour& tour) {
    return scannerWithoutCamera(tour) && deskAndResults(tour) && resizedWindows(tour);
});

} // namespace
