// kovira-screenshots DIR: pictures of the login and main screens for the README, taken from
// the real app against the demo shop of the substitute service, on the offscreen platform.
#include "DemoSession.h"

#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/ImageLoader.h"
#include "frame/MarqueeLabel.h"
#include "screens/Screens.h"
#include "screens/account/LoginViewController.h"
#include "screens/main/MainViewController.h"
#include "screens/main/TableAlertView.h"
#include "state/Tools.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

#include <cstdio>

namespace {

// The limit for each wait below, in milliseconds.
constexpr int kTimeoutMs = 20000;

// Types one KeyPress per character after clearing, so the field handles the text as it would typed
// input.
void typeInto(QLineEdit* field, const QString& text) {
    field->clear();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

// Animations that loop forever (loopCount -1) are ignored. Otherwise a looping spinner would hold
// every wait to the timeout.
bool animationsSettled(QWidget* widget) {
    for (auto* animation : widget->findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running && animation->loopCount() != -1)
            return false;
    return true;
}

// Writes the window's rendering as a PNG. It prints the path on success and reports to stderr on
// failure.
bool save(QWidget* window, const QDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    if (!window->grab().save(path, "PNG")) {
        std::fprintf(stderr, "kovira-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

int fail(const char* what) {
    std::fprintf(stderr, "kovira-screenshots: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KoviraMomShopScreenshots"));
    registerScreens();
    // Turns off info messages in the kovira logging category.
    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
    // The first argument is the output folder, defaulting to docs. mkpath also creates missing
    // parent folders.
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    if (!dir.exists() && !QDir().mkpath(dir.path()))
        return fail("cannot create the output folder");

    DemoSession demo;
    QString error;
    if (!demo.start(&error)) {
        std::fprintf(stderr, "kovira-screenshots: %s\n", qPrintable(error));
        return 1;
    }
    // The owner's phone and password from the demo data, used to fill the login form.
    const DemoData::Login owner = demo.login(QStringLiteral("店长"));

    // First start: the login screen, filled in.
    {
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        BaseNavigationController* window = delegate.window();
        auto* login = qobject_cast<LoginViewController*>(window->topViewController());
        if (!login)
            return fail("the login screen did not come up");
        typeInto(login->findChild<QLineEdit*>(QStringLiteral("userAccountTextFiled")), owner.phone);
        typeInto(login->findChild<QLineEdit*>(QStringLiteral("userPasswordTextFiled")),
                 owner.password);
        // Focus is taken off the password field before the picture is saved.
        login->findChild<QLineEdit*>(QStringLiteral("userPasswordTextFiled"))->clearFocus();
        if (!save(window, dir, QStringLiteral("login.png")))
            return 1;

        login->findChild<QPushButton*>(QStringLiteral("loginButton"))->click();
        auto* main = qobject_cast<MainViewController*>(delegate.mainViewController());
        // Waits for the summary popup that the main screen shows after a successful login.
        if (!waitUntil(
                [&] { return main->tableAlertView() && main->tableAlertView()->isVisible(); },
                kTimeoutMs))
            return fail("the summary did not appear after the login");
        // The result is ignored: the picture is taken even if animations are still running at the
        // timeout.
        waitUntil([&] { return animationsSettled(window); }, kTimeoutMs);
        if (!save(window, dir, QStringLiteral("main-summary.png")))
            return 1;
    }

    // Next start with the session kept: the advert and the notice arrive.
    {
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        BaseNavigationController* window = delegate.window();
        auto* main = qobject_cast<MainViewController*>(delegate.mainViewController());
        // The advert counts as loaded once a stored advert exists and the image at its Picture URL
        // is in the loader's cache.
        const auto advertLoaded = [] {
            const auto advert = Tools::getAdvertFromeUserInfo();
            return advert &&
                   !ImageLoader::shared()
                        .cachedImage(QUrl(advert->value(QStringLiteral("Picture")).toString()))
                        .isNull();
        };
        auto* notice = main->findChild<MarqueeLabel*>(QStringLiteral("noticeLabel"));
        // The notice has arrived once its label no longer shows the placeholder text.
        if (!waitUntil(
                [&] { return advertLoaded() && notice->text() != QStringLiteral("暂无公告..."); },
                kTimeoutMs))
            return fail("the advert or the notice did not arrive");
        if (auto* summary = main->tableAlertView())
            summary->hiden();
        waitUntil([&] { return animationsSettled(window); }, kTimeoutMs);
        if (!save(window, dir, QStringLiteral("main.png")))
            return 1;
    }
    return 0;
}
