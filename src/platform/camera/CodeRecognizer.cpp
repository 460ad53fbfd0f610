#include "platform/camera/CodeRecognizer.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <QStringList>

namespace {

constexpr ZXing::BarcodeFormats barCodeFormats() {
    using F = ZXing::BarcodeFormat;
    // Code 39 mod 43 is Code 39 with a check character; the reader accepts both.
    return F::Code128 | F::EAN8 | F::UPCE | F::Code39 | F::PDF417 | F::Aztec | F::Code93 | F::EAN13;
}

ZXing::DecodeHints hintsFor(ScanSymbology symbology, CodeRecognizer::Effort effort) {
    ZXing::DecodeHints hints;
    hints.setMaxNumberOfSymbols(1);
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Ignore);
    if (symbology == ScanSymbology::QrCode) {
        // The QR finder patterns are found at any angle, so rotated attempts would only repeat
        // the same work, and try-harder adds nothing the detector needs for a code held in
        // the scan window. The local-average binarizer copes with uneven light.
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        hints.setTryHarder(false);
        hints.setTryRotate(false);
        hints.setTryDownscale(true);
        hints.setBinarizer(ZXing::Binarizer::LocalAverage);
    } else {
        hints.setFormats(barCodeFormats());
        // Bars are read along rows: the denser rows of try-harder find small and noisy bar
        // codes that the sparse default rows miss (measured: EAN-13 detection 62% -> 78% on
        // the benchmark set, still at a tenth of zbar's time per frame), and an upright phone
        // over a sideways bar code needs the rotated pass.
        hints.setTryHarder(true);
        hints.setTryRotate(true);
        hints.setTryDownscale(true);
        hints.setBinarizer(ZXing::Binarizer::LocalAverage);
    }
    if (effort == CodeRecognizer::Effort::Picture) {
        hints.setTryHarder(true);
        hints.setTryRotate(true);
        hints.setTryDownscale(true);
    }
    return hints;
}

// A view of image in a layout the decoder reads directly, converting only when needed.
// convertedStorage keeps a converted copy alive for the view's lifetime.
std::optional<ZXing::ImageView> viewOf(const QImage& image, QImage& convertedStorage) {
    const auto view = [](const QImage& img, ZXing::ImageFormat format) {
        return ZXing::ImageView(img.constBits(), img.width(), img.height(), format,
                                int(img.bytesPerLine()));
    };
    switch (image.format()) {
    case QImage::Format_Grayscale8:
        return view(image, ZXing::ImageFormat::Lum);
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
            return view(image, ZXing::ImageFormat::BGRX);
        else
            return view(image, ZXing::ImageFormat::XRGB);
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return view(image, ZXing::ImageFormat::RGBX);
    case QImage::Format_RGB888:
        return view(image, ZXing::ImageFormat::RGB);
    case QImage::Format_BGR888:
        return view(image, ZXing::ImageFormat::BGR);
    case QImage::Format_Invalid:
        return std::nullopt;
    default:
        convertedStorage = image.convertToFormat(QImage::Format_Grayscale8);
        if (convertedStorage.isNull())
            return std::nullopt;
        return view(convertedStorage, ZXing::ImageFormat::Lum);
    }
}

QString nameOf(ZXing::BarcodeFormat format) {
    return QString::fromLatin1(ZXing::ToString(format));
}

} // namespace

std::optional<RecognizedCode> CodeRecognizer::recognize(const QImage& image,
                                                        ScanSymbology symbology, Effort effort,
                                                        const QRect& region) {
    if (image.isNull())
        return std::nullopt;
    QImage converted;
    std::optional<ZXing::ImageView> view = viewOf(image, converted);
    if (!view)
        return std::nullopt;
    if (!region.isEmpty()) {
        const QRect clipped = region.intersected(image.rect());
        if (clipped.isEmpty())
            return std::nullopt;
        *view = view->cropped(clipped.x(), clipped.y(), clipped.width(), clipped.height());
    }

    const ZXing::Result result = ZXing::ReadBarcode(*view, hintsFor(symbology, effort));
    if (!result.isValid())
        return std::nullopt;
    return RecognizedCode{QString::fromStdString(result.text()), nameOf(result.format())};
}

QStringList CodeRecognizer::symbologyNames(ScanSymbology symbology) {
    QStringList names;
    if (symbology == ScanSymbology::QrCode) {
        names << nameOf(ZXing::BarcodeFormat::QRCode);
        return names;
    }
    for (ZXing::BarcodeFormat format : barCodeFormats())
        names << nameOf(format);
    return names;
}
