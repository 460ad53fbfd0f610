/*
 * Reads SOAP 1.1 request bodies into a method name, a namespace and text parameters, and writes
 * replies and faults inside a soap:Envelope/soap:Body frame. parseRequest() walks the whole
 * document with one stream reader, keeps only the first problem it meets, and checks
 * well-formedness to the end; peekMethod() stops at the method's start tag. Both writers bracket
 * their content with startEnvelope() and endEnvelope().
 */
#include "SoapCodec.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString xsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString xsdNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema");

QString position(const QXmlStreamReader& reader) {
    return QStringLiteral("line %1, column %2").arg(reader.lineNumber()).arg(reader.columnNumber());
}

// Moves to the next start element inside the current element; false at its end.
bool nextChildElement(QXmlStreamReader& reader) {
    // Called with the reader on a start tag or on the end tag of a finished child, so the first
    // EndElement it meets is the parent's; text and comments are passed over. On a read error
    // atEnd() turns true and the result is false.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
            return false;
        default:
            break;
        }
    }
    return false;
}

bool isEnvelopeElement(const QXmlStreamReader& reader, QStringView localName) {
    return reader.namespaceUri() == SoapCodec::envelopeNamespace && reader.name() == localName;
}

void startEnvelope(QXmlStreamWriter& writer) {
    writer.writeStartDocument();
    writer.writeNamespace(xsiNamespace, QStringLiteral("xsi"));
    writer.writeNamespace(xsdNamespace, QStringLiteral("xsd"));
    writer.writeNamespace(SoapCodec::envelopeNamespace, QStringLiteral("soap"));
    writer.writeStartElement(SoapCodec::envelopeNamespace, QStringLiteral("Envelope"));
    writer.writeStartElement(SoapCodec::envelopeNamespace, QStringLiteral("Body"));
}

void endEnvelope(QXmlStreamWriter& writer) {
    writer.writeEndElement(); // Body
    writer.writeEndElement(); // Envelope
    writer.writeEndDocument();
}

} // namespace

// Returns the first start tag read after any soap:Body start tag and checks neither the root nor
// anything else; on malformed input the result is empty unless the method tag was already reached.
QString SoapCodec::peekMethod(const QByteArray& body) {
    QXmlStreamReader reader(body);
    bool inBody = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (inBody)
            return reader.name().toString();
        inBody = reader.namespaceUri() == envelopeNamespace && reader.name() == u"Body";
    }
    return {};
}

std::variant<SoapCall, QString> SoapCodec::parseRequest(const QByteArray& body) {
    QXmlStreamReader reader(body);
    SoapCall call;
    QString problem;

    // Only the first problem is kept, so later checks cannot overwrite the reason reported to the
    // client.
    auto fail = [&](const QString& text) {
        if (problem.isEmpty())
            problem = text;
    };

    // Prolog: anything but a document type declaration may precede the root.
    while (!reader.atEnd() && problem.isEmpty()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("document type declarations are not accepted"));
        else if (token == QXmlStreamReader::StartElement)
            break;
    }
    if (problem.isEmpty() && !reader.hasError()) {
        if (!reader.isStartElement()) {
            fail(QStringLiteral("the body holds no XML element"));
        } else if (!isEnvelopeElement(reader, u"Envelope")) {
            fail(QStringLiteral("the root element is not a SOAP 1.1 soap:Envelope"));
        } else {
            bool bodyFound = false;
            while (problem.isEmpty() && nextChildElement(reader)) {
                // A soap:Header is skipped unread only before the body; a header after it, a
                // second soap:Body, or any other element fails.
                if (isEnvelopeElement(reader, u"Header") && !bodyFound) {
                    reader.skipCurrentElement();
                    continue;
                }
                if (!isEnvelopeElement(reader, u"Body") || bodyFound) {
                    fail(QStringLiteral("unexpected element <%1> in the envelope")
                             .arg(reader.qualifiedName()));
                    break;
                }
                bodyFound = true;
                if (!nextChildElement(reader)) {
                    fail(QStringLiteral("soap:Body holds no method element"));
                    break;
                }
                call.method = reader.name().toString();
                call.namespaceUri = reader.namespaceUri().toString();
                while (problem.isEmpty() && nextChildElement(reader)) {
                    const QString name = reader.name().toString();
                    // ErrorOnUnexpectedElement turns a nested element into a reader error; on
                    // success the reader rests on the parameter's end tag, so the next
                    // nextChildElement() call moves on to its sibling.
                    const QString value =
                        reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                    if (reader.hasError()) {
                        // Other reader errors leave the loop without a problem here and are
                        // reported as malformed XML at the end.
                        if (reader.error() == QXmlStreamReader::UnexpectedElementError)
                            fail(QStringLiteral("parameter <%1> holds markup instead of text")
                                     .arg(name));
                        break;
                    }
                    // The duplicate is still inserted, but the recorded problem fails the call, so
                    // its value is never used.
                    if (call.params.contains(name))
                        fail(QStringLiteral("parameter <%1> appears twice").arg(name));
                    call.params.insert(name, value);
                }
                // Whatever follows the method element in the body is not ours to read,
                // but it must still be well-formed.
                if (problem.isEmpty())
                    reader.skipCurrentElement();
            }
            // A reader error also ends the envelope loop early; it is checked first so that
            // malformed XML is not reported as a body-less envelope.
            if (problem.isEmpty() && !bodyFound && !reader.hasError())
                fail(QStringLiteral("the envelope has no soap:Body"));
        }
    }
    // The rest of the document must be well-formed too.
    while (problem.isEmpty() && !reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD)
            fail(QStringLiteral("document type declarations are not accepted"));
    }
    if (problem.isEmpty() && reader.hasError())
        problem = QStringLiteral("the body is not well-formed XML: %1 (%2)")
                      .arg(reader.errorString(), position(reader));
    if (!problem.isEmpty())
        return problem;
    return call;
}

QByteArray SoapCodec::response(const QString& method, const QString& namespaceUri,
                               const QString& jsonText) {
    QByteArray out;
    QXmlStreamWriter writer(&out);
    startEnvelope(writer);
    // The response element declares the call's namespace as its default, so neither it nor
    // the result element carries a prefix (the app matches the result element by its name
    // as written).
    writer.writeStartElement(method + QStringLiteral("Response"));
    // With an empty namespace no xmlns is written, and both elements sit in no namespace. For
    // method GetInfo the elements are GetInfoResponse and GetInfoResult.
    if (!namespaceUri.isEmpty())
        writer.writeDefaultNamespace(namespaceUri);
    // The JSON goes in as element text, which the writer escapes, so the client reads back the
    // same characters.
    writer.writeTextElement(method + QStringLiteral("Result"), jsonText);
    writer.writeEndElement();
    endEnvelope(writer);
    return out;
}

QByteArray SoapCodec::fault(const QString& faultCode, const QString& faultString) {
    QByteArray out;
    QXmlStreamWriter writer(&out);
    startEnvelope(writer);
    // Only Fault is in the envelope namespace; faultcode and faultstring stay unqualified, as a
    // SOAP 1.1 fault is laid out.
    writer.writeStartElement(envelopeNamespace, QStringLiteral("Fault"));
    writer.writeTextElement(QStringLiteral("faultcode"), faultCode);
    writer.writeTextElement(QStringLiteral("faultstring"), faultString);
    writer.writeEndElement();
    endEnvelope(writer);
    return out;
}
