/*
 * Runs timed tasks on QTimers kept in a map from id to timer, and ScheduledTask ties one such task
 * to its owner's lifetime. Ids count up from 1, so 0 never names a timer, and ScheduledTask uses 0
 * for nothing scheduled. A one-shot timer leaves the map just before its task runs. A repeating
 * one stays until cancelled, so isActive reports only pending work.
 */
#include "platform/Scheduler.h"

#include "platform/Platform.h"

#include <QTimer>

#include <map>

struct QtScheduler::Timers {
    std::map<Id, std::unique_ptr<QTimer>> byId;
    Id nextId = 1;
};

QtScheduler::QtScheduler()
    : m_timers(std::make_unique<Timers>()) {}

QtScheduler::~QtScheduler() = default;

Scheduler::Id QtScheduler::after(int ms, Task task) {
    return start(ms, std::move(task), false);
}

Scheduler::Id QtScheduler::every(int ms, Task task) {
    return start(ms, std::move(task), true);
}

Scheduler::Id QtScheduler::start(int ms, Task task, bool repeating) {
    const Id id = m_timers->nextId++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(!repeating);
    // Precise timers keep millisecond accuracy instead of letting Qt coarsen the interval.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(),
                     [this, id, repeating, task = std::move(task)] {
                         // The task may cancel or reschedule; keep a copy alive while it runs.
                         const Task run = task;
                         // Forgetting first means isActive is already false inside the task.
                         if (!repeating)
                             forget(id);
                         run();
                     });
    // A negative delay is clamped to 0, which fires on a later pass of the event loop.
    timer->start(qMax(0, ms));
    m_timers->byId.emplace(id, std::move(timer));
    return id;
}

void QtScheduler::cancel(Id id) {
    const auto it = m_timers->byId.find(id);
    if (it != m_timers->byId.end())
        it->second->stop();
    forget(id);
}

void QtScheduler::forget(Id id) {
    const auto it = m_timers->byId.find(id);
    if (it == m_timers->byId.end())
        return;
    // The timer may be the one whose timeout is being emitted right now.
    it->second.release()->deleteLater();
    m_timers->byId.erase(it);
}

bool QtScheduler::isActive(Id id) const {
    return m_timers->byId.count(id) != 0;
}

void ScheduledTask::startOnce(int ms, Scheduler::Task task) {
    cancel();
    // The scheduler is looked up on each start, so one installed later, such as a test's, is used.
    // Holding it weakly turns cancel into a no-op once that scheduler is destroyed.
    auto scheduler = Platform::schedulerPtr();
    m_scheduler = scheduler;
    m_id = scheduler->after(ms, std::move(task));
}

void ScheduledTask::startRepeating(int ms, Scheduler::Task task) {
    cancel();
    auto scheduler = Platform::schedulerPtr();
    m_scheduler = scheduler;
    m_id = scheduler->every(ms, std::move(task));
}

void ScheduledTask::cancel() {
    if (auto scheduler = m_scheduler.lock(); scheduler && m_id != 0)
        scheduler->cancel(m_id);
    // Cleared even when the scheduler is gone, so isActive gives false afterwards.
    m_id = 0;
    m_scheduler.reset();
}

bool ScheduledTask::isActive() const {
    const auto scheduler = m_scheduler.lock();
    return scheduler && m_id != 0 && scheduler->isActive(m_id);
}
