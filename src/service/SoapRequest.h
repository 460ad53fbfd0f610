#pragma once

#include "platform/Scheduler.h"
#include "service/XMLParser.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HttpCall;

// Calls one method of the loyalty service: adds "version" and the day's request key to the
// parameters, posts the SOAP envelope and hands the outcome to one of three handlers. A reply
// that holds neither the result element nor a SOAP fault goes to the error handler.
// One call at a time: each call replaces the stored method name and handlers, and an
// earlier call still in flight is answered with the newer call's state.
class SoapRequest {
public:
    using SuccessBlock = std::function<void(const QVariant& reply)>;
    using TextBlock = std::function<void(const QString& text)>;

    SoapRequest();
    ~SoapRequest();
    Q_DISABLE_COPY_MOVE(SoapRequest)

    // params may be null: then neither "version" nor "key" is added and no parameter
    // elements are written. The caller's dictionary gains "version" and "key".
    void postRequestWithSoapNamespace(const QString& methodName, QVariantMap* params,
                                      SuccessBlock successBlock, TextBlock failureBlock,
                                      TextBlock errorBlock);
    // Cancels the latest call if it is still in flight; its failure handler runs once.
    void cancelRequest();

    QString xmlNamespace() const { return m_xmlNamespace; }

    // MD5 of the key prefix and the local date ("yyyyMMdd").
    static QString requestKey(const QString& keyPrefix, const QDate& localDate);
    // The SOAP body; nullopt when a parameter name is not a valid XML element name.
    static std::optional<QString> envelope(const QString& methodName, const QVariantMap* params,
                                           const QString& namespaceUrl);
    // Reply text to decoded JSON: line feeds and carriage returns removed, other newline
    // runs joined with "|", then decoded; a null QVariant when it is not a JSON array or
    // object.
    static QVariant decodeReplyText(const QString& text);
    static QString ReplacingNewLineAndWhitespaceCharactersFromJson(const QString& text);

    // The error handler's text for a reply that holds neither the result element nor a
    // SOAP fault.
    static inline const QString unreadableReplyText =
        QStringLiteral("The reply holds neither a result nor a fault");
    // A reply as the log shows it: passwords and identity-card numbers masked, and a long
    // reply by its length and its head only.
    static constexpr qsizetype kLogExcerptLength = 512;
    static QString logExcerpt(const QString& text);

private:
    void requestFinished(const QByteArray& body, quint64 serial);
    void requestFailed(const QString& description);
    void dealWithSuceessData(const QString& text);
    void dealWithErrorData(const QString& text);

    QString m_xmlNamespace;
    SuccessBlock m_successBlock;
    TextBlock m_failureBlock;
    TextBlock m_errBlock;
    std::shared_ptr<XMLParser> m_xmlParser;
    // The latest call is last; earlier ones stay until they end.
    std::vector<std::unique_ptr<HttpCall>> m_calls;
    ScheduledTask m_refusal;
    quint64 m_latestCall = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
