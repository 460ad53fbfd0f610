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
// pages over it). A job runs on whichever worker is free first. Slow jobs (a password hash)
// run on at most slowLimit workers at a time, so the others stay free for the quick ones:
// a burst of logins does not hold up the calls behind it.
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
        m_slowLimit = std::max(1, threads / 2);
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

    enum class Lane { Quick, Slow };

    // Queues a job; false when its lane's queue is full (the caller answers "busy").
    bool submit(Job job, Lane lane = Lane::Quick) {
        {
            std::lock_guard lock(m_mutex);
            // Each lane has its own room: waiting logins do not crowd out quick calls.
            std::deque<Job>& queue = lane == Lane::Slow ? m_slowQueue : m_queue;
            if (m_stopping || int(queue.size()) >= m_maximumQueued)
                return false;
            queue.push_back(std::move(job));
        }
        // Any worker takes a quick job; a slow one only a worker under the slow limit, so all
        // of them look.
        if (lane == Lane::Quick)
            m_changed.notify_one();
        else
            m_changed.notify_all();
        return true;
    }

    // Lets the running jobs finish, drops the queued ones and joins the threads.
    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_queue.clear();
            m_slowQueue.clear();
        }
        m_changed.notify_all();
        for (auto& thread : m_threads)
            thread->wait();
        m_threads.clear();
    }

    int threadCount() const { return int(m_threads.size()); }
    int queued() const {
        std::lock_guard lock(m_mutex);
        return queuedLocked();
    }

private:
    int queuedLocked() const { return int(m_queue.size() + m_slowQueue.size()); }
    bool slowAllowed() const { return !m_slowQueue.empty() && m_slowRunning < m_slowLimit; }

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
            bool slow = false;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock,
                               [&] { return m_stopping || !m_queue.empty() || slowAllowed(); });
                if (m_stopping)
                    break;
                // Quick jobs first: they are what the slow ones would otherwise hold up.
                slow = m_queue.empty();
                std::deque<Job>& from = slow ? m_slowQueue : m_queue;
                job = std::move(from.front());
                from.pop_front();
                if (slow)
                    ++m_slowRunning;
            }
            job(*state);
            if (slow) {
                {
                    std::lock_guard lock(m_mutex);
                    --m_slowRunning;
                }
                m_changed.notify_all();
            }
        }
        // The state (a database connection) is closed on the thread that opened it.
        state.reset();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    std::deque<Job> m_slowQueue;
    int m_slowLimit = 1;
    int m_slowRunning = 0;
    std::vector<std::unique_ptr<QThread>> m_threads;
    Factory m_factory;
    int m_maximumQueued = 0;
    int m_ready = 0;
    bool m_stopping = false;
    QString m_failure;
};
