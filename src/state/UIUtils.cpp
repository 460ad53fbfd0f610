/*
 * Formats and parses the pickers' "yyyy-MM-dd" dates, builds the scanner's mask path, and turns
 * hex colour texts into QColor. Parsing failures return an invalid date or a fully transparent
 * black rather than signalling an error.
 */
#include "state/UIUtils.h"

#include "platform/Log.h"

#include <QColor>

QString UIUtils::stringFromDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate UIUtils::initFromDate(const QString& text) {
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // An unparsable text gives an invalid QDate, which formats to an empty text in the log.
    kLog() << "时间：" << stringFromDate(date);
    return date;
}

QPainterPath UIUtils::clarityPath(const QRectF& frame, const QRectF& window, qreal cornerRadius) {
    QPainterPath path;
    // Under odd-even fill the window, lying inside the frame, is covered twice and so left
    // unfilled: filling the path paints the frame around a transparent rounded hole.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(frame);
    path.addRoundedRect(window, cornerRadius, cornerRadius);
    return path;
}

QColor UIColor::colorWithHexString(const QString& hex) {
    return colorWithHexString(hex, 1.0);
}

QColor UIColor::colorWithHexString(const QString& hex, qreal alpha) {
    QString text = hex.trimmed().toUpper();
    // Checked before the prefixes are stripped, so "#FFF" is refused here, while "0x12345" passes
    // on and is refused below.
    if (text.size() <= 5)
        return QColor(0, 0, 0, 0);
    if (text.startsWith(QLatin1String("0X")))
        text = text.mid(2);
    if (text.startsWith(u'#'))
        text = text.mid(1);
    // After stripping, exactly six characters must remain: "#26B597" leaves "26B597", "0x#26B597"
    // also leaves "26B597".
    if (text.size() != 6)
        return QColor(0, 0, 0, 0);
    // A pair that is not hexadecimal reads as 0.
    const auto component = [&](int offset) { return text.mid(offset, 2).toInt(nullptr, 16); };
    QColor color;
    // Each pair is scaled to 0..1: "26" is 38, so red is 38/255 ≈ 0.149. The alpha argument is
    // used as given.
    color.setRgbF(component(0) / 255.0f, component(2) / 255.0f, component(4) / 255.0f,
                  float(alpha));
    return color;
}
