#pragma once

// A service reply for the screen benchmarks: the bytes the substitute service answers a method
// with, and the same bytes decoded as the frame hands them to a screen.

#include "SoapCodec.h"
#include "service/SoapRequest.h"
#include "service/XMLParser.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

namespace bench {

inline QByteArray serviceReply(const QString& method, const QJsonObject& result) {
    return SoapCodec::response(
        method, QStringLiteral("http://127.0.0.1:8088/QVTRShop/"),
        QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)));
}

inline QVariantMap decodeServiceReply(const QByteArray& body, const QString& method) {
    XMLParser parser;
    QString text;
    parser.parseXMLWithData(body, method, [&](const QString& result) { text = result; }, {});
    return SoapRequest::decodeReplyText(text).toMap();
}

} // namespace bench
