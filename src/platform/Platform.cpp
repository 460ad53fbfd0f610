/*
 * Holds the process-wide services the app reaches through Platform. A single static Seams holds
 * one slot each. Each accessor fills an empty slot with the real implementation on first use, so
 * tests install replacements by calling the setters beforehand. reset empties every slot and the
 * list of shutdown steps. shutdown runs the registered steps newest first and then resets.
 */
#include "platform/Platform.h"

#include "platform/Clock.h"
#include "platform/QtHttpTransport.h"
#include "platform/Reachability.h"
#include "platform/Scheduler.h"
#include "platform/ServiceConfig.h"
#include "platform/UserDefaults.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

// All slots live in one struct so that reset can replace them in a single assignment.
struct Seams {
    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<HttpTransport> transport;
    std::shared_ptr<Reachability> reachability;
    std::shared_ptr<UserDefaults> userDefaults;
    std::optional<ServiceConfig> serviceConfig;
    std::vector<std::function<void()>> shutdownSteps;
};

Seams& seams() {
    // Built on first use.
    static Seams instance;
    return instance;
}

template <typename T, typename Real> T& orDefault(std::shared_ptr<T>& slot) {
    // A setter given nullptr leaves the slot empty, so the next access builds the default again.
    if (!slot)
        slot = std::make_shared<Real>();
    return *slot;
}

} // namespace

Scheduler& Platform::scheduler() {
    return *schedulerPtr();
}

// The shared pointer lets a caller keep the scheduler alive after a later set or reset.
std::shared_ptr<Scheduler> Platform::schedulerPtr() {
    orDefault<Scheduler, QtScheduler>(seams().scheduler);
    return seams().scheduler;
}

// A reference returned here may be destroyed once setClock or reset replaces the slot, when no one
// else shares it.
Clock& Platform::clock() {
    return orDefault<Clock, SystemClock>(seams().clock);
}

HttpTransport& Platform::transport() {
    return orDefault<HttpTransport, QtHttpTransport>(seams().transport);
}

Reachability& Platform::reachability() {
    return orDefault<Reachability, DefaultRouteReachability>(seams().reachability);
}

UserDefaults& Platform::userDefaults() {
    auto& slot = seams().userDefaults;
    if (!slot)
        slot = std::make_shared<FileUserDefaults>(FileUserDefaults::defaultFilePath());
    return *slot;
}

const ServiceConfig& Platform::serviceConfig() {
    auto& config = seams().serviceConfig;
    // Computed once and cached until reset or setServiceConfig.
    if (!config)
        config = ServiceConfig::fromBuildAndEnvironment();
    return *config;
}

void Platform::setScheduler(std::shared_ptr<Scheduler> scheduler) {
    seams().scheduler = std::move(scheduler);
}

void Platform::setClock(std::shared_ptr<Clock> clock) {
    seams().clock = std::move(clock);
}

void Platform::setTransport(std::shared_ptr<HttpTransport> transport) {
    seams().transport = std::move(transport);
}

void Platform::setReachability(std::shared_ptr<Reachability> reachability) {
    seams().reachability = std::move(reachability);
}

void Platform::setUserDefaults(std::shared_ptr<UserDefaults> userDefaults) {
    seams().userDefaults = std::move(userDefaults);
}

void Platform::setServiceConfig(const ServiceConfig& config) {
    seams().serviceConfig = config;
}

void Platform::reset() {
    // Also drops shutdown steps not yet run.
    seams() = Seams{};
}

void Platform::atShutdown(std::function<void()> step) {
    seams().shutdownSteps.push_back(std::move(step));
}

void Platform::shutdown() {
    // A step may register another; take them out first.
    auto steps = std::exchange(seams().shutdownSteps, {});
    // Newest first. A step registered while these run is not run and is cleared by the reset
    // below.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        (*it)();
    reset();
}
