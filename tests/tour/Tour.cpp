// kovira-screenshots [DIR] [STOP...]: pictures of the app's screens for the README and docs/,
// taken from the real app against the demo shop of the substitute service, offscreen. With
// stop names, only those stops run.
#include "Tour.h"

#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/BaseViewController.h"
#include "screens/Screens.h"
#include "screens/main/MainViewController.h"
#include "screens/main/TableAlertView.h"
#include "state/Tools.h"
#include "support/TextFit.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kTimeoutMs = 20000;

bool animationsSettled(QWidget* widget) {
    for (auto* animation : widget->findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running && animation->loopCount() != -1)
            return false;
    return true;
}

} // namespace

std::vector<TourStops::Entry>& TourStops::all() {
    static std::vector<Entry> entries;
    return entries;
}

TourStops::TourStops(int order, const char* name, Run run) {
    all().push_back({order, name, std::move(run)});
}

std::unique_ptr<AppDelegate> Tour::startApp(const QString& role) {
    Tools::removeUserInfo();
    if (!role.isEmpty()) {
        const DemoData::Login login = m_demo.login(role);
        QVariantMap record{{UserInfoKey::UserAccount, login.phone},
                           {UserInfoKey::UserPhone, login.phone},
                           {UserInfoKey::UserType, login.role.startsWith(QStringLiteral("店长"))
                                                       ? QStringLiteral("1")
                                                       : QStringLiteral("0")}};
        Tools::setUserInfo(record);
    }
    auto app = std::make_unique<AppDelegate>();
    app->applicationDidFinishLaunching();
    if (!role.isEmpty()) {
        // The refresh fills the record; the summary dialog is not part of other screens'
        // pictures.
        waitFor([] {
            const auto record = Tools::getUserInfoFromUserDefauts();
            return record && record->contains(UserInfoKey::ShopName);
        });
        if (auto* main = qobject_cast<MainViewController*>(app->mainViewController())) {
            if (TableAlertView* summary = main->tableAlertView()) {
                waitFor([summary] { return summary->isVisible(); });
                summary->hiden();
            }
        }
    }
    return app;
}

bool Tour::save(QWidget* window, const QString& name) {
    waitFor([window] { return animationsSettled(window); });
    QApplication::processEvents();
    // A picture with a cut-off text is still taken; the text is named for whoever looks.
    for (const QString& fault : unfitTexts(window))
        std::fprintf(stderr, "kovira-screenshots: %s: %s\n", qPrintable(name), qPrintable(fault));
    const QString path = m_dir.filePath(name);
    if (!window->grab().save(path, "PNG"))
        return fail(QStringLiteral("cannot write ") + path);
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool Tour::waitFor(const std::function<bool()>& condition) {
    return waitUntil(condition, kTimeoutMs);
}

void Tour::typeInto(QLineEdit* field, const QString& text) {
    field->clear();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

bool Tour::fail(const QString& what) {
    std::fprintf(stderr, "kovira-screenshots: %s\n", qPrintable(what));
    return false;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web page's stop runs the web engine offscreen, without a GPU, often as root in a
    // container where its sandbox cannot start.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                "--disable-gpu --no-first-run --disable-background-networking "
                "--disable-component-update --disable-sync");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // A web page may open later (its library loads then): the web engine needs the shared
    // OpenGL contexts set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KoviraMomShopScreenshots"));
    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
    const QStringList args = QApplication::arguments().mid(1);
    const QDir dir(args.value(0, QStringLiteral("docs")));
    const QStringList only = args.mid(1);
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "kovira-screenshots: cannot create the output folder\n");
        return 1;
    }

    DemoSession demo;
    QString error;
    if (!demo.start(&error)) {
        std::fprintf(stderr, "kovira-screenshots: %s\n", qPrintable(error));
        return 1;
    }
    Tour tour(demo, dir);
    auto stops = TourStops::all();
    std::stable_sort(stops.begin(), stops.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    int failures = 0;
    for (const auto& stop : stops) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(stop.name)))
            continue;
        if (!stop.run(tour)) {
            std::fprintf(stderr, "kovira-screenshots: stop \"%s\" failed\n", stop.name);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
