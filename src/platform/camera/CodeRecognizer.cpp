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

std::optional<RecognizedCode> read(const QImage& image, const QRect& area,
                                   const ZXing::DecodeHints& hints) {
    QImage converted;
    std::optional<ZXing::ImageView> view = viewOf(image, converted);
    if (!view)
        return std::nullopt;
    if (area != image.rect())
        *view = view->cropped(area.x(), area.y(), area.width(), area.height());
    const ZXing::Result result = ZXing::ReadBarcode(*view, hints);
    if (!result.isValid())
        return std::nullopt;
    return RecognizedCode{QString::fromStdString(result.text()), nameOf(result.format())};
}

// A bar code whose narrowest bars are under two pixels wide (a small label, or one held far
// from the lens) is missed by the row reader: its bars blur into each other at the pixel
// grid. Upscaling with interpolation puts the edges back between pixels, where the reader
// finds them. The closer look takes the middle of the area, where the clerk holds the code,
// at a zoom that keeps its cost that of the first look. Measured on the benchmark set: Code 39
// read in 76% of the frames instead of 44% (zbar: 47%), every kind at least as often as zbar,
// no misreads, nothing found on frames without a code; zooms of 1.5, 1.75 and 2 read fewer
// of the smallest Code 39 labels.
constexpr double kCloserZoom = 2.5;

QImage closerLook(const QImage& image, const QRect& area) {
    QRect middle(QPoint(0, 0),
                 QSize(qRound(area.width() / kCloserZoom), qRound(area.height() / kCloserZoom)));
    middle.moveCenter(area.center());
    return image.copy(middle)
        .convertToFormat(QImage::Format_Grayscale8)
        .scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

std::optional<RecognizedCode> CodeRecognizer::recognize(const QImage& image,
                                                        ScanSymbology symbology, Effort effort,
                                                        const QRect& region) {
    if (image.isNull())
        return std::nullopt;
    const QRect area = region.isEmpty() ? image.rect() : region.intersected(image.rect());
    if (area.isEmpty())
        return std::nullopt;
    const ZXing::DecodeHints hints = hintsFor(symbology, effort);
    if (auto code = read(image, area, hints))
        return code;
    if (symbology == ScanSymbology::BarCode) {
        const QImage closer = closerLook(image, area);
        return read(closer, closer.rect(), hints);
    }
    return std::nullopt;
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
