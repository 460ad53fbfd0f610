// Refreshing one page of 20 clerks as the clerk list does it: the service's SOAP reply
// decoded, the stored list replaced (remove all, insert the 20 accounts, save once) and the
// enabled accounts built into rows and laid out; against deleting and inserting the same 20
// rows with plain SQLite in one transaction. Prints the ratio, and the three steps on their
// own to show which one dominates.

#include "screens/shop/ClerkPages.h"
#include "screens/shop/MyClerkTableView.h"
#include "state/store/ClerkEntityManager.h"

#include "support/BenchSupport.h"

#include "support/ServiceReply.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kRows = 20;

QJsonArray pageOfClerks() {
    QJsonArray clerks;
    for (int i = 0; i < kRows; ++i)
        clerks.append(QJsonObject{{"UserName", QStringLiteral("店员%1").arg(i)},
                                  {"UserPhone", QStringLiteral("139%1").arg(i, 8, 10, QChar('0'))},
                                  {"UserType", i == 0 ? "1" : "0"},
                                  {"IsUse", i % 7 == 3 ? "0" : "1"}});
    return clerks;
}

// The bytes the service answers getClerk with.
const QByteArray& replyBody() {
    static const QByteArray body = bench::serviceReply(QStringLiteral("getClerk"),
                                                       {{"Msg", "1"}, {"MyClerk", pageOfClerks()}});
    return body;
}

QVariantMap decodeReply() {
    return bench::decodeServiceReply(replyBody(), QStringLiteral("getClerk"));
}

// What the clerk list holds: its store, its pages, its rows.
struct ClerkList {
    QTemporaryDir dir;
    ClerkEntityManager store{dir.path()};
    ClerkPages pages{store};
    MyClerkTableView table;

    ClerkList() {
        table.resize(375, 600);
        table.show();
    }
    void replacePage(const QVariantMap& reply) {
        pages.received(pages.firstPage(), reply.value(QStringLiteral("MyClerk")));
    }
    void showRows() {
        table.showClerks(pages.withIsUse(QStringLiteral("1")));
        // What the event loop does before the next paint: the new rows shown, the old ones
        // gone, everything laid out.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_ClerkPageRefresh(benchmark::State& state) {
    ClerkList list;
    for (auto _ : state) {
        list.replacePage(decodeReply());
        list.showRows();
    }
    if (list.store.clerks().size() != kRows || list.table.numberOfRows() != kRows - 3)
        state.SkipWithError("the list did not keep the page");
}
BENCHMARK(BM_ClerkPageRefresh)->Unit(benchmark::kMicrosecond);

void BM_DecodeReply(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeReply());
}
BENCHMARK(BM_DecodeReply)->Unit(benchmark::kMicrosecond);

void BM_ReplaceStoredPage(benchmark::State& state) {
    ClerkList list;
    const QVariantMap reply = decodeReply();
    for (auto _ : state)
        list.replacePage(reply);
    if (list.store.clerks().size() != kRows)
        state.SkipWithError("the store did not keep the page");
}
BENCHMARK(BM_ReplaceStoredPage)->Unit(benchmark::kMicrosecond);

void BM_ShowRows(benchmark::State& state) {
    ClerkList list;
    list.replacePage(decodeReply());
    for (auto _ : state)
        list.showRows();
}
BENCHMARK(BM_ShowRows)->Unit(benchmark::kMicrosecond);

void BM_PlainSqlPage(benchmark::State& state) {
    QTemporaryDir dir;
    std::vector<bench::PlainClerkTable::Row> rows;
    for (const auto& item : pageOfClerks()) {
        const QJsonObject clerk = item.toObject();
        rows.push_back({clerk.value("UserName").toString(), clerk.value("UserPhone").toString(),
                        clerk.value("UserType").toString(), clerk.value("IsUse").toString()});
    }
    bench::PlainClerkTable table(QDir(dir.path()));
    for (auto _ : state)
        table.replace(rows);
    if (table.count() != kRows)
        state.SkipWithError("plain SQLite did not keep the rows");
}
BENCHMARK(BM_PlainSqlPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every save and reply logs a line; keep the measurement about the work.
    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double refresh = reporter.time("BM_ClerkPageRefresh");
    const double plain = reporter.time("BM_PlainSqlPage");
    if (refresh > 0 && plain > 0) {
        std::printf("refresh of a page of %d clerks (decode, replace the store, show rows): "
                    "%.0f us\n",
                    kRows, refresh);
        std::printf("plain SQLite, delete and insert %d rows in one transaction: %.0f us\n", kRows,
                    plain);
        std::printf("ratio refresh / plain: %.1fx\n", refresh / plain);
        for (const char* step : {"BM_DecodeReply", "BM_ReplaceStoredPage", "BM_ShowRows"})
            std::printf("  %-22s %6.0f us  (%2.0f%% of the refresh)\n", step, reporter.time(step),
                        100.0 * reporter.time(step) / refresh);
    }
    benchmark::Shutdown();
    return 0;
}
