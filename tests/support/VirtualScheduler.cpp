/*
 * Runs scheduled tasks against a virtual clock that moves only when advance is called. Tasks live
 * in a map keyed by id and run earliest-due first. An attached ManualClock is moved forward before
 * each task runs and again at the end, so it always matches the scheduler's time.
 */
#include "support/VirtualScheduler.h"

#include "support/ManualClock.h"

VirtualScheduler::VirtualScheduler(std::shared_ptr<ManualClock> clock)
    : m_clock(std::move(clock)) {}

Scheduler::Id VirtualScheduler::after(int ms, Task task) {
    return schedule(ms, std::move(task), false);
}

Scheduler::Id VirtualScheduler::every(int ms, Task task) {
    return schedule(ms, std::move(task), true);
}

Scheduler::Id VirtualScheduler::schedule(int ms, Task task, bool repeating) {
    const Id id = m_nextId++;
    // A negative delay counts as zero, so the task is due at the current virtual time.
    const int delay = qMax(0, ms);
    // A repeating task waits at least one millisecond between runs; with a zero interval it would
    // come due again at the same instant and advance would never finish.
    m_tasks.emplace(id, Entry{m_now + delay, repeating ? qMax(1, delay) : 0, std::move(task)});
    return id;
}

void VirtualScheduler::cancel(Id id) {
    m_tasks.erase(id);
}

bool VirtualScheduler::isActive(Id id) const {
    return m_tasks.count(id) != 0;
}

void VirtualScheduler::advance(qint64 ms) {
    const qint64 target = m_now + qMax<qint64>(0, ms);
    for (;;) {
        // The earliest due task; ids break ties in scheduling order.
        auto next = m_tasks.end();
        // The strict less-than keeps the first match in map order, which is the lowest id, on
        // equal due times.
        for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it)
            if (it->second.due <= target &&
                (next == m_tasks.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_tasks.end())
            break;
        const qint64 step = next->second.due - m_now;
        m_now = next->second.due;
        // The clock moves before the task runs, so the task reads its own due time as the current
        // time.
        if (m_clock)
            m_clock->advance(step);
        // The task is copied before its entry is rescheduled or erased, so it can cancel itself or
        // schedule others safely; the next pass rescans the map.
        const Task task = next->second.task;
        if (next->second.interval > 0)
            next->second.due += next->second.interval;
        else
            m_tasks.erase(next);
        task();
    }
    if (m_clock)
        m_clock->advance(target - m_now);
    // For example, with every(100) and after(300) at time zero, advance(250) runs the first task
    // at 100 and 200 and leaves the clock at 250, with the second task still pending.
    m_now = target;
}
