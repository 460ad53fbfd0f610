#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Many HTTP/1.1 clients at once, each on its own TCP connection to a loopback port, driven
// from one thread of its own with poll(): what a load or race test needs and what the app's
// transport (a handful of connections per host) cannot give. Requests are complete byte
// strings built before the run starts, so building them costs the measured run nothing.
class HttpLoad final {
public:
    struct Request {
        quint16 port = 0;
        QByteArray bytes;
    };
    struct Result {
        std::size_t request = 0; // index into the plan's requests
        int status = 0;          // 0: no answer (see error)
        QByteArray body;
        qint64 latencyNs = 0; // from the first byte sent (or the connect) to the last received
        QString error;
    };
    struct Plan {
        std::vector<Request> requests;
        // Connections open at once; connection i sends requests i, i + connections, ...
        // one after another.
        int connections = 1;
        // Reuse each connection for its next request; otherwise one connection per request
        // (as the app does).
        bool keepAlive = true;
        // With a duration: the requests are sent round and round until it has passed (or, with
        // repeat off, until each was sent once).
        int durationMs = 0;
        bool repeat = true;
        // A request not answered within this long counts as failed.
        int timeoutMs = 30000;
    };

    // A POST as the app sends it, with the headers the service needs.
    static QByteArray post(const QByteArray& path, const QByteArray& body, bool keepAlive);
    static QByteArray get(const QByteArray& path, bool keepAlive);

    HttpLoad() = default;
    ~HttpLoad();
    HttpLoad(const HttpLoad&) = delete;
    HttpLoad& operator=(const HttpLoad&) = delete;

    // Starts the run on its own thread.
    void start(Plan plan);
    bool isFinished() const { return m_finished.load(); }
    // Answers (or failures) so far; safe to read while the run goes on.
    int completed() const { return m_completed.load(); }
    // Blocks until the run is over.
    void wait();
    // Ends a run with a duration early (the answers in flight are awaited).
    void stop() { m_stop.store(true); }

    // In the order the answers arrived.
    const std::vector<Result>& results() const { return m_results; }
    double elapsedSeconds() const { return m_elapsedNs / 1e9; }

private:
    void run();

    Plan m_plan;
    std::vector<Result> m_results;
    qint64 m_elapsedNs = 0;
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_completed{0};
    std::atomic<bool> m_stop{false};
};
