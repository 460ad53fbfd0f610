#pragma once

#include <QString>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Threads that take jobs from one queue, each with a State of its own that lives and dies
// on its thread (the service's workers: a database connection each, with the endpoint and
// pages over it). A job runs on whichever worker is free first.
template <typename State> class WorkerPool final {
public:
    using Job = std::function<void(State& state)>;
    // Runs first on each worker's thread; nullptr with a reason when the worker cannot work.
    using Factory = std::function<std::unique_ptr<State>(int index, QString* error)>;

    WorkerPool() = default;
    ~WorkerPool() { stop(); }
    Q_DISABLE_COPY_MOVE(WorkerPool)

    // Starts the threads and waits until every one has built its state; false with the first
    // reason when one could not (the pool is stopped again then).
    bool start(int threads, int maximumQueued, Factory factory, QString* error) {
        m_maximumQueued = maximumQueued;
        m_factory = std::move(factory);
        m_stopping = false;
        m_ready = 0;
        m_failure.clear();
        for (int i = 0; i < threads; ++i) {
            m_threads.push_back(std::unique_ptr<QThread>(QThread::create([this, i] { run(i); })));
            m_threads.back()->setObjectName(QStringLiteral("kovira-worker-%1").arg(i));
            m_threads.back()->start();
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ready == int(m_threads.size()); });
        if (m_failure.isEmpty())
            return true;
        if (error)
            *error = m_failure;
        lock.unlock();
        stop();
        return false;
    }

    // Queues a job; false when the queue is full (the caller answers "busy").
    bool submit(Job job) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping || int(m_queue.size()) >= m_maximumQueued)
                return false;
            m_queue.push_back(std::move(job));
        }
        m_changed.notify_one();
        return true;
    }

    // Lets the running jobs finish, drops the queued ones and joins the threads.
    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_queue.clear();
        }
        m_changed.notify_all();
        for (auto& thread : m_threads)
            thread->wait();
        m_threads.clear();
    }

    int threadCount() const { return int(m_threads.size()); }
    int queued() const {
        std::lock_guard lock(m_mutex);
        return int(m_queue.size());
    }

private:
    void run(int index) {
        QString error;
        std::unique_ptr<State> state = m_factory(index, &error);
        {
            std::lock_guard lock(m_mutex);
            if (!state && m_failure.isEmpty())
                m_failure = error.isEmpty() ? QStringLiteral("a worker could not start") : error;
            ++m_ready;
        }
        m_changed.notify_all();
        if (!state)
            return;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
                if (m_stopping)
                    break;
                job = std::move(m_queue.front());
                m_queue.pop_front();
            }
            job(*state);
        }
        // The state (a database connection) is closed on the thread that opened it.
        state.reset();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    std::vector<std::unique_ptr<QThread>> m_threads;
    Factory m_factory;
    int m_maximumQueued = 0;
    int m_ready = 0;
    bool m_stopping = false;
    QString m_failure;
};
