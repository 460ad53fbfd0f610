#pragma once

#include <functional>
#include <memory>

class Clock;
class HttpTransport;
class Reachability;
class Scheduler;
class UserDefaults;
struct ServiceConfig;

// The seams between the app and the machine it runs on. Each has a real default, created
// on first use; tests install their own and reset() restores the defaults.
class Platform {
public:
    static Scheduler& scheduler();
    static std::shared_ptr<Scheduler> schedulerPtr();
    static Clock& clock();
    static HttpTransport& transport();
    static Reachability& reachability();
    static UserDefaults& userDefaults();
    static const ServiceConfig& serviceConfig();

    static void setScheduler(std::shared_ptr<Scheduler> scheduler);
    static void setClock(std::shared_ptr<Clock> clock);
    static void setTransport(std::shared_ptr<HttpTransport> transport);
    static void setReachability(std::shared_ptr<Reachability> reachability);
    static void setUserDefaults(std::shared_ptr<UserDefaults> userDefaults);
    static void setServiceConfig(const ServiceConfig& config);

    // Drops every installed seam; the next use creates the real default again.
    static void reset();

    // Process-wide objects (the camera, the picture cache) register how to take themselves
    // down; shutdown() runs those steps, newest first, then drops the seams. The app calls it
    // while the application object still exists, so nothing that holds a network manager,
    // a thread or the camera outlives it.
    static void atShutdown(std::function<void()> step);
    static void shutdown();
};
