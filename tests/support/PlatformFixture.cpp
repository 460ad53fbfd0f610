/*
 * Installs fresh fakes in the platform registry for each test and points the store at the test's
 * temporary directory. TearDown resets both.
 */
#include "support/PlatformFixture.h"

#include "platform/Reachability.h"
#include "state/store/CoreDataManager.h"

void PlatformFixture::SetUp() {
    // On failure ASSERT_TRUE returns from SetUp, so no seam is installed when the temporary
    // directory could not be made.
    ASSERT_TRUE(m_dir.isValid());
    clock = std::make_shared<ManualClock>();
    scheduler = std::make_shared<VirtualScheduler>(clock);
    transport = std::make_shared<ScriptedTransport>();
    reachability = std::make_shared<SettableReachability>();
    defaults = std::make_shared<FileUserDefaults>(m_dir.filePath(QStringLiteral("defaults.plist")));
    Platform::setClock(clock);
    Platform::setScheduler(scheduler);
    Platform::setTransport(transport);
    Platform::setReachability(reachability);
    Platform::setUserDefaults(defaults);
    Platform::setServiceConfig(ServiceConfig::fromBuild());
    // The local store of each test is its own.
    CoreDataManager::setDefaultDocumentsDirectory(m_dir.filePath(QStringLiteral("store")));
}

void PlatformFixture::TearDown() {
    CoreDataManager::setDefaultDocumentsDirectory(QString());
    Platform::reset();
}
