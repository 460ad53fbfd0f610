// Recognition time per 1280x720 camera frame and detection rate over a generated set, for the
// scanner's decoder (ZXing-cpp with the scanner's settings) against zbar on the same frames.

// zbar first: ZXing-cpp's Error.h defines macros that clash with zbar's C++ wrappers.
#include <zbar.h>

#include "platform/camera/CodeRecognizer.h"
#include "recognition_samples.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <QGuiApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>

namespace {

using namespace zbar; // zbar's C interface lives in this namespace when compiled as C++
using RecognitionSamples::CodeKind;

// zbar restricted to the same family of symbols as the scanner's button.
class ZbarReader {
public:
    // Every symbology is switched off first, then only the chosen family is switched back on.
    // QrCode enables ZBAR_QRCODE alone; any other value enables the seven linear and PDF417 types.
    explicit ZbarReader(ScanSymbology symbology)
        : m_scanner(zbar_image_scanner_create()) {
        // With ZBAR_NONE the setting applies to every symbology, so all of them start disabled.
        zbar_image_scanner_set_config(m_scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
        const auto enable = [this](zbar_symbol_type_t type) {
            zbar_image_scanner_set_config(m_scanner, type, ZBAR_CFG_ENABLE, 1);
        };
        if (symbology == ScanSymbology::QrCode) {
            enable(ZBAR_QRCODE);
        } else {
            // zbar has no Aztec reader.
            for (zbar_symbol_type_t type : {ZBAR_CODE128, ZBAR_EAN8, ZBAR_UPCE, ZBAR_CODE39,
                                            ZBAR_PDF417, ZBAR_CODE93, ZBAR_EAN13})
                enable(type);
        }
    }
    // The reader owns its scanner and destroys it here. Copying is deleted so that two readers
    // never destroy the same scanner.
    ~ZbarReader() { zbar_image_scanner_destroy(m_scanner); }
    ZbarReader(const ZbarReader&) = delete;
    ZbarReader& operator=(const ZbarReader&) = delete;

    // frame: Format_Grayscale8 with no row padding.
    std::optional<QString> read(const QImage& frame) {
        // A new zbar image is made for each call and points at the frame's pixels. Y800 is 8-bit
        // grey at one byte per pixel, so the byte count must equal width times height; for
        // example, 1280x720 gives 921,600. Padded rows would break that.
        zbar_image_t* image = zbar_image_create();
        zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
        zbar_image_set_size(image, unsigned(frame.width()), unsigned(frame.height()));
        // With a null cleanup handler, zbar does not free these pixels when the image is
        // destroyed; the frame keeps ownership.
        zbar_image_set_data(image, frame.constBits(), size_t(frame.sizeInBytes()), nullptr);
        std::optional<QString> text;
        // zbar_scan_image returns the number of symbols found. Only the first symbol's text is
        // kept, and a count of zero or less leaves the result empty.
        if (zbar_scan_image(m_scanner, image) > 0) {
            const zbar_symbol_t* symbol = zbar_image_first_symbol(image);
            text = QString::fromUtf8(zbar_symbol_get_data(symbol),
                                     int(zbar_symbol_get_data_length(symbol)));
        }
        zbar_image_destroy(image);
        return text;
    }

private:
    zbar_image_scanner_t* m_scanner;
};

// ZXing-cpp with its library defaults (try harder, rotate, downscale), formats restricted
// like the scanner's: shows what the scanner's own settings buy.
std::optional<QString> readZxingDefaults(const QImage& frame, ScanSymbology symbology) {
    // The formats match the scanner's family, Aztec included; every other hint keeps the library
    // default. QrCode selects QRCode alone, and BarCode selects eight formats.
    ZXing::DecodeHints hints;
    hints.setFormats(symbology == ScanSymbology::QrCode
                         ? ZXing::BarcodeFormats(ZXing::BarcodeFormat::QRCode)
                         : ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::EAN8 |
                               ZXing::BarcodeFormat::UPCE | ZXing::BarcodeFormat::Code39 |
                               ZXing::BarcodeFormat::PDF417 | ZXing::BarcodeFormat::Aztec |
                               ZXing::BarcodeFormat::Code93 | ZXing::BarcodeFormat::EAN13);
    // Lum reads one grey byte per pixel. Rows are stepped by bytesPerLine, so this path also
    // handles padded frames.
    const ZXing::ImageView view(frame.constBits(), frame.width(), frame.height(),
                                ZXing::ImageFormat::Lum, int(frame.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    // An invalid result means nothing was found and gives nullopt, the same convention as
    // ZbarReader::read.
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

// The frames timed: a QR code and an EAN-13 in the middle of the frame, with camera noise.
const QImage& timedFrame(const QString& kindName) {
    // The map caches one frame per kind name. The first call renders it with fixed distortion
    // (scale 0.8, rotation 6, noise 10), and every later call returns the same image, so all
    // readers and iterations time identical pixels. Inserting into a std::map does not move
    // existing entries, so references returned earlier stay valid.
    static std::map<QString, QImage> frames;
    auto it = frames.find(kindName);
    if (it == frames.end()) {
        RecognitionSamples::Distortion distortion;
        distortion.scale = 0.8;
        distortion.rotation = 6;
        distortion.noise = 10;
        it = frames
                 .emplace(kindName,
                          RecognitionSamples::frame(RecognitionSamples::kind(kindName), distortion))
                 .first;
    }
    return it->second;
}

// Marks the run as failed when nothing, or a different text, is read. CollectingReporter then
// drops the run, and printRatio shows n/a for it.
void checkFound(benchmark::State& state, const std::optional<QString>& text, const CodeKind& kind) {
    if (!text || *text != kind.expect)
        state.SkipWithError("the timed frame was not decoded");
}

// One decode is checked before timing; the loop then times only repeated recognition of that same
// frame.
void scannerFrame(benchmark::State& state, const QString& kindName) {
    const CodeKind kind = RecognitionSamples::kind(kindName);
    const QImage& frame = timedFrame(kindName);
    const auto first = CodeRecognizer::recognize(frame, kind.symbology);
    // Reduces the recognizer's result to its text so that it is compared the same way as the other
    // readers' results.
    checkFound(state, first ? std::optional(first->text) : std::nullopt, kind);
    for (auto _ : state) {
        auto code = CodeRecognizer::recognize(frame, kind.symbology);
        benchmark::DoNotOptimize(code);
    }
}

void zbarFrame(benchmark::State& state, const QString& kindName) {
    const CodeKind kind = RecognitionSamples::kind(kindName);
    const QImage& frame = timedFrame(kindName);
    // Built outside the loop, so creating and configuring the zbar scanner is not part of the
    // time.
    ZbarReader reader(kind.symbology);
    checkFound(state, reader.read(frame), kind);
    for (auto _ : state) {
        auto text = reader.read(frame);
        benchmark::DoNotOptimize(text);
    }
}

void zxingDefaultsFrame(benchmark::State& state, const QString& kindName) {
    const CodeKind kind = RecognitionSamples::kind(kindName);
    const QImage& frame = timedFrame(kindName);
    // The hints are rebuilt on every call, so their setup counts inside this reader's time.
    checkFound(state, readZxingDefaults(frame, kind.symbology), kind);
    for (auto _ : state) {
        auto text = readZxingDefaults(frame, kind.symbology);
        benchmark::DoNotOptimize(text);
    }
}

// The kind strings are resolved through RecognitionSamples::kind; each function's name must match
// the names that main later passes to printRatio.
void BM_Scanner_QR(benchmark::State& state) {
    scannerFrame(state, QStringLiteral("QRCode"));
}
void BM_Zbar_QR(benchmark::State& state) {
    zbarFrame(state, QStringLiteral("QRCode"));
}
void BM_ZxingDefaults_QR(benchmark::State& state) {
    zxingDefaultsFrame(state, QStringLiteral("QRCode"));
}
void BM_Scanner_EAN13(benchmark::State& state) {
    scannerFrame(state, QStringLiteral("EAN-13"));
}
void BM_Zbar_EAN13(benchmark::State& state) {
    zbarFrame(state, QStringLiteral("EAN-13"));
}
void BM_ZxingDefaults_EAN13(benchmark::State& state) {
    zxingDefaultsFrame(state, QStringLiteral("EAN-13"));
}

// Most frames hold no code at all; their cost bounds how many frames per second are read.
const QImage& emptyFrame() {
    // Generated on first use and shared by all four empty-frame benchmarks.
    static const QImage frame = RecognitionSamples::emptyFrame();
    return frame;
}

// Nothing is checked here, because the cost of searching and finding nothing is itself the
// measurement.
void BM_Scanner_Empty_QR(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(CodeRecognizer::recognize(emptyFrame(), ScanSymbology::QrCode));
}
void BM_Zbar_Empty_QR(benchmark::State& state) {
    ZbarReader reader(ScanSymbology::QrCode);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.read(emptyFrame()));
}
void BM_Scanner_Empty_Bar(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(CodeRecognizer::recognize(emptyFrame(), ScanSymbology::BarCode));
}
void BM_Zbar_Empty_Bar(benchmark::State& state) {
    ZbarReader reader(ScanSymbology::BarCode);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.read(emptyFrame()));
}

// Times are reported in milliseconds, so the values that CollectingReporter stores and printRatio
// prints are in milliseconds too.
BENCHMARK(BM_Scanner_QR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zbar_QR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZxingDefaults_QR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scanner_EAN13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zbar_EAN13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZxingDefaults_EAN13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scanner_Empty_QR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zbar_Empty_QR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scanner_Empty_Bar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zbar_Empty_Bar)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration so the ratios can be printed after the table.
class CollectingReporter final : public benchmark::ConsoleReporter {
public:
    // Keeps only plain iteration runs that had no error, keyed by benchmark name; aggregates and
    // failed runs are left out. The runs are then passed on, so the console table still prints.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                cpuMs[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpuMs;
};

// Divides our time by the baseline time. For example, 0.80 ms against 2.00 ms prints 0.40, which
// is under the 0.50 goal. A missing key or a baseline of zero or less prints n/a instead of
// dividing.
void printRatio(const CollectingReporter& reporter, const char* label, const std::string& ours,
                const std::string& baseline) {
    const auto a = reporter.cpuMs.find(ours);
    const auto b = reporter.cpuMs.find(baseline);
    if (a == reporter.cpuMs.end() || b == reporter.cpuMs.end() || b->second <= 0) {
        std::printf("%-34s n/a (a run failed or was filtered out)\n", label);
        return;
    }
    std::printf("%-34s %.3f ms / %.3f ms = %.2f\n", label, a->second, b->second,
                a->second / b->second);
}

// What one reader made of a set of frames holding a code.
struct Count {
    int read = 0;    // the encoded text
    int misread = 0; // some other text: worse than nothing, it credits the wrong code
};

// Frame count and per-reader counts for one kind; add sums one tally into another to build the two
// summary rows.
struct Tally {
    int total = 0;
    Count scanner;
    Count zbar;
    Count zxingDefaults;

    void add(const Tally& other) {
        total += other.total;
        // The pointer pairs let a single loop body add each reader's two counts.
        for (auto [mine, theirs] :
             {std::pair{&scanner, &other.scanner}, std::pair{&zbar, &other.zbar},
              std::pair{&zxingDefaults, &other.zxingDefaults}}) {
            mine->read += theirs->read;
            mine->misread += theirs->misread;
        }
    }
};

// A nullopt result counts as neither read nor misread; it lowers the rate only by being part of
// the total.
void count(Count& count, const std::optional<QString>& text, const CodeKind& kind) {
    if (!text)
        return;
    if (*text == kind.expect)
        ++count.read;
    else
        ++count.misread;
}

// Kinds zbar has no working reader for: it has no Aztec reader at all, and its PDF417 code
// stops at the codewords (its own build notes call it incomplete), so it never returns text.
bool zbarReads(const QString& kindName) {
    // Only these two names are excluded; every other kind counts toward the row that compares all
    // three readers.
    return kindName != QLatin1String("Aztec") && kindName != QLatin1String("PDF417");
}

// verbose: one line per sample (RECOGNITION_BENCH_VERBOSE=1)
void printDetectionRates(bool verbose) {
    // The std::map keeps table rows in kind-name order. Both zbar readers are reused across all
    // samples.
    std::map<QString, Tally> byKind;
    ZbarReader zbarQr(ScanSymbology::QrCode);
    ZbarReader zbarBar(ScanSymbology::BarCode);
    for (const RecognitionSamples::Sample& sample : RecognitionSamples::generatedSet()) {
        // Each sample is rendered once, and the same image goes to all three readers.
        const QImage image = sample.render();
        const CodeKind& kind = sample.kind;
        const auto code = CodeRecognizer::recognize(image, kind.symbology);
        const auto scannerText = code ? std::optional(code->text) : std::nullopt;
        const auto zbarText =
            (kind.symbology == ScanSymbology::QrCode ? zbarQr : zbarBar).read(image);
        const auto defaultsText = readZxingDefaults(image, kind.symbology);
        if (verbose)
            std::printf("%-48s scanner %-14s zbar %-14s zx-dflt %s\n", qPrintable(sample.label),
                        qPrintable(scannerText.value_or(QStringLiteral("-"))),
                        qPrintable(zbarText.value_or(QStringLiteral("-"))),
                        qPrintable(defaultsText.value_or(QStringLiteral("-"))));
        // operator[] creates a zeroed tally the first time a kind appears.
        Tally& tally = byKind[kind.name];
        ++tally.total;
        count(tally.scanner, scannerText, kind);
        count(tally.zbar, zbarText, kind);
        count(tally.zxingDefaults, defaultsText, kind);
    }

    // A total of zero gives 0.0 instead of dividing. For example, 45 read out of 60 frames gives
    // 75.0%.
    const auto rate = [](int n, int total) { return total ? 100.0 * n / total : 0.0; };
    std::printf("\nDetection rate over the generated set (scale x rotation x noise per kind);\n"
                "in brackets the misreads (a text that is not the encoded one)\n");
    std::printf("%-36s %6s %13s %13s %13s\n", "kind", "frames", "scanner", "zbar", "zx-dflt");
    const auto line = [&](const QString& name, const Tally& t) {
        std::printf("%-36s %6d", qPrintable(name), t.total);
        // The rate is a percentage of the kind's frames; misreads appear as a plain count in
        // brackets.
        for (const Count& c : {t.scanner, t.zbar, t.zxingDefaults})
            std::printf(" %6.1f%% [%2d]", rate(c.read, t.total), c.misread);
        std::printf("\n");
    };
    Tally all;
    Tally both;
    // Every kind goes into "all kinds", but only kinds zbar can read go into the second row, so
    // that row compares the readers on the same ground.
    for (const auto& [name, tally] : byKind) {
        line(name, tally);
        all.add(tally);
        if (zbarReads(name))
            both.add(tally);
    }
    line(QStringLiteral("all kinds"), all);
    line(QStringLiteral("kinds both read (no Aztec, PDF417)"), both);

    // Every frame without a code, searched for either family: anything found is a false code.
    const std::vector<QImage> empty = RecognitionSamples::framesWithoutCode(40);
    int scannerFound = 0;
    int zbarFound = 0;
    int defaultsFound = 0;
    for (const QImage& frame : empty) {
        // Each frame is searched once per family, so a reader's count can reach twice the number
        // of frames.
        for (ScanSymbology symbology : {ScanSymbology::QrCode, ScanSymbology::BarCode}) {
            const auto code = CodeRecognizer::recognize(frame, symbology);
            const auto zbarText =
                (symbology == ScanSymbology::QrCode ? zbarQr : zbarBar).read(frame);
            const auto defaultsText = readZxingDefaults(frame, symbology);
            // Each has_value() adds 0 or 1, so the counts tally searches that returned anything.
            scannerFound += code.has_value();
            zbarFound += zbarText.has_value();
            defaultsFound += defaultsText.has_value();
            if (verbose && (code || zbarText || defaultsText))
                std::printf("found on a frame without code: scanner %s zbar %s zx-dflt %s\n",
                            qPrintable(code ? code->type + u':' + code->text : QStringLiteral("-")),
                            qPrintable(zbarText.value_or(QStringLiteral("-"))),
                            qPrintable(defaultsText.value_or(QStringLiteral("-"))));
        }
    }
    // Prints the size of the returned set rather than the requested 40.
    std::printf(
        "\nCodes found on %d frames without a code (plain and with decoy bars), each searched\n"
        "for QR codes and for bar codes: scanner %d, zbar %d, zx-dflt %d\n",
        int(empty.size()), scannerFound, zbarFound, defaultsFound);
}

} // namespace

int main(int argc, char** argv) {
    // QPainter draws the sample frames; no window is opened.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication is enough, since only QImage and QPainter are used and no widget is created.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Flags left unrecognised after Initialize end the program with 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CollectingReporter reporter;
    // The table prints first, and the ratios below are read from the times the reporter collected.
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nTime per 1280x720 frame, scanner / zbar (goal: at most 0.50)\n");
    printRatio(reporter, "QR code frame", "BM_Scanner_QR", "BM_Zbar_QR");
    printRatio(reporter, "EAN-13 frame", "BM_Scanner_EAN13", "BM_Zbar_EAN13");
    printRatio(reporter, "frame without code, QR", "BM_Scanner_Empty_QR", "BM_Zbar_Empty_QR");
    printRatio(reporter, "frame without code, bar codes", "BM_Scanner_Empty_Bar",
               "BM_Zbar_Empty_Bar");
    std::printf("Library defaults / zbar, for reference\n");
    printRatio(reporter, "QR code frame", "BM_ZxingDefaults_QR", "BM_Zbar_QR");
    printRatio(reporter, "EAN-13 frame", "BM_ZxingDefaults_EAN13", "BM_Zbar_EAN13");

    // Detection rates print last. qEnvironmentVariableIntValue gives 0 when the variable is unset
    // or not a number, so only a nonzero number turns on per-sample lines.
    printDetectionRates(qEnvironmentVariableIntValue("RECOGNITION_BENCH_VERBOSE") != 0);
    benchmark::Shutdown();
    return 0;
}
