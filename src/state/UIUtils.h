#pragma once

#include <QDate>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// Date texts of the pickers, and the see-through window of the scanner.
class UIUtils {
public:
    UIUtils() = delete;

    // "yyyy-MM-dd"
    static QString stringFromDate(const QDate& date);
    // Parses "yyyy-MM-dd"; an invalid date when the text does not parse.
    static QDate initFromDate(const QString& text);
    // The mask drawClarityInView applies: the whole frame minus a rounded window.
    static QPainterPath clarityPath(const QRectF& frame, const QRectF& window, qreal cornerRadius);
};

// Colours from hex texts ("26b597", "#26B597", "0x26b597").
class UIColor {
public:
    UIColor() = delete;

    static QColor colorWithHexString(const QString& hex);
    static QColor colorWithHexString(const QString& hex, qreal alpha);
};
