#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

struct HttpRequest {
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Longest silence allowed before the call fails with a time-out.
    int timeoutMs = 30000;
    // Longest the whole exchange may take, however steadily the reply trickles in; 0: none.
    int deadlineMs = 0;
    // Largest reply body accepted; a longer one fails the call. 0: no limit.
    qint64 maxReplyBytes = 0;
};

// One HTTP exchange in flight. It ends exactly once: finished with any HTTP reply, or
// failed when no reply came (connection error, time-out, cancel). Destroying an unfinished
// call abandons it without reporting anything.
class HttpCall {
public:
    virtual ~HttpCall() = default;
    // Ends an unfinished call as failed with the cancellation description; does nothing
    // once the call has ended.
    virtual void cancel() = 0;
    virtual bool isFinished() const = 0;
};

class HttpTransport {
public:
    using Finished = std::function<void(int status, const QByteArray& body)>;
    using Failed = std::function<void(const QString& description)>;

    static inline const QString cancelledDescription = QStringLiteral("The request was cancelled");
    static inline const QString timedOutDescription = QStringLiteral("The request timed out");
    static inline const QString tooLargeDescription = QStringLiteral("The reply is too large");

    virtual ~HttpTransport() = default;

    // Starts a POST and returns at once; the outcome arrives later from the event loop on
    // the calling thread, never from inside post().
    virtual std::unique_ptr<HttpCall> post(const HttpRequest& request, Finished finished,
                                           Failed failed) = 0;
};
