/*
 * Builds synthetic camera frames for recognition tests. codeKinds lists each symbol with the text
 * written into it and the text a reader should report. renderSymbol draws a symbol with
 * ZXing-cpp's MultiFormatWriter as black modules on white, and frame scales, rotates and centres
 * it on a painted surface. throughCamera then squeezes the grey levels and adds blur and noise.
 * emptyFrame and decoyFrame use the same surface and camera steps but hold no real symbol, and
 * generatedSet only describes samples, each with its own seed, which Sample::render turns into
 * frames on demand.
 */
#include "recognition_samples.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace RecognitionSamples {

namespace {

// Maps a ZXing-cpp format name to its enum. A name the library does not know comes back as None
// and throws invalid_argument carrying the name.
ZXing::BarcodeFormat formatOf(const QString& name) {
    const ZXing::BarcodeFormat format = ZXing::BarcodeFormatFromString(name.toStdString());
    if (format == ZXing::BarcodeFormat::None)
        throw std::invalid_argument("unknown symbology " + name.toStdString());
    return format;
}

// True for formats in ZXing-cpp's LinearCodes set; renderSymbol uses it to repeat one matrix row
// as bars and to widen the quiet zone.
bool isLinear(ZXing::BarcodeFormat format) {
    return ZXing::BarcodeFormats(ZXing::BarcodeFormat::LinearCodes).testFlag(format);
}

// The digit the EAN/UPC writers append to a 12 (EAN-13), 7 (EAN-8) digit payload.
QString withGtinCheckDigit(const QString& digits) {
    // Weights digits from the right, 3 for the rightmost and every second one after it, 1 for the
    // rest. Example "6901234": 4*3 + 3 + 2*3 + 1 + 0*3 + 9 + 6*3 = 49, so (10 - 9) % 10 = 1 and
    // the result is "69012341".
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const int digit = digits.at(digits.size() - 1 - i).digitValue();
        sum += (i % 2 == 0) ? 3 * digit : digit;
    }
    // The outer % 10 turns a sum already divisible by 10 into check digit 0 rather than 10.
    return digits + QString::number((10 - sum % 10) % 10);
}

// An uneven surface, lighter on the left and darker to the bottom right, with some clutter so
// the frame is not a clean page.
void paintSurface(QPainter& painter, QSize frameSize, quint32 seed) {
    QLinearGradient light(0, 0, frameSize.width(), frameSize.height());
    light.setColorAt(0, QColor(215, 215, 215));
    light.setColorAt(1, QColor(120, 120, 120));
    painter.fillRect(QRect(QPoint(0, 0), frameSize), light);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clutter generator is seeded differently from the noise generator in throughCamera, which
    // takes seed itself, so blobs and noise do not share a random sequence; quint32 arithmetic
    // wraps, so large seeds stay deterministic.
    QRandomGenerator clutter(seed * 7919u + 13u);
    painter.setPen(Qt::NoPen);
    // Twelve ellipses of grey 80 to 199 with radii 10 to 59 pixels, centred anywhere in the frame,
    // so some run off its edges.
    for (int i = 0; i < 12; ++i) {
        const int grey = clutter.bounded(80, 200);
        painter.setBrush(QColor(grey, grey, grey));
        painter.drawEllipse(
            QPointF(clutter.bounded(frameSize.width()), clutter.bounded(frameSize.height())),
            clutter.bounded(10, 60), clutter.bounded(10, 60));
    }
}

// Print and camera response on a painted scene: grey levels squeezed, then blur and noise.
QImage throughCamera(const QImage& canvas, const Distortion& distortion, quint32 seed) {
    QImage image = canvas.convertToFormat(QImage::Format_Grayscale8);
    // Black is never quite black nor white quite white.
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        // Maps 0 to 25 and 255 to 225 (25 + 255 * 200 / 255), keeping the order of grey levels.
        for (int x = 0; x < image.width(); ++x)
            line[x] = uchar(25 + line[x] * 200 / 255);
    }
    if (distortion.blur) {
        // Reads from an unchanged copy so each output pixel averages original neighbours, not ones
        // already blurred in this pass.
        const QImage source = image.copy();
        // The outermost rows and columns are skipped because their 3x3 window would leave the
        // image; they keep their squeezed values.
        for (int y = 1; y < image.height() - 1; ++y) {
            uchar* out = image.scanLine(y);
            const uchar* rows[3] = {source.constScanLine(y - 1), source.constScanLine(y),
                                    source.constScanLine(y + 1)};
            for (int x = 1; x < image.width() - 1; ++x) {
                int sum = 0;
                for (const uchar* row : rows)
                    sum += row[x - 1] + row[x] + row[x + 1];
                out[x] = uchar(sum / 9);
            }
        }
    }
    if (distortion.noise > 0) {
        // Seeded with seed itself, so a sample gets the same noise field every time it is
        // rendered.
        QRandomGenerator random(seed);
        for (int y = 0; y < image.height(); ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                // Sum of uniforms: close enough to a normal distribution, and fast.
                double n = 0;
                // Each term is uniform on [-0.5, 0.5) with variance 1/12. Four sum to variance
                // 1/3, so multiplying by sqrt(3) gives unit deviation and distortion.noise becomes
                // the standard deviation in grey levels.
                for (int i = 0; i < 4; ++i)
                    n += random.generateDouble() - 0.5;
                const int value = int(line[x] + n * distortion.noise * std::sqrt(3.0));
                // Clamped because noise can push 225 above 255 or 25 below 0, and a plain uchar
                // cast would wrap.
                line[x] = uchar(std::clamp(value, 0, 255));
            }
        }
    }
    return image;
}

} // namespace

// Adds each character's position in the Code 39 alphabet and appends the character at the sum
// modulo 43. Example "KV-0012": 20 + 31 + 36 + 0 + 0 + 1 + 2 = 90, 90 % 43 = 4, giving "KV-00124".
QString withMod43(const QString& code39Text) {
    static const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    int sum = 0;
    for (const QChar c : code39Text)
        sum += int(alphabet.indexOf(c));
    return code39Text + alphabet.at(sum % 43);
}

// Ten kinds. Text and expect differ only for EAN-8, EAN-13 and UPC-E, whose check digit appears
// only in expect; Code39-mod43 carries its check character in both.
std::vector<CodeKind> codeKinds() {
    const QString upceDigits = QStringLiteral("0123456");
    // UPC-E 0123456 expands to UPC-A 01234000005 whose check digit the reader appends.
    const QString upceExpected = QStringLiteral("01234565");
    const QString mod43 = withMod43(QStringLiteral("KV-0012"));
    return {
        {QStringLiteral("QRCode"), QStringLiteral("http://www.kovira.cn/app/integral?b=0012300456"),
         QStringLiteral("http://www.kovira.cn/app/integral?b=0012300456"), ScanSymbology::QrCode},
        {QStringLiteral("Code128"), QStringLiteral("KV2024001234"), QStringLiteral("KV2024001234"),
         ScanSymbology::BarCode},
        {QStringLiteral("EAN-8"), QStringLiteral("6901234"), withGtinCheckDigit("6901234"),
         ScanSymbology::BarCode},
        {QStringLiteral("UPC-E"), upceDigits, upceExpected, ScanSymbology::BarCode},
        {QStringLiteral("Code39"), QStringLiteral("KV-0012"), QStringLiteral("KV-0012"),
         ScanSymbology::BarCode},
        {QStringLiteral("PDF417"), QStringLiteral("KOVIRA-PDF417-0012300456"),
         QStringLiteral("KOVIRA-PDF417-0012300456"), ScanSymbology::BarCode},
        {QStringLiteral("Aztec"), QStringLiteral("KOVIRA-AZTEC-0012300456"),
         QStringLiteral("KOVIRA-AZTEC-0012300456"), ScanSymbology::BarCode},
        {QStringLiteral("Code93"), QStringLiteral("KV93-0012"), QStringLiteral("KV93-0012"),
         ScanSymbology::BarCode},
        {QStringLiteral("EAN-13"), QStringLiteral("690123456789"),
         withGtinCheckDigit("690123456789"), ScanSymbology::BarCode},
        // Written as Code 39 with the mod 43 character as its last symbol character.
        {QStringLiteral("Code39-mod43"), mod43, mod43, ScanSymbology::BarCode},
    };
}

// Rebuilds the whole list on each call and compares names exactly, so case must match; an unknown
// name throws instead of returning a default.
CodeKind kind(const QString& name) {
    for (const CodeKind& k : codeKinds())
        if (k.name == name)
            return k;
    throw std::invalid_argument("unknown sample kind " + name.toStdString());
}

QImage renderSymbol(const CodeKind& kind, int moduleSize) {
    // Code39-mod43 is a name of this list only; the writer gets plain Code39, with the check
    // character already in the text.
    const QString formatName =
        kind.name == QLatin1String("Code39-mod43") ? QStringLiteral("Code39") : kind.name;
    const ZXing::BarcodeFormat format = formatOf(formatName);
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(format).setMargin(0).encode(kind.text.toStdString(), 0, 0);

    const int quiet = isLinear(format) ? 10 : 4; // modules of white around the symbol
    const int columns = matrix.width();
    // A bar code's bars are as tall as a third of its width, at least 24 modules.
    const int rows = isLinear(format) ? std::max(24, columns / 3) : matrix.height();
    // Example: a bar code 90 columns wide gets max(24, 30) = 30 rows, and with 10 quiet modules
    // per side and moduleSize 2 the image is 220 by 100 pixels.
    QImage image((columns + 2 * quiet) * moduleSize, (rows + 2 * quiet) * moduleSize,
                 QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < rows; ++y) {
        // Linear formats read matrix row 0 for every output row, so each bar runs the full height.
        const int matrixRow = isLinear(format) ? 0 : y;
        for (int x = 0; x < columns; ++x) {
            if (!matrix.get(x, matrixRow))
                continue;
            for (int dy = 0; dy < moduleSize; ++dy) {
                uchar* line = image.scanLine((quiet + y) * moduleSize + dy);
                std::fill_n(line + (quiet + x) * moduleSize, moduleSize, uchar(0));
            }
        }
    }
    return image;
}

QImage frame(const CodeKind& kind, const Distortion& distortion, QSize frameSize, quint32 seed) {
    // Nominal size: the symbol fills about half of the frame's height (a QR code held in the
    // scan window), bar codes about half of its width.
    const QImage unit = renderSymbol(kind, 1);
    // PDF417 and Aztec also carry BarCode symbology, so the shape decides: a wider-than-tall
    // symbol is sized by frame width, a square one by frame height.
    const bool linear = kind.symbology == ScanSymbology::BarCode && unit.height() < unit.width();
    const double nominal =
        linear ? frameSize.width() * 0.5 / unit.width() : frameSize.height() * 0.5 / unit.height();
    const double pixelsPerModule = nominal * distortion.scale;
    // Renders at a whole number of pixels per module, at least 1, and lets the painter shrink by
    // the rest. Example: 1280-wide frame, 110-module unit, scale 0.35: nominal 5.82,
    // pixelsPerModule 2.04, moduleSize 3, painter scale 0.68.
    const int moduleSize = std::max(1, int(std::ceil(pixelsPerModule)));
    const QImage symbol = renderSymbol(kind, moduleSize);

    QImage canvas(frameSize, QImage::Format_RGB32);
    {
        // The painter lives in this block so painting has ended before throughCamera converts the
        // canvas.
        QPainter painter(&canvas);
        paintSurface(painter, frameSize, seed);
        const double scale = pixelsPerModule / moduleSize;
        // Points go through these steps in reverse: symbol centre to the origin, scale, rotate
        // about it, then move to the frame centre, so the symbol stays centred at any angle.
        QTransform transform;
        transform.translate(frameSize.width() / 2.0, frameSize.height() / 2.0);
        transform.rotate(distortion.rotation);
        transform.scale(scale, scale);
        transform.translate(-symbol.width() / 2.0, -symbol.height() / 2.0);
        painter.setTransform(transform);
        painter.drawImage(0, 0, symbol);
    }
    return throughCamera(canvas, distortion, seed);
}

QImage emptyFrame(QSize frameSize, int noise, quint32 seed) {
    QImage canvas(frameSize, QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        paintSurface(painter, frameSize, seed);
    }
    // A default Distortion with only noise set, so no blur.
    Distortion distortion;
    distortion.noise = noise;
    return throughCamera(canvas, distortion, seed);
}

QImage decoyFrame(quint32 seed, QSize frameSize) {
    // A seed mix of its own keeps the label's random choices apart from the clutter and noise
    // drawn from the same seed.
    QRandomGenerator random(seed * 104729u + 7u);
    const int module = random.bounded(2, 5);
    const int bars = random.bounded(30, 90);
    // Bars are 1 to 4 modules wide, 2.5 on average, so the width allows about 3 modules per bar
    // plus 10 on each side; height is 60 to 199 pixels.
    QImage label((bars * 3 + 20) * module, random.bounded(60, 200), QImage::Format_Grayscale8);
    label.fill(255);
    int x = 10 * module;
    // Stops at the planned bar count or the right-hand margin, whichever comes first; fill_n is
    // cut at the label edge so a wide bar cannot write past its row.
    for (int i = 0; i < bars && x < label.width() - 10 * module; ++i) {
        const int width = random.bounded(1, 5) * module;
        // Even-numbered runs are black and odd ones stay white, so bars and gaps alternate.
        if (i % 2 == 0) {
            for (int y = 0; y < label.height(); ++y)
                std::fill_n(label.scanLine(y) + x, std::min(width, label.width() - x), uchar(0));
        }
        x += width;
    }
    QImage canvas(frameSize, QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        paintSurface(painter, frameSize, seed);
        QTransform transform;
        transform.translate(frameSize.width() / 2.0, frameSize.height() / 2.0);
        // A quarter turn of 0, 90, 180 or 270 degrees plus a tilt of -10 to 10 degrees; these
        // draws follow the label's, so changing the label code changes the angle for a seed.
        transform.rotate(random.bounded(4) * 90.0 + random.bounded(-10, 11));
        transform.translate(-label.width() / 2.0, -label.height() / 2.0);
        painter.setTransform(transform);
        painter.drawImage(0, 0, label);
    }
    Distortion distortion;
    distortion.noise = int(seed % 3) * 10;
    return throughCamera(canvas, distortion, seed);
}

std::vector<QImage> framesWithoutCode(int count) {
    std::vector<QImage> frames;
    for (int i = 0; i < count; ++i) {
        // Seeds start at 1; even indices give plain surfaces, odd ones decoys. Empty-frame noise
        // is (seed % 3) * 12, so i = 0, 2, 4 get 12, 0 and 24.
        const quint32 seed = quint32(i + 1);
        frames.push_back(i % 2 == 0 ? emptyFrame(QSize(1280, 720), int(seed % 3) * 12, seed)
                                    : decoyFrame(seed));
    }
    return frames;
}

// 10 kinds × 3 scales × 5 rotations × 3 noise levels give 450 samples, seeds 1 to 450, in that
// nesting order.
std::vector<Sample> generatedSet() {
    std::vector<Sample> samples;
    quint32 seed = 1;
    for (const CodeKind& k : codeKinds()) {
        // Only QR and Aztec get the 17 and 45 degree turns; other kinds are tilted by 8 and -12
        // degrees.
        const bool matrix =
            k.symbology == ScanSymbology::QrCode || k.name == QLatin1String("Aztec");
        const std::vector<double> rotations = matrix ? std::vector<double>{0, 17, 45, 90, 180}
                                                     : std::vector<double>{0, 8, -12, 90, 180};
        const std::vector<double> scales{1.0, 0.6, 0.35};
        const std::vector<int> noises{0, 12, 24};
        for (double scale : scales)
            for (double rotation : rotations)
                for (int noise : noises) {
                    // Blur is on only with the heaviest noise, 24. A label reads, for example,
                    // "EAN-8 scale 0.6 rot 90 noise 12".
                    Distortion d{scale, rotation, noise, noise >= 24};
                    samples.push_back(Sample{QStringLiteral("%1 scale %2 rot %3 noise %4")
                                                 .arg(k.name)
                                                 .arg(scale)
                                                 .arg(rotation)
                                                 .arg(noise),
                                             k, d, seed++});
                }
    }
    return samples;
}

} // namespace RecognitionSamples
