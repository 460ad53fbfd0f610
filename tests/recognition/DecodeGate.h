#pragma once

#include "platform/camera/CodeReader.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// Holds a reader's background work inside its decoder while the test keeps the gate shut, so a
// case knows exactly what the worker is doing while it calls the reader. The decoder it makes
// shares the gate's state and may outlive the gate.
class DecodeGate {
public:
    DecodeGate()
        : m_state(std::make_shared<State>()) {}
    ~DecodeGate() { open(); }
    DecodeGate(const DecodeGate&) = delete;
    DecodeGate& operator=(const DecodeGate&) = delete;

    // Waits at the gate, then decodes for real. A gate left shut for long opens by itself
    // and says so (timedOut()), so a reader that wrongly waits for its worker fails the case
    // instead of hanging it.
    CodeReader::Decoder decoder() const {
        return [state = m_state](const CameraFrame& frame, ScanSymbology symbology,
                                 CodeRecognizer::Effort effort) {
            {
                std::unique_lock lock(state->mutex);
                ++state->entered;
                state->threads.push_back(QThread::currentThread());
                state->changed.notify_all();
                if (!state->changed.wait_for(lock, std::chrono::seconds(20),
                                             [&state] { return state->open; }))
                    state->timedOut = true;
            }
            auto code = CodeReader::decode(frame, symbology, effort);
            const std::lock_guard lock(state->mutex);
            ++state->finished;
            state->changed.notify_all();
            return code;
        };
    }

    // Decodes started from now on wait until open() (decodes already past the gate go on).
    void close() {
        const std::lock_guard lock(m_state->mutex);
        m_state->open = false;
    }
    void open() {
        const std::lock_guard lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }

    // Blocks until count decodes have reached the gate (false after a generous bound).
    bool waitUntilEntered(int count) {
        return waitUntil([&] { return m_state->entered >= count; });
    }
    // Blocks until count decodes have passed the gate and finished.
    bool waitUntilFinished(int count) {
        return waitUntil([&] { return m_state->finished >= count; });
    }

    int entered() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->entered;
    }
    bool timedOut() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->timedOut;
    }
    std::vector<QThread*> threads() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->threads;
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        bool open = true;
        bool timedOut = false;
        int entered = 0;
        int finished = 0;
        std::vector<QThread*> threads;
    };

    template <typename Condition> bool waitUntil(Condition condition) {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, std::chrono::seconds(30), condition);
    }

    std::shared_ptr<State> m_state;
};
