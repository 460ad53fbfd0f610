// Opening the three-column area picker: loading "area.plist" and building the picker's model
// (31 provinces, 369 cities, 3,024 districts), against one bare QXmlStreamReader pass over
// the same file. Prints the ratio of the two, and that of building the whole picker.
#include "state/AppResources.h"
#include "widgets/GeoAreaModel.h"
#include "widgets/GeoAreaPickerView.h"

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

const QString& areaFile() {
    static const QString path =
        AppResources::pathForResource(QStringLiteral("area"), QStringLiteral("plist"));
    return path;
}

// Reads the file and walks its tokens once, touching every text.
qsizetype bareReaderPass() {
    QFile file(areaFile());
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader reader(file.readAll());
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
        if (model.districtCount() != 3024)
            state.SkipWithError("area.plist did not load");
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_LoadAreaModel)->Unit(benchmark::kMillisecond);

void BM_BuildAreaPicker(benchmark::State& state) {
    for (auto _ : state) {
        GeoAreaPickerView picker(GeoAreaPickerStyle::StateCityAndDistrict, nullptr);
        benchmark::DoNotOptimize(picker.locate());
    }
}
BENCHMARK(BM_BuildAreaPicker)->Unit(benchmark::kMillisecond);

// Median of repeated runs, for the printed ratio.
template <typename F> double medianMs(F&& run, int rounds = 31) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
    if (areaFile().isEmpty()) {
        std::fprintf(stderr, "geo_bench: area.plist is not among the resources\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const double bare = medianMs([] { benchmark::DoNotOptimize(bareReaderPass()); });
    const double model = medianMs([] { benchmark::DoNotOptimize(loadModel()); });
    const double picker = medianMs([] {
        GeoAreaPickerView view(GeoAreaPickerStyle::StateCityAndDistrict, nullptr);
        benchmark::DoNotOptimize(view.locate());
    });
    std::printf("area.plist: %lld bytes\n", static_cast<long long>(QFile(areaFile()).size()));
    std::printf("bare QXmlStreamReader pass: %.2f ms, load + model: %.2f ms, whole picker: "
                "%.2f ms\n",
                bare, model, picker);
    std::printf("ratio load + model / bare pass: %.2fx (goal: at most 3x)\n", model / bare);
    std::printf("ratio whole picker / bare pass: %.2fx\n", picker / bare);
    benchmark::Shutdown();
    return 0;
}
