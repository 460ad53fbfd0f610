#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Reads XML property lists (the bank list and the area files among the app's resources).
// Values become QVariant: <array> a QVariantList, <dict> a QVariantMap, <string> a QString,
// <integer> a qint64, <real> a double, <true/> and <false/> a bool, <date> a QDateTime
// (UTC), <data> a QByteArray.
//
// All or nothing: a file that is missing, empty, not well-formed or not a property list gives
// a null QVariant, never part of one, so a caller that reads .toList() sees an empty list.
class PropertyList {
public:
    PropertyList() = delete;

    // Nesting deeper than this is refused as malformed rather than followed down the stack.
    static constexpr int kMaxDepth = 64;

    static QVariant fromData(const QByteArray& data);
    static QVariant readFile(const QString& path);
};
