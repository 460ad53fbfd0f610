#pragma once

#include "platform/Scheduler.h"

#include <map>
#include <memory>

class ManualClock;

// Virtual time: nothing runs until advance() moves the clock past a task's due time.
// Tasks run in due order (ties in scheduling order); a ManualClock, when attached, moves
// in step.
class VirtualScheduler final : public Scheduler {
public:
    explicit VirtualScheduler(std::shared_ptr<ManualClock> clock = nullptr);

    Id after(int ms, Task task) override;
    Id every(int ms, Task task) override;
    void cancel(Id id) override;
    bool isActive(Id id) const override;

    // Runs every task due within the next ms milliseconds, including tasks those tasks
    // schedule, then leaves the clock at now + ms.
    void advance(qint64 ms);
    // Runs the tasks due now (delay 0).
    void runDue() { advance(0); }
    qint64 elapsed() const { return m_now; }
    int pendingCount() const { return int(m_tasks.size()); }

private:
    struct Entry {
        qint64 due = 0;
        int interval = 0; // 0: once
        Task task;
    };
    Id schedule(int ms, Task task, bool repeating);

    std::shared_ptr<ManualClock> m_clock;
    std::map<Id, Entry> m_tasks;
    qint64 m_now = 0;
    Id m_nextId = 1;
};
