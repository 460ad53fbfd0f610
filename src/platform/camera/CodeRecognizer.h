#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

// Which family of symbols the scanner is looking for; chosen with the bar-code and QR-code
// buttons (or the "ScanningStyle" preset).
enum class ScanSymbology {
    QrCode,
    // Code 128, EAN-8, UPC-E, Code 39 (also with its mod 43 check character), PDF417, Aztec,
    // Code 93 and EAN-13.
    BarCode,
};

struct RecognizedCode {
    QString text;
    // The symbology's name as the decoder reports it ("QRCode", "EAN-13", ...), for the log.
    QString type;
};

// Finds one code of the selected family in a still picture. Stateless and thread-safe, so
// the camera pipeline runs it on a worker thread and tests call it directly.
class CodeRecognizer {
public:
    CodeRecognizer() = delete;

    enum class Effort {
        // A live camera frame: another one follows in a moment, so stay fast.
        Frame,
        // A single still picture: search harder, there is no second chance.
        Picture,
    };

    // The first code found in image, or nullopt. An empty region means the whole image. Bar
    // codes get a second, closer look at the middle of the region when the first finds none.
    static std::optional<RecognizedCode> recognize(const QImage& image, ScanSymbology symbology,
                                                   Effort effort = Effort::Frame,
                                                   const QRect& region = {});

    // Symbology names (as reported in RecognizedCode::type) the family accepts.
    static QStringList symbologyNames(ScanSymbology symbology);
};
