#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// Every timed step of the app (HUD hide delays, countdowns, repeating polls) runs through
// a Scheduler, so tests can replace real time with a virtual clock they advance.
class Scheduler {
public:
    using Task = std::function<void()>;
    using Id = quint64;

    virtual ~Scheduler() = default;

    // Runs task once, ms milliseconds from now, on the main thread.
    virtual Id after(int ms, Task task) = 0;
    // Runs task every ms milliseconds until cancelled.
    virtual Id every(int ms, Task task) = 0;
    // Cancelling an unknown or finished id does nothing.
    virtual void cancel(Id id) = 0;
    virtual bool isActive(Id id) const = 0;
};

// The real scheduler, on Qt timers of the thread it was created in.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    Q_DISABLE_COPY_MOVE(QtScheduler)

    Id after(int ms, Task task) override;
    Id every(int ms, Task task) override;
    void cancel(Id id) override;
    bool isActive(Id id) const override;

private:
    struct Timers;
    std::unique_ptr<Timers> m_timers;
    Id start(int ms, Task task, bool repeating);
    void forget(Id id);
};

// Owns one scheduled task of the current scheduler and cancels it when destroyed or
// restarted, so a task never outlives the object that scheduled it.
class ScheduledTask {
public:
    ScheduledTask() = default;
    ~ScheduledTask() { cancel(); }
    ScheduledTask(const ScheduledTask&) = delete;
    ScheduledTask& operator=(const ScheduledTask&) = delete;

    void startOnce(int ms, Scheduler::Task task);
    void startRepeating(int ms, Scheduler::Task task);
    void cancel();
    bool isActive() const;

private:
    std::weak_ptr<Scheduler> m_scheduler;
    Scheduler::Id m_id = 0;
};
