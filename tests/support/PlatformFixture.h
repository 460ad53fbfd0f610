#pragma once

#include "platform/Platform.h"
#include "platform/Reachability.h"
#include "platform/ServiceConfig.h"
#include "platform/UserDefaults.h"
#include "support/ManualClock.h"
#include "support/ScriptedTransport.h"
#include "support/VirtualScheduler.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class SettableReachability final : public Reachability {
public:
    bool isNetworkReachable() const override { return reachable; }
    bool reachable = true;
};

// Installs test seams for each test: virtual time on a manual clock, a scripted transport,
// user defaults and the local store in a temporary directory, reachability the test sets. Restores
// the real defaults afterwards.
class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString tempPath(const QString& name) const { return m_dir.filePath(name); }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<VirtualScheduler> scheduler;
    std::shared_ptr<ScriptedTransport> transport;
    std::shared_ptr<SettableReachability> reachability;
    std::shared_ptr<FileUserDefaults> defaults;

private:
    QTemporaryDir m_dir;
};
