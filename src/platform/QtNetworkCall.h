#pragma once

#include "platform/HttpTransport.h"

#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

// One QNetworkReply as an HttpCall: finished with any HTTP reply, failed on network errors
// (refused, closed early, silent past the transfer time-out, past deadlineMs overall, a body
// over maxBodyBytes, cancelled). Zero limits are not applied.
class QtNetworkCall final : public HttpCall {
public:
    QtNetworkCall(QNetworkReply* reply, HttpTransport::Finished finished,
                  HttpTransport::Failed failed, qint64 maxBodyBytes = 0, int deadlineMs = 0);
    ~QtNetworkCall() override;
    Q_DISABLE_COPY_MOVE(QtNetworkCall)

    void cancel() override;
    bool isFinished() const override { return m_ended; }

    // Services on this machine are reached directly, whatever proxy the system names.
    static void useDirectLoopback(QNetworkAccessManager& manager);

private:
    void onReplyFinished();

    QPointer<QNetworkReply> m_reply;
    HttpTransport::Finished m_finished;
    HttpTransport::Failed m_failed;
    bool m_ended = false;
    bool m_cancelled = false;
    bool m_tooLarge = false;
    bool m_pastDeadline = false;
};
