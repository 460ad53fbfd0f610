/*
 * Starts the shop client. It installs the terminal log filter, creates the QApplication with its
 * names and version, and parses --service and --open. It then publishes the service configuration,
 * sets up quitting on signals, registers the screens, launches the delegate's window and enters
 * the event loop. A bad --service or --open value prints to standard error and returns 2 before
 * the event loop runs.
 */
#include "QuitSignals.h"
#include "StartupProbe.h"
#include "frame/AppDelegate.h"
#include "frame/BaseViewController.h"
#include "frame/ScreenRoutes.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/ServiceConfig.h"
#include "screens/Screens.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char** argv) {
    Log::installTerminalFilter();
    // A web page may open later (its library loads then): the web engine needs the shared
    // OpenGL contexts set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KoviraMomShop"));
    QApplication::setOrganizationName(QStringLiteral("KoviraMom"));
    QApplication::setApplicationDisplayName(QStringLiteral("禾悦妈妈"));
    QApplication::setApplicationVersion(QStringLiteral(KOVIRA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("KoviraMom Shop, the shop-side client of the "
                                                    "KoviraMom loyalty programme."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption service(
        QStringLiteral("service"),
        QStringLiteral("Base address of the loyalty service, e.g. http://127.0.0.1:8088 "
                       "(default: KOVIRA_SERVICE_URL, else the build's address)."),
        QStringLiteral("url"));
    parser.addOption(service);
    const QCommandLineOption open(
        QStringLiteral("open"),
        QStringLiteral("Opens a screen over the main screen at start: \"scanner\" (the points "
                       "scan)."),
        QStringLiteral("screen"));
    parser.addOption(open);
    // QCommandLineParser::process handles --help and --version itself and exits on unknown
    // options.
    parser.process(app);

    ServiceConfig config = ServiceConfig::fromBuildAndEnvironment();
    // The command-line address replaces the build or environment one only when applyServiceUrl
    // accepts it; a rejected value stops start-up.
    if (parser.isSet(service) && !config.applyServiceUrl(parser.value(service))) {
        std::fprintf(stderr, "kovira-shop: --service needs an http address with a host, "
                             "such as http://127.0.0.1:8088\n");
        return 2;
    }
    Platform::setServiceConfig(config);

    quitOnSignals();
    registerScreens();
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    probeFirstPaint(reinterpret_cast<QWidget*>(delegate.window()));
    if (parser.isSet(open)) {
        // Any other value, including an empty one, returns 2. The window has already been launched
        // by then, but the event loop is never entered.
        if (parser.value(open) != QLatin1String("scanner")) {
            std::fprintf(stderr, "kovira-shop: --open knows only \"scanner\"\n");
            return 2;
        }
        delegate.mainViewController()->openScreen(Route::Scanner{}, false);
    }
    return QApplication::exec();
}
