// Opening the three-column area picker: loading "area.plist" and building the picker's model
// (31 provinces, 369 cities, 3,024 districts), against one bare QXmlStreamReader pass over
// the same file. Prints the ratio of the two, and that of building the whole picker.
#include "state/AppResources.h"
#include "widgets/GeoAreaModel.h"
#include "widgets/GeoAreaPickerView.h"

#include "support/BenchSupport.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Resolved once and cached. An empty path means the resource was not found, and main checks for
// that before any benchmark runs.
const QString& areaFile() {
    static const QString path =
        AppResources::pathForResource(QStringLiteral("area"), QStringLiteral("plist"));
    return path;
}

// Reads the file and walks its tokens once, touching every text.
qsizetype bareReaderPass() {
    // A file that cannot be opened gives -1 instead of a character count.
    QFile file(areaFile());
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader reader(file.readAll());
    // Summing every text's size gives DoNotOptimize a result that depends on each token read.
    qsizetype characters = 0;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::Characters)
            characters += reader.text().size();
    return characters;
}

GeoAreaModel loadModel() {
    return GeoAreaModel::forStyle(GeoAreaPickerStyle::StateCityAndDistrict);
}

void BM_BareXmlStreamReader(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(bareReaderPass());
}
BENCHMARK(BM_BareXmlStreamReader)->Unit(benchmark::kMillisecond);

void BM_LoadAreaModel(benchmark::State& state) {
    for (auto _ : state) {
        const GeoAreaModel model = loadModel();
        // The full file yields 3,024 districts. Any other count marks the run as failed, which
        // catches a missing or partly read file.
        if (model.districtCount() != 3024)
            state.SkipWithError("area.plist did not load");
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_LoadAreaModel)->Unit(benchmark::kMillisecond);

void BM_BuildAreaPicker(benchmark::State& state) {
    for (auto _ : state) {
        GeoAreaPickerView picker(GeoAreaPickerStyle::StateCityAndDistrict, nullptr);
        // Passing locate()'s result to DoNotOptimize keeps the construction from being dropped.
        benchmark::DoNotOptimize(picker.locate());
    }
}
BENCHMARK(BM_BuildAreaPicker)->Unit(benchmark::kMillisecond);

// Rounds behind each median timed after the benchmark table; an odd count gives a single middle
// value.
constexpr int kRounds = 31;

} // namespace

int main(int argc, char** argv) {
    // Without a display the picker widgets still build. A platform that is already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Turns off kovira.info logging, so the timings measure the work and not the log lines.
    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
    if (areaFile().isEmpty()) {
        std::fprintf(stderr, "geo_bench: area.plist is not among the resources\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Timed again outside Google Benchmark so the three medians can be compared directly. For
    // example, bare 2.00 ms and model 5.00 ms print a ratio of 2.50x, which is within the 3x goal.
    const double bare =
        bench::medianMs([] { benchmark::DoNotOptimize(bareReaderPass()); }, kRounds);
    const double model = bench::medianMs([] { benchmark::DoNotOptimize(loadModel()); }, kRounds);
    const double picker = bench::medianMs(
        [] {
            GeoAreaPickerView view(GeoAreaPickerStyle::StateCityAndDistrict, nullptr);
            benchmark::DoNotOptimize(view.locate());
        },
        kRounds);
    // Opens the file only to print its size; the timed passes read it separately.
    std::printf("area.plist: %lld bytes\n", static_cast<long long>(QFile(areaFile()).size()));
    std::printf("bare QXmlStreamReader pass: %.2f ms, load + model: %.2f ms, whole picker: "
                "%.2f ms\n",
                bare, model, picker);
    std::printf("ratio load + model / bare pass: %.2fx (goal: at most 3x)\n", model / bare);
    std::printf("ratio whole picker / bare pass: %.2fx\n", picker / bare);
    benchmark::Shutdown();
    return 0;
}
