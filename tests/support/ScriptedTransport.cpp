/*
 * A fake HTTP transport. post() decodes each SOAP request body into a method name and parameters
 * for assertions, takes the next scripted answer and delivers it from the scheduler with zero
 * delay. Each request has a Pending shared between the returned call and its scheduled delivery,
 * and ended lets at most one answer through. Answers are consumed one per post, in order. An empty
 * script or stayQuiet leaves the request unanswered unless it is cancelled.
 */
#include "support/ScriptedTransport.h"

#include "platform/Platform.h"
#include "platform/Scheduler.h"

#include <QXmlStreamReader>

// m_pending keeps every Pending, so its index matches the order of posts.
struct ScriptedTransport::Pending {
    Finished finished;
    Failed failed;
    bool ended = false;
    Scheduler::Id delivery = 0;
};

class ScriptedCall final : public HttpCall {
public:
    ScriptedCall(ScriptedTransport* transport, std::shared_ptr<ScriptedTransport::Pending> pending)
        : m_transport(transport)
        , m_pending(std::move(pending)) {}
    // After a cancel(), delivery holds the id of the scheduled cancellation report, so cancelling
    // it here drops that report too.
    ~ScriptedCall() override {
        // An abandoned call never reports, not even a cancellation still on its way.
        m_pending->ended = true;
        Platform::scheduler().cancel(m_pending->delivery);
    }
    // Counts a cancellation only once, and not after the answer was delivered. The scheduled
    // answer is replaced by a cancelledDescription failure on the next runDue().
    void cancel() override {
        if (m_pending->ended)
            return;
        ++m_transport->m_cancelled;
        Platform::scheduler().cancel(m_pending->delivery);
        m_pending->ended = true;
        // Like a real cancel, the failure is reported from the event loop.
        auto pending = m_pending;
        // This lambda does not check ended, which is already true; only the destructor's scheduler
        // cancel stops it.
        pending->delivery = Platform::scheduler().after(0, [pending] {
            if (pending->failed)
                pending->failed(HttpTransport::cancelledDescription);
        });
    }
    bool isFinished() const override { return m_pending->ended; }

private:
    ScriptedTransport* m_transport;
    std::shared_ptr<ScriptedTransport::Pending> m_pending;
};

QByteArray ScriptedTransport::resultEnvelope(const QString& methodName, const QByteArray& json) {
    // Escaping turns quotes, ampersands and angle brackets into entities, which an XML reader
    // turns back: {"a":1} becomes {&quot;a&quot;:1}.
    QString escaped = QString::fromUtf8(json).toHtmlEscaped();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                          "<%1Response><%1Result>%2</%1Result></%1Response></soap:Body>"
                          "</soap:Envelope>")
        .arg(methodName, escaped)
        .toUtf8();
}

QByteArray ScriptedTransport::faultEnvelope(const QString& faultText) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                          "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>%1"
                          "</faultstring></soap:Fault></soap:Body></soap:Envelope>")
        .arg(faultText.toHtmlEscaped())
        .toUtf8();
}

void ScriptedTransport::replyWith(const QByteArray& body, int status) {
    m_script.push_back({Answer::Kind::Reply, status, body, {}});
}

void ScriptedTransport::replyJson(const QString& methodName, const QByteArray& json) {
    replyWith(resultEnvelope(methodName, json));
}

void ScriptedTransport::replyFault(const QString& faultText) {
    // A SOAP fault is sent with status 500.
    replyWith(faultEnvelope(faultText), 500);
}

void ScriptedTransport::failWith(const QString& description) {
    m_script.push_back({Answer::Kind::Failure, 0, {}, description});
}

void ScriptedTransport::stayQuiet() {
    // A default Answer, the same as post() uses when the script is empty.
    m_script.push_back({});
}

QStringList ScriptedTransport::sentMethods() const {
    QStringList methods;
    for (const Sent& sent : m_sent)
        methods << sent.methodName;
    return methods;
}

namespace {

// The first element other than soap:Envelope and soap:Body names the method, and its direct
// children become parameters under their local names. For example,
// <Login><user>a</user><pwd>b</pwd></Login> gives "Login" with user "a" and pwd "b". Text is
// gathered from all character events since the parameter started, so text of nested elements joins
// its parameter's value.
void readCall(const QByteArray& body, QString& methodName, QVariantMap& params) {
    QXmlStreamReader reader(body);
    int depth = 0;
    int methodDepth = -1;
    QString currentParam;
    QString text;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (methodDepth < 0 && reader.qualifiedName() != QLatin1String("soap:Envelope") &&
                reader.qualifiedName() != QLatin1String("soap:Body")) {
                methodDepth = depth;
                methodName = reader.name().toString();
            } else if (methodDepth >= 0 && depth == methodDepth + 1) {
                currentParam = reader.name().toString();
                text.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (methodDepth >= 0 && depth == methodDepth + 1)
                params.insert(currentParam, text);
            --depth;
            break;
        default:
            break;
        }
    }
}

} // namespace

std::unique_ptr<HttpCall> ScriptedTransport::post(const HttpRequest& request, Finished finished,
                                                  Failed failed) {
    // Every request is recorded, answered or not.
    Sent sent{request, {}, {}};
    readCall(request.body, sent.methodName, sent.params);
    m_sent.push_back(sent);

    auto pending = std::make_shared<Pending>(Pending{std::move(finished), std::move(failed)});
    m_pending.push_back(pending);
    Answer answer;
    if (!m_script.empty()) {
        answer = m_script.front();
        m_script.pop_front();
    }
    if (answer.kind != Answer::Kind::Silence)
        answerLater(int(m_pending.size()) - 1, answer);
    return std::make_unique<ScriptedCall>(this, pending);
}

void ScriptedTransport::answerLater(int index, const Answer& answer) {
    auto pending = m_pending.at(size_t(index));
    // A request already cancelled or destroyed gets no answer.
    if (pending->ended)
        return;
    pending->delivery = Platform::scheduler().after(0, [pending, answer] {
        // Checked again at delivery, because a cancel or the call's destruction may come between
        // scheduling and runDue().
        if (pending->ended)
            return;
        pending->ended = true;
        if (answer.kind == Answer::Kind::Reply) {
            if (pending->finished)
                pending->finished(answer.status, answer.body);
        } else if (answer.kind == Answer::Kind::Failure) {
            if (pending->failed)
                pending->failed(answer.failure);
        }
    });
}
