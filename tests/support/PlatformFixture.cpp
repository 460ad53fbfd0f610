#include "support/PlatformFixture.h"

#include "platform/Reachability.h"

void PlatformFixture::SetUp() {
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
}

void PlatformFixture::TearDown() {
    Platform::reset();
}
