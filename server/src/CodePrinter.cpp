/*
 * Turns points codes into label images. qrPayload builds the link text, then qrCode and barCode
 * hand text to one ZXing renderer that copies its bit matrix into an 8-bit grey image. Any
 * encoding failure yields a null image.
 */
#include "CodePrinter.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QUrl>
#include <QUrlQuery>

#include <exception>

namespace {

QImage render(ZXing::BarcodeFormat format, const QString& text, int width, int height, int margin) {
    try {
        const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format)
                                          .setMargin(margin)
                                          .setEncoding(ZXing::CharacterSet::UTF8)
                                          .encode(text.toStdWString(), width, height);
        // The image takes the matrix's own width and height, not the requested ones.
        QImage image(bits.width(), bits.height(), QImage::Format_Grayscale8);
        // Set bits become black (0) and clear bits white (255).
        for (int y = 0; y < bits.height(); ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < bits.width(); ++x)
                line[x] = bits.get(x, y) ? 0 : 255;
        }
        return image;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

QString CodePrinter::qrPayload(const QString& baseUrl, const QString& code) {
    QUrl url(baseUrl);
    // The base address keeps its scheme, host and port. The path is replaced by "/p" and the code
    // becomes the percent-encoded value of item "b".
    url.setPath(QStringLiteral("/p"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("b"), code);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QImage CodePrinter::qrCode(const QString& text, int size) {
    return render(ZXing::BarcodeFormat::QRCode, text, size, size, 4);
}

QImage CodePrinter::barCode(const QString& text, int width, int height) {
    // Only printable ASCII from 0x20 to 0x7e passes; anything else returns a null image before
    // ZXing is called.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return {};
    }
    return render(ZXing::BarcodeFormat::Code128, text, width, height, 20);
}
