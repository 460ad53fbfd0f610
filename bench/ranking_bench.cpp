// Showing the points ranking of 200 accounts with 20 product lines each as the ranking page
// does it: the service's SOAP reply decoded, one record per account built, the chart drawn
// and the 200 headers laid out; against decoding the same reply alone. Prints the ratio, and
// the steps on their own to show which one dominates.

#include "screens/shop/IntegralContestModel.h"
#include "screens/shop/IntegralContestView.h"
#include "screens/shop/RankingChart.h"
#include "widgets/SectionTableView.h"

#include "support/BenchSupport.h"
#include "support/ServiceReply.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kAccounts = 200;
constexpr int kLines = 20;

QJsonArray ranking() {
    QJsonArray order;
    for (int a = 0; a < kAccounts; ++a) {
        QJsonArray lines;
        for (int l = 0; l < kLines; ++l)
            lines.append(
                QJsonObject{{"ProName", QStringLiteral("婴幼儿配方奶粉%1段 800克罐装").arg(l)},
                            {"Amount", QString::number(kLines - l)}});
        order.append(QJsonObject{{"UserName", QStringLiteral("店员%1").arg(a)},
                                 {"UserType", a == 0 ? "1" : "0"},
                                 {"Idot", QString::number(10000 - a * 37)},
                                 {"Order", QString::number(a + 1)},
                                 {"ProList", lines}});
    }
    return order;
}

// The bytes the service answers integralOrder with.
const QByteArray& replyBody() {
    static const QByteArray body = bench::serviceReply(QStringLiteral("integralOrder"),
                                                       {{"Msg", "1"}, {"OrderResult", ranking()}});
    return body;
}

QVariantMap decodeReply() {
    return bench::decodeServiceReply(replyBody(), QStringLiteral("integralOrder"));
}

struct RankingPage {
    IntegralContestView view;
    RankingPage() {
        view.resize(375, 559);
        view.show();
        QCoreApplication::processEvents();
    }
    void show(const QVariantList& order) {
        view.setContestArray(order);
        settle();
    }
    // What the event loop does before the next paint: layouts done, rows taken off deleted.
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_ShowRanking(benchmark::State& state) {
    RankingPage page;
    for (auto _ : state)
        page.show(decodeReply().value(QStringLiteral("OrderResult")).toList());
    if (page.view.tableView()->numberOfSections() != kAccounts)
        state.SkipWithError("the page did not show every account");
}
BENCHMARK(BM_ShowRanking)->Unit(benchmark::kMicrosecond);

void BM_DecodeReply(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeReply());
}
BENCHMARK(BM_DecodeReply)->Unit(benchmark::kMicrosecond);

void BM_BuildRecords(benchmark::State& state) {
    const QVariantList order = decodeReply().value(QStringLiteral("OrderResult")).toList();
    for (auto _ : state) {
        IntegralContestList entries;
        for (const QVariant& item : order)
            entries.append(makeRecord<IntegralContestModel>(item.toMap()));
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_BuildRecords)->Unit(benchmark::kMicrosecond);

void BM_DrawChart(benchmark::State& state) {
    const QVariantList order = decodeReply().value(QStringLiteral("OrderResult")).toList();
    RankingChart chart(QStringLiteral("积分"));
    chart.resize(375, RankingChart::kHeight);
    for (auto _ : state) {
        RankingChart::Totals totals;
        for (const QVariant& item : order) {
            const QVariantMap entry = item.toMap();
            totals.append(
                {entry.value("UserName").toString(), entry.value("Idot").toString().toDouble()});
        }
        chart.setTotals(totals);
        RankingPage::settle();
    }
}
BENCHMARK(BM_DrawChart)->Unit(benchmark::kMicrosecond);

// The same page shown again with the decoded reply at hand: records, chart and layout.
void BM_ShowDecoded(benchmark::State& state) {
    RankingPage page;
    const QVariantList order = decodeReply().value(QStringLiteral("OrderResult")).toList();
    for (auto _ : state)
        page.show(order);
}
BENCHMARK(BM_ShowDecoded)->Unit(benchmark::kMicrosecond);

// Every account unfolded: 4000 product rows built and laid out (not what a reply shows, which
// starts folded; the worst a user can reach).
void BM_UnfoldAll(benchmark::State& state) {
    RankingPage page;
    page.show(decodeReply().value(QStringLiteral("OrderResult")).toList());
    for (auto _ : state) {
        for (const auto& entry : page.view.entries())
            entry->isOpen = !entry->isOpen;
        page.view.clickHeadView();
        RankingPage::settle();
    }
}
BENCHMARK(BM_UnfoldAll)->Unit(benchmark::kMicrosecond)->Iterations(6);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double show = reporter.time("BM_ShowRanking");
    const double decode = reporter.time("BM_DecodeReply");
    if (show > 0 && decode > 0) {
        std::printf("ranking of %d accounts x %d lines (%lld bytes): show %.0f us, decode alone "
                    "%.0f us\n",
                    kAccounts, kLines, static_cast<long long>(replyBody().size()), show, decode);
        std::printf("ratio show / decode: %.1fx\n", show / decode);
        for (const char* step :
             {"BM_DecodeReply", "BM_BuildRecords", "BM_DrawChart", "BM_ShowDecoded"})
            std::printf("  %-16s %8.0f us  (%3.0f%% of showing)\n", step, reporter.time(step),
                        100.0 * reporter.time(step) / show);
        std::printf("  layout of the 200 headers ~ %.0f us (show decoded - records - chart)\n",
                    reporter.time("BM_ShowDecoded") - reporter.time("BM_BuildRecords") -
                        reporter.time("BM_DrawChart"));
    }
    benchmark::Shutdown();
    return 0;
}
