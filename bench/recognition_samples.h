#pragma once

#include "platform/camera/CodeRecognizer.h"

#include <QImage>
#include <QString>

#include <vector>

// Camera-like frames holding one code drawn with ZXing-cpp's writer, shared by the
// recognition tests and the recognition benchmark.
namespace RecognitionSamples {

// The symbol kinds the scanner accepts, as ZXing-cpp names them.
struct CodeKind {
    QString name;   // "QRCode", "EAN-13", ...
    QString text;   // content written into the symbol
    QString expect; // what a reader reports (the writer adds check digits to EAN/UPC)
    ScanSymbology symbology;
};

// QR code, then the nine bar-code kinds of the bar-code button (Code 39 twice: plain and
// with its mod 43 check character).
std::vector<CodeKind> codeKinds();
CodeKind kind(const QString& name);

// The bare symbol: black modules on white with the writer's quiet zone, moduleSize pixels
// per module (bar-code rows get a height proportional to their width).
QImage renderSymbol(const CodeKind& kind, int moduleSize);

struct Distortion {
    double scale = 1.0;    // symbol size relative to the nominal size for the frame
    double rotation = 0.0; // degrees, clockwise
    int noise = 0;         // standard deviation of additive grey noise
    bool blur = false;     // a 3x3 box blur, as from slight defocus
};

// A grey 1280x720 (or frameSize) frame: an unevenly lit surface with the symbol printed on a
// white label near the centre, distorted as asked. Deterministic for the same arguments.
QImage frame(const CodeKind& kind, const Distortion& distortion = {},
             QSize frameSize = QSize(1280, 720), quint32 seed = 1);

// The same kind of frame with no code in it: what the camera sees most of the time.
QImage emptyFrame(QSize frameSize = QSize(1280, 720), int noise = 10, quint32 seed = 1);

// A frame with no code but a label of random bars, of the widths a bar code uses: what a
// reader must not mistake for a code (a box's pattern, a price tag's stripes).
QImage decoyFrame(quint32 seed, QSize frameSize = QSize(1280, 720));

// Frames without a code that a reader is expected to report nothing on: plain surfaces of
// several noise levels and decoy labels of bars.
std::vector<QImage> framesWithoutCode(int count);

struct Sample {
    QString label;
    CodeKind kind;
    Distortion distortion;
    quint32 seed = 1;

    QImage render(QSize frameSize = QSize(1280, 720)) const {
        return frame(kind, distortion, frameSize, seed);
    }
};

// Every kind under a grid of scales, rotations and noise levels (rendered on demand: the
// whole set would not fit in memory at once).
std::vector<Sample> generatedSet();

// Appends the Code 39 mod 43 check character.
QString withMod43(const QString& code39Text);

} // namespace RecognitionSamples
