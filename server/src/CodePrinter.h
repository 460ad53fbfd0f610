#pragma once

#include <QImage>
#include <QString>

// Labels for points codes, drawn with ZXing's writer: a QR code holding the code's link
// ("http://<host>/p?b=<code>", from which the app's scanner takes the text after "b="), or
// a Code 128 bar code holding the digits.
namespace CodePrinter {

// The link a QR label carries; baseUrl is "http://host:port".
QString qrPayload(const QString& baseUrl, const QString& code);

// Null images when the text cannot be encoded (a bar code of anything but printable ASCII).
QImage qrCode(const QString& text, int size = 330);
QImage barCode(const QString& text, int width = 600, int height = 180);

} // namespace CodePrinter
