#pragma once

#include "platform/HttpTransport.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <deque>
#include <memory>
#include <vector>

// A transport that records every request and answers from the event loop with what the
// test scripted: a reply body (a result element wrapping JSON, a fault, anything), a failure,
// or silence. Unscripted calls stay silent until the test answers them by hand.
class ScriptedTransport final : public HttpTransport {
public:
    struct Answer {
        enum class Kind { Reply, Failure, Silence } kind = Kind::Silence;
        int status = 200;
        QByteArray body;
        QString failure;
    };

    // The SOAP reply of methodName carrying json in its result element.
    static QByteArray resultEnvelope(const QString& methodName, const QByteArray& json);
    static QByteArray faultEnvelope(const QString& faultText);

    // Queues the answers of the next calls, in order.
    void replyWith(const QByteArray& body, int status = 200);
    void replyJson(const QString& methodName, const QByteArray& json);
    void replyFault(const QString& faultText);
    void failWith(const QString& description);
    void stayQuiet();

    struct Sent {
        HttpRequest request;
        QString methodName; // the first element inside soap:Body
        QVariantMap params; // its child elements as texts
    };
    const std::vector<Sent>& sent() const { return m_sent; }
    int sentCount() const { return int(m_sent.size()); }
    const Sent& lastSent() const { return m_sent.back(); }
    QStringList sentMethods() const;

    // Answers a call that was left silent (index into sent()).
    void answerLater(int index, const Answer& answer);
    int cancelledCount() const { return m_cancelled; }

    std::unique_ptr<HttpCall> post(const HttpRequest& request, Finished finished,
                                   Failed failed) override;

private:
    struct Pending;
    std::deque<Answer> m_script;
    std::vector<Sent> m_sent;
    std::vector<std::shared_ptr<Pending>> m_pending;
    int m_cancelled = 0;
    friend class ScriptedCall;
};
