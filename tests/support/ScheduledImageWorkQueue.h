#pragma once

#include "frame/ImageLoader.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"

#include <memory>
#include <set>

// The picture cache's file work run on the main thread from the scheduler: the same steps in
// the same order as on the worker thread, without a thread, so screen tests on virtual time
// see pictures arrive with runDue().
class ScheduledImageWorkQueue final : public ImageWorkQueue {
public:
    ScheduledImageWorkQueue()
        : m_scheduler(Platform::schedulerPtr()) {}
    ~ScheduledImageWorkQueue() override {
        if (const auto scheduler = m_scheduler.lock())
            for (const Scheduler::Id id : m_tasks)
                scheduler->cancel(id);
    }
    Q_DISABLE_COPY_MOVE(ScheduledImageWorkQueue)

    void post(Work work) override {
        const auto scheduler = m_scheduler.lock();
        if (!scheduler)
            return;
        auto id = std::make_shared<Scheduler::Id>();
        *id = scheduler->after(0, [this, id, work = std::move(work)] {
            m_tasks.erase(*id);
            if (const auto next = work())
                next();
        });
        m_tasks.insert(*id);
    }

private:
    std::weak_ptr<Scheduler> m_scheduler;
    std::set<Scheduler::Id> m_tasks;
};
