// Extracting and decoding a large reply (5,000 activity records, about 1 MB) against one bare
// QXmlStreamReader pass over the same bytes. Prints the ratio of the two.
#include "service/SoapRequest.h"
#include "service/XMLParser.h"

#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// Wraps a compact JSON object, Msg plus a List of 5000 activity records, in getActivityResult of a
// SOAP envelope. toHtmlEscaped turns every quote into an entity, so the reader must unescape
// throughout the text.
QByteArray activityReply() {
    QJsonArray activities;
    for (int i = 0; i < 5000; ++i) {
        activities.append(QJsonObject{
            {"ActId", QString::number(100000 + i)},
            {"Title", QStringLiteral("会员日双倍积分活动 第%1期").arg(i)},
            {"Picture", QStringLiteral("http://127.0.0.1:8088/images/activity-%1.png").arg(i % 40)},
            {"StartTime", "2026-05-01"},
            {"EndTime", "2026-05-31"},
        });
    }
    const QJsonObject reply{{"Msg", "1"}, {"List", activities}};
    const QString json = QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
            "<getActivityResponse xmlns=\"http://127.0.0.1:8088/QVTRShop/\"><getActivityResult>" +
            json.toHtmlEscaped() +
            "</getActivityResult></getActivityResponse></soap:Body></soap:Envelope>")
        .toUtf8();
}

// Built on first use and shared by both benchmarks and the median runs, so every measurement reads
// the same bytes.
const QByteArray& reply() {
    static const QByteArray bytes = activityReply();
    return bytes;
}

// Sums the length of all character data so the pass yields a result that depends on the whole
// document.
qsizetype bareReaderPass(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    qsizetype characters = 0;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::Characters)
            characters += reader.text().size();
    return characters;
}

// decoded stays an invalid QVariant unless the parser invokes the callback with the getActivity
// reply text.
QVariant extractAndDecode(const QByteArray& bytes) {
    QVariant decoded;
    XMLParser parser;
    parser.parseXMLWithData(
        bytes, QStringLiteral("getActivity"),
        [&](const QString& text) { decoded = SoapRequest::decodeReplyText(text); }, {});
    return decoded;
}

void BM_BareXmlStreamReader(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(bareReaderPass(reply()));
    state.SetBytesProcessed(state.iterations() * reply().size());
}
BENCHMARK(BM_BareXmlStreamReader)->Unit(benchmark::kMillisecond);

void BM_ExtractAndDecode(benchmark::State& state) {
    for (auto _ : state) {
        const QVariant decoded = extractAndDecode(reply());
        // Getting all 5000 records back shows the whole List decoded; any other count marks the
        // run as failed.
        if (decoded.toMap().value("List").toList().size() != 5000)
            state.SkipWithError("reply did not decode");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * reply().size());
}
BENCHMARK(BM_ExtractAndDecode)->Unit(benchmark::kMillisecond);

// Rounds per median in main's own comparison.
constexpr int kRounds = 15;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The decoder logs the whole reply text; keep the measurement about parsing.
    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Measured again outside the benchmark library so both medians behind the printed ratio are
    // taken the same way.
    const double bare =
        bench::medianMs([] { benchmark::DoNotOptimize(bareReaderPass(reply())); }, kRounds);
    const double full =
        bench::medianMs([] { benchmark::DoNotOptimize(extractAndDecode(reply())); }, kRounds);
    std::printf("reply size: %.2f MB\n", reply().size() / 1e6);
    std::printf("bare QXmlStreamReader pass: %.2f ms, extraction + decoding: %.2f ms\n", bare,
                full);
    std::printf("ratio extraction+decoding / bare pass: %.2fx (goal: at most 2x)\n", full / bare);
    benchmark::Shutdown();
    return 0;
}
