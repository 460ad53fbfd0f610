#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <variant>

// One service method call as read from a SOAP 1.1 request: the method element (first child
// of soap:Body), its namespace, and its child elements as texts.
struct SoapCall {
    QString method;
    QString namespaceUri;
    QMap<QString, QString> params;
};

// Reads requests and writes replies in the shape the app's reply extractor expects: the
// result element is named after the method with "Result" appended, unprefixed, holding the
// JSON text.
class SoapCodec final {
public:
    SoapCodec() = delete;

    static inline const QString envelopeNamespace =
        QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

    // The call, or a description of why the body is not one (malformed XML, no envelope,
    // a parameter holding markup, a document type declaration, ...).
    static std::variant<SoapCall, QString> parseRequest(const QByteArray& body);
    // The method's name alone, read no further than its start tag (to route the call before
    // it is read whole); empty when the body does not get that far.
    static QString peekMethod(const QByteArray& body);

    // <soap:Envelope><soap:Body><{method}Response xmlns={ns}><{method}Result>json...
    static QByteArray response(const QString& method, const QString& namespaceUri,
                               const QString& jsonText);
    // A SOAP 1.1 fault; faultCode is "soap:Client" or "soap:Server".
    static QByteArray fault(const QString& faultCode, const QString& faultString);

    static inline const QString clientFault = QStringLiteral("soap:Client");
    static inline const QString serverFault = QStringLiteral("soap:Server");
};
