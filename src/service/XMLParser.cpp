/*
 * Finds, in a SOAP reply, the text of the method's "<name>Result" element or of a "faultstring"
 * element, and hands it to the matching block. parseXMLWithData resets the state and streams the
 * document. Opening either element starts collecting, character events append to it, and the first
 * of the two that closes delivers its text and stops the reading. If neither closes, no block
 * runs.
 */
#include "service/XMLParser.h"

#include <QXmlStreamReader>

namespace {
const QString faultElement = QStringLiteral("faultstring");
}

void XMLParser::parseXMLWithData(const QByteArray& data, const QString& methodName,
                                 TextBlock finishParseBlock, TextBlock errorBlock) {
    // For "getBankCode" the element looked for is "getBankCodeResult".
    m_matchElement = methodName + QStringLiteral("Result");
    m_finishBlock = std::move(finishParseBlock);
    m_errorBlock = std::move(errorBlock);
    m_parseResult.reset();
    m_errorString.reset();
    m_elementFound = false;

    QXmlStreamReader reader(data);
    // Element names are compared as written, prefix included.
    reader.setNamespaceProcessing(false);
    bool stopped = false;
    while (!stopped && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            elementStarted(reader.qualifiedName());
            break;
        case QXmlStreamReader::Characters:
            // CDATA sections are skipped, so only plain character data is collected. The reader
            // resolves entities, so "&lt;" arrives as "<".
            if (m_elementFound && !reader.isCDATA()) {
                auto& target = m_isNormal ? m_parseResult : m_errorString;
                target->append(reader.text());
            }
            break;
        case QXmlStreamReader::EndElement:
            stopped = elementEnded(reader.qualifiedName());
            break;
        default:
            break;
        }
    }
    // End of document, a parse error or a stop: whatever was collected is dropped.
    m_parseResult.reset();
}

void XMLParser::elementStarted(QStringView name) {
    if (name == m_matchElement) {
        if (!m_parseResult)
            m_parseResult.emplace();
        m_elementFound = true;
        m_isNormal = true;
    } else if (name == faultElement) {
        if (!m_errorString)
            m_errorString.emplace();
        m_elementFound = true;
        m_isNormal = false;
    }
}

bool XMLParser::elementEnded(QStringView name) {
    if (name == m_matchElement) {
        m_elementFound = false;
        // An element with no text delivers an empty string.
        const QString result = m_parseResult.value_or(QString());
        if (m_finishBlock)
            m_finishBlock(result);
        return true;
    }
    if (name == faultElement) {
        m_elementFound = false;
        const QString fault = m_errorString.value_or(QString());
        if (m_errorBlock)
            m_errorBlock(fault);
        return true;
    }
    return false;
}
