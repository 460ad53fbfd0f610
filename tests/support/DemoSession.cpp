/*
 * Starts the substitute service inside the process and points the app's global seams at it, and
 * also provides helpers that call the service and wait on the event loop. start registers the
 * screens, checks the temporary folder, starts the service on a free loopback port with its
 * database there and seeds the demo data. It then installs the service configuration, the HTTP
 * transport, the user defaults, the store directory and the image loader, and the destructor
 * clears these again. callServiceAndWait and waitUntil pump the event loop in short slices, so
 * replies from the in-process service get handled.
 */
#include "support/DemoSession.h"

#include "PasswordHasher.h"
#include "frame/ImageLoader.h"
#include "frame/QtImageFetcher.h"
#include "frame/ScreenRegistry.h"
#include "platform/Platform.h"
#include "platform/QtHttpTransport.h"
#include "platform/ServiceConfig.h"
#include "platform/UserDefaults.h"
#include "screens/Screens.h"
#include "service/SoapRequest.h"
#include "state/store/CoreDataManager.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

DemoSession::DemoSession() = default;

DemoSession::~DemoSession() {
    // Clears every global that start set, so that the next test begins from defaults; the service
    // itself goes last.
    ScreenRegistry::clear();
    CoreDataManager::setDefaultDocumentsDirectory(QString());
    ImageLoader::setShared(nullptr);
    Platform::reset();
    m_service.reset();
}

bool DemoSession::start(QString* error) {
    registerScreens();
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    ServiceOptions options;
    options.dbPath = m_dir.filePath(QStringLiteral("service.sqlite"));
    options.passwordIterations = PasswordHasher::minimumIterations;
    m_service = std::make_unique<KoviraService>(options);
    // Port 0 lets the system pick a free port, and baseUrl reports it afterwards.
    if (!m_service->start(QHostAddress::LocalHost, 0, error))
        return false;
    // Seeds the service's own database with its hasher and clock; when loading fails, the report's
    // reason becomes the error.
    m_report = DemoData::seed(m_service->database(), m_service->hasher(), m_service->clock(),
                              QString(), m_service->baseUrl().toString());
    if (!m_report.loaded) {
        *error = m_report.reason;
        return false;
    }

    ServiceConfig config = ServiceConfig::fromBuild();
    // The service serves the web gateway page too: the gateway moves with it.
    config.applyServiceUrl(m_service->baseUrl().toString());
    Platform::setServiceConfig(config);
    Platform::setTransport(std::make_shared<QtHttpTransport>());
    Platform::setUserDefaults(
        std::make_shared<FileUserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini"))));
    // Managers built without a directory will use this folder under the temporary directory.
    CoreDataManager::setDefaultDocumentsDirectory(m_dir.filePath(QStringLiteral("store")));
    ImageLoader::setShared(std::make_shared<ImageLoader>(std::make_shared<QtImageFetcher>(),
                                                         m_dir.filePath(QStringLiteral("images"))));
    return true;
}

DemoData::Login DemoSession::login(const QString& rolePrefix) const {
    // Returns the first login in report order whose role starts with the prefix, or an empty Login
    // when none does.
    for (const DemoData::Login& login : m_report.logins)
        if (login.role.startsWith(rolePrefix))
            return login;
    return {};
}

QVariantMap callServiceAndWait(const QString& method, QVariantMap params, int timeoutMs) {
    SoapRequest request;
    QVariantMap reply;
    bool ended = false;
    // The success callback keeps the decoded map; both failure callbacks only mark the call as
    // ended, so the reply stays empty. It also stays empty when the wait times out.
    request.postRequestWithSoapNamespace(
        method, &params,
        [&](const QVariant& decoded) {
            reply = decoded.toMap();
            ended = true;
        },
        [&](const QString&) { ended = true; }, [&](const QString&) { ended = true; });
    waitUntil([&] { return ended; }, timeoutMs);
    return reply;
}

// Checks the condition before each slice, so it returns true at once if the condition already
// holds, even with a zero timeout.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        // The time limit is checked only between 10 ms slices, so with timeoutMs 20000 the wait
        // can run to about 20010 ms plus the time spent in the condition.
        if (elapsed.elapsed() > timeoutMs)
            return false;
        // Each slice is a fresh local event loop that a single-shot timer quits, which lets posted
        // events and network replies run in between checks.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
