#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QXmlStreamReader;

// Finds the text of a reply's result element ("<method>Result") or of its SOAP fault's
// "faultstring", whichever ends first, and hands it to the matching handler. Parsing is
// synchronous: the handler (if any) has run when parseXMLWithData() returns.
class XMLParser {
public:
    using TextBlock = std::function<void(const QString&)>;

    void parseXMLWithData(const QByteArray& data, const QString& methodName,
                          TextBlock finishParseBlock, TextBlock errorBlock);

    QString matchElement() const { return m_matchElement; }

private:
    void elementStarted(QStringView name);
    bool elementEnded(QStringView name);

    QString m_matchElement;
    std::optional<QString> m_parseResult;
    std::optional<QString> m_errorString;
    bool m_elementFound = false;
    bool m_isNormal = false;
    TextBlock m_finishBlock;
    TextBlock m_errorBlock;
};
