/*
 * Builds and sends the SOAP call of a SoapRequest and routes its outcome.
 * postRequestWithSoapNamespace stamps and logs the parameters, stores the method name and
 * handlers, builds the envelope and posts it through the platform transport. A refused envelope is
 * reported through a zero-delay task instead. requestFinished hands the reply body to an
 * XMLParser, whose callbacks pass result text to be decoded as JSON, or fault text, to the stored
 * handlers. The parser callbacks hold a weak pointer to m_alive, and m_latestCall numbers the
 * calls so that only the latest one reports an unreadable reply.
 */
#include "service/SoapRequest.h"

#include "platform/Clock.h"
#include "platform/HttpTransport.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/ServiceConfig.h"
#include "state/Tools.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Bool counts as a number too, so true is written as 1 and false as 0.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A number parameter is written as a 32-bit signed integer: fractions are cut off and
// values beyond the range are clamped.
qint32 toInt32(const QVariant& value) {
    // Integer types go through toLongLong and floating types through trunc: 3000000000 becomes
    // 2147483647, 2.9 becomes 2 and -2.9 becomes -2. NaN gives 0.
    const double number = value.toDouble();
    if (std::isnan(number))
        return 0;
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return static_cast<qint32>(qBound(qint64(std::numeric_limits<qint32>::min()),
                                          qint64(value.toLongLong()),
                                          qint64(std::numeric_limits<qint32>::max())));
    return static_cast<qint32>(qBound(double(std::numeric_limits<qint32>::min()),
                                      std::trunc(number),
                                      double(std::numeric_limits<qint32>::max())));
}

// Letters and the underscore may start a name; digits, "-", "." and combining marks may only
// follow. A colon is not accepted, so a prefixed name such as "ns:x" is refused.
bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c) {
    return isNameStart(c) || c.isDigit() || c == u'-' || c == u'.' ||
           c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining;
}

// An empty name, or one that starts with a digit such as "1abc", is refused before the
// per-character check.
bool isXmlElementName(const QString& name) {
    if (name.isEmpty() || !isNameStart(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(), isNameChar);
}

// Element text: "&", "<" and ">" escaped so a typed value can never break the envelope.
QString escapedText(const QString& text) {
    // Text without any of the three characters is returned as it is. Quotes are left alone, which
    // element text allows.
    if (!text.contains(u'&') && !text.contains(u'<') && !text.contains(u'>'))
        return text;
    QString escaped;
    escaped.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QLatin1String("&amp;");
        else if (c == u'<')
            escaped += QLatin1String("&lt;");
        else if (c == u'>')
            escaped += QLatin1String("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

// Line feed, vertical tab, form feed and carriage return (0x0A to 0x0D), next line, and the
// Unicode line and paragraph separators.
bool isNewline(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// Passwords and identity-card numbers never reach the log.
bool isSecret(const QString& key) {
    // The case is ignored. "newPwd" and "Password" match as substrings, but for "card" only a key
    // equal to it matches.
    return key.contains(QLatin1String("pwd"), Qt::CaseInsensitive) ||
           key.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
           key.compare(QLatin1String("card"), Qt::CaseInsensitive) == 0;
}

// Keys come in the map's sorted order, so {pwd: "y", phone: "x"} is logged as "{ phone = x; pwd =
// ****** }".
QString describe(const QVariantMap& params) {
    QStringList parts;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        parts << it.key() + QStringLiteral(" = ") +
                     (isSecret(it.key()) ? QStringLiteral("******") : it.value().toString());
    return QStringLiteral("{ ") + parts.join(QStringLiteral("; ")) + QStringLiteral(" }");
}

} // namespace

SoapRequest::SoapRequest() = default;

// The shared pointer itself is released after this body; that release is what expires the weak
// pointers held by the parser callbacks.
SoapRequest::~SoapRequest() {
    *m_alive = false;
}

// The caller's parameters are changed in place before the log line, so the log shows version and
// key too. The stored handlers and method name are replaced before sending, so an earlier call
// still running is answered with these.
void SoapRequest::postRequestWithSoapNamespace(const QString& methodName, QVariantMap* params,
                                               SuccessBlock successBlock, TextBlock failureBlock,
                                               TextBlock errorBlock) {
    const ServiceConfig& config = Platform::serviceConfig();
    if (params) {
        params->insert(QStringLiteral("version"), Tools::getApplocationVersion());
        // The key follows the local date, so calls made just before and just after local midnight
        // carry different keys.
        const QString key = requestKey(config.keyPrefix, Platform::clock().localNow().date());
        params->insert(QStringLiteral("key"), key);
        kLog() << describe(*params);
    }

    m_successBlock = std::move(successBlock);
    m_failureBlock = std::move(failureBlock);
    m_errBlock = std::move(errorBlock);
    m_xmlNamespace = methodName;

    // Calls that have ended are of no further use.
    std::erase_if(m_calls, [](const auto& call) { return call->isFinished(); });

    const std::optional<QString> body =
        envelope(methodName, params, config.namespaceUrl().toString());
    if (!body) {
        // Nothing is sent; the refusal arrives like any failure, from the event loop.
        m_refusal.startOnce(0, [this] {
            requestFailed(QStringLiteral("Invalid parameter name in a call of ") + m_xmlNamespace);
        });
        return;
    }

    HttpRequest request;
    request.url = config.endpointUrl();
    request.body = body->toUtf8();
    request.timeoutMs = config.timeoutMs;
    request.deadlineMs = config.deadlineMs;
    request.maxReplyBytes = config.maxReplyBytes;
    // Content-Length counts the UTF-8 bytes, not characters: each Chinese character in a parameter
    // adds three bytes.
    request.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                       {"Content-Length", QByteArray::number(request.body.size())}};
    // Serials start at 1, and only the success path carries one; a transport failure of any call
    // reaches the current failure handler.
    const quint64 serial = ++m_latestCall;
    m_calls.push_back(Platform::transport().post(
        request, [this, serial](int, const QByteArray& reply) { requestFinished(reply, serial); },
        [this](const QString& description) { requestFailed(description); }));
}

// Only the newest call is cancelled; earlier calls in m_calls keep running until they end.
void SoapRequest::cancelRequest() {
    if (!m_calls.empty())
        m_calls.back()->cancel();
}

QString SoapRequest::requestKey(const QString& keyPrefix, const QDate& localDate) {
    return Tools::md5(keyPrefix + localDate.toString(QStringLiteral("yyyyMMdd")));
}

// The method name is checked first, then each parameter name in key order, and one bad name
// refuses the whole body. For example, {phone: "1<2"} is written as "<phone>1&lt;2</phone>" inside
// the method element.
std::optional<QString> SoapRequest::envelope(const QString& methodName, const QVariantMap* params,
                                             const QString& namespaceUrl) {
    if (!isXmlElementName(methodName))
        return std::nullopt;
    QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                  "<soap:Envelope\n"
                                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" \n"
                                  "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" \n"
                                  "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"> \n"
                                  "<soap:Body>\n<") +
                   methodName + QStringLiteral(" xmlns=\"") + namespaceUrl +
                   QStringLiteral("\">\n");
    if (params) {
        for (auto it = params->cbegin(); it != params->cend(); ++it) {
            const QString& name = it.key();
            if (!isXmlElementName(name))
                return std::nullopt;
            // A number such as 3.7 is written as "3"; any other value is written through toString
            // with escaping, so "a&b" becomes "a&amp;b".
            const QString text = isNumber(it.value()) ? QString::number(toInt32(it.value()))
                                                      : escapedText(it.value().toString());
            body += u'<' + name + u'>' + text + QStringLiteral("</") + name + QStringLiteral(">\n");
        }
    }
    body += QStringLiteral("</") + methodName + QStringLiteral(">\n</soap:Body>\n</soap:Envelope>");
    return body;
}

// Each run of newline characters between text becomes one "|": "a" U+2028 U+2028 "b" gives "a|b".
// A run at the start or the end is dropped, so U+2028 "a" and "a" U+2028 both give "a". Text is
// copied unchanged.
QString SoapRequest::ReplacingNewLineAndWhitespaceCharactersFromJson(const QString& text) {
    QString output;
    output.reserve(text.size());
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        const qsizetype runStart = i;
        while (i < size && !isNewline(text.at(i)))
            ++i;
        output.append(QStringView(text).mid(runStart, i - runStart));
        const qsizetype newlineStart = i;
        while (i < size && isNewline(text.at(i)))
            ++i;
        // A newline run becomes one "|" unless it starts or ends the text.
        if (i > newlineStart && !output.isEmpty() && i < size)
            output.append(u'|');
    }
    return output;
}

// Because line feeds and carriage returns are removed first, only the other newline characters
// reach the join step. Invalid JSON, or a bare number or string, gives a null QVariant.
QVariant SoapRequest::decodeReplyText(const QString& text) {
    QString cleaned = text;
    cleaned.remove(u'\n');
    cleaned.remove(u'\r');
    kLog() << "utf8string:" << logExcerpt(cleaned);
    const QString joined = ReplacingNewLineAndWhitespaceCharactersFromJson(cleaned);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(joined.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !(document.isObject() || document.isArray()))
        return {};
    return document.toVariant();
}

// The pattern matches a quoted key made of letters and underscores that contains pwd, password or
// card, followed by a quoted string value that may hold escaped quotes; numeric values are not
// matched. "CardNo" : "123" becomes "CardNo" : "******", and the spacing around the colon is kept.
// A 600-character text logs as "(600 characters) ", then its first 512 characters, then "...".
QString SoapRequest::logExcerpt(const QString& text) {
    // Replies carry identity-card numbers ("CardNo") too: every secret value of a JSON text
    // is masked before anything is cut or written.
    static const QRegularExpression secretValue(
        QStringLiteral(
            R"re("([A-Za-z_]*(?:pwd|password|card)[A-Za-z_]*)"(\s*:\s*)"(?:[^"\\]|\\.)*")re"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(secretValue, QStringLiteral(R"("\1"\2"******")"));
    if (masked.size() <= kLogExcerptLength)
        return masked;
    return QStringLiteral("(%1 characters) ").arg(masked.size()) + masked.left(kLogExcerptLength) +
           QStringLiteral("...");
}

// Each reply gets a fresh parser. The parse runs to completion inside this call, so the handled
// flag captured by reference is set before the check below. handled is set even when the request
// is gone, so such a reply is not treated as unreadable.
void SoapRequest::requestFinished(const QByteArray& body, quint64 serial) {
    const std::weak_ptr<bool> alive = m_alive;
    auto parser = std::make_shared<XMLParser>();
    m_xmlParser = parser;
    bool handled = false;
    parser->parseXMLWithData(
        body, m_xmlNamespace,
        [this, alive, &handled](const QString& text) {
            handled = true;
            if (!alive.expired())
                dealWithSuceessData(text);
        },
        [this, alive, &handled](const QString& text) {
            handled = true;
            if (!alive.expired())
                dealWithErrorData(text);
        });
    // An HTML error page, a proxy's answer or an empty body holds neither element; it is a
    // failed call all the same, or the caller would wait for ever. The reply of a call that a
    // newer one replaced is only looked at for the newer method, as before.
    if (!handled && !alive.expired() && serial == m_latestCall) {
        kLog() << "无法识别的回复 = " << logExcerpt(QString::fromUtf8(body));
        dealWithErrorData(unreadableReplyText);
    }
}

// The handler is copied before it is called, so it can start a new call, which replaces
// m_failureBlock, while it runs.
void SoapRequest::requestFailed(const QString& description) {
    kLog() << "请求失败 = " << description;
    if (const TextBlock failure = m_failureBlock)
        failure(description);
}

// The success handler runs even when the decoded reply is a null QVariant.
void SoapRequest::dealWithSuceessData(const QString& text) {
    const QVariant reply = decodeReplyText(text);
    if (const SuccessBlock success = m_successBlock)
        success(reply);
}

void SoapRequest::dealWithErrorData(const QString& text) {
    if (const TextBlock error = m_errBlock)
        error(text);
}
