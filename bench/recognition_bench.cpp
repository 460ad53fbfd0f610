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
    explicit ZbarReader(ScanSymbology symbology)
        : m_scanner(zbar_image_scanner_create()) {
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
    ~ZbarReader() { zbar_image_scanner_destroy(m_scanner); }
    ZbarReader(const ZbarReader&) = delete;
    ZbarReader& operator=(const ZbarReader&) = delete;

    // frame: Format_Grayscale8 with no row padding.
    std::optional<QString> read(const QImage& frame) {
        zbar_image_t* image = zbar_image_create();
        zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
        zbar_image_set_size(image, unsigned(frame.width()), unsigned(frame.height()));
        zbar_image_set_data(image, frame.constBits(), size_t(frame.sizeInBytes()), nullptr);
        std::optional<QString> text;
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
    ZXing::DecodeHints hints;
    hints.setFormats(symbology == ScanSymbology::QrCode
                         ? ZXing::BarcodeFormats(ZXing::BarcodeFormat::QRCode)
                         : ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::EAN8 |
                               ZXing::BarcodeFormat::UPCE | ZXing::BarcodeFormat::Code39 |
                               ZXing::BarcodeFormat::PDF417 | ZXing::BarcodeFormat::Aztec |
                               ZXing::BarcodeFormat::Code93 | ZXing::BarcodeFormat::EAN13);
    const ZXing::ImageView view(frame.constBits(), frame.width(), frame.height(),
                                ZXing::ImageFormat::Lum, int(frame.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

// The frames timed: a QR code and an EAN-13 in the middle of the frame, with camera noise.
const QImage& timedFrame(const QString& kindName) {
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

void checkFound(benchmark::State& state, const std::optional<QString>& text, const CodeKind& kind) {
    if (!text || *text != kind.expect)
        state.SkipWithError("the timed frame was not decoded");
}

void scannerFrame(benchmark::State& state, const QString& kindName) {
    const CodeKind kind = RecognitionSamples::kind(kindName);
    const QImage& frame = timedFrame(kindName);
    const auto first = CodeRecognizer::recognize(frame, kind.symbology);
    checkFound(state, first ? std::optional(first->text) : std::nullopt, kind);
    for (auto _ : state) {
        auto code = CodeRecognizer::recognize(frame, kind.symbology);
        benchmark::DoNotOptimize(code);
    }
}

void zbarFrame(benchmark::State& state, const QString& kindName) {
    const CodeKind kind = RecognitionSamples::kind(kindName);
    const QImage& frame = timedFrame(kindName);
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
    checkFound(state, readZxingDefaults(frame, kind.symbology), kind);
    for (auto _ : state) {
        auto text = readZxingDefaults(frame, kind.symbology);
        benchmark::DoNotOptimize(text);
    }
}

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
    static const QImage frame = RecognitionSamples::emptyFrame();
    return frame;
}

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
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                cpuMs[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpuMs;
};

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

struct Tally {
    int total = 0;
    int scanner = 0;
    int zbar = 0;
    int zxingDefaults = 0;
};

// verbose: one line per sample (RECOGNITION_BENCH_VERBOSE=1)
void printDetectionRates(bool verbose) {
    std::map<QString, Tally> byKind;
    Tally all;
    Tally zbarKinds; // kinds zbar can read at all (everything but Aztec)
    ZbarReader zbarQr(ScanSymbology::QrCode);
    ZbarReader zbarBar(ScanSymbology::BarCode);
    for (const RecognitionSamples::Sample& sample : RecognitionSamples::generatedSet()) {
        const QImage image = sample.render();
        const CodeKind& kind = sample.kind;
        const auto code = CodeRecognizer::recognize(image, kind.symbology);
        const bool scanner = code && code->text == kind.expect;
        const auto zbarText =
            (kind.symbology == ScanSymbology::QrCode ? zbarQr : zbarBar).read(image);
        const bool zbar = zbarText && *zbarText == kind.expect;
        const auto defaultsText = readZxingDefaults(image, kind.symbology);
        const bool defaults = defaultsText && *defaultsText == kind.expect;
        if (verbose)
            std::printf("%-48s scanner %d zbar %d zx-dflt %d\n", qPrintable(sample.label),
                        int(scanner), int(zbar), int(defaults));
        for (Tally* tally : {&byKind[kind.name], &all}) {
            ++tally->total;
            tally->scanner += scanner;
            tally->zbar += zbar;
            tally->zxingDefaults += defaults;
        }
        if (kind.name != QLatin1String("Aztec")) {
            ++zbarKinds.total;
            zbarKinds.scanner += scanner;
            zbarKinds.zbar += zbar;
            zbarKinds.zxingDefaults += defaults;
        }
    }
    const auto rate = [](int n, int total) { return total ? 100.0 * n / total : 0.0; };
    std::printf("\nDetection rate over the generated set (scale x rotation x noise per kind)\n");
    std::printf("%-22s %7s %9s %9s %9s\n", "kind", "frames", "scanner", "zbar", "zx-dflt");
    const auto line = [&](const QString& name, const Tally& t) {
        std::printf("%-22s %7d %8.1f%% %8.1f%% %8.1f%%\n", qPrintable(name), t.total,
                    rate(t.scanner, t.total), rate(t.zbar, t.total),
                    rate(t.zxingDefaults, t.total));
    };
    for (const auto& [name, tally] : byKind)
        line(name, tally);
    line(QStringLiteral("all kinds"), all);
    line(QStringLiteral("kinds zbar reads"), zbarKinds);
}

} // namespace

int main(int argc, char** argv) {
    // QPainter draws the sample frames; no window is opened.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CollectingReporter reporter;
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

    printDetectionRates(qEnvironmentVariableIntValue("RECOGNITION_BENCH_VERBOSE") != 0);
    benchmark::Shutdown();
    return 0;
}
