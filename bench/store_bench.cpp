// Replacing a cached list of 1,000 rows the way the screens do it through the local store
// (remove all, which saves; insert every row of the reply; save once), against deleting and
// writing the same rows with plain SQLite in one transaction. Prints the ratio of the two.

#include "state/store/ClerkEntityManager.h"

#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kRows = 1000;

const QList<QVariantMap>& replyRows() {
    static const QList<QVariantMap> rows = [] {
        QList<QVariantMap> list;
        for (int i = 0; i < kRows; ++i) {
            list.append({{"UserName", QStringLiteral("店员%1").arg(i)},
                         {"UserPhone", QStringLiteral("139%1").arg(i, 8, 10, QChar('0'))},
                         {"UserType", i == 0 ? "1" : "0"},
                         {"IsUse", i % 7 == 0 ? "0" : "1"}});
        }
        return list;
    }();
    return rows;
}

void BM_StoreReplaceList(benchmark::State& state) {
    QTemporaryDir dir;
    // A screen keeps its manager for its lifetime.
    ClerkEntityManager manager(dir.path());
    for (auto _ : state) {
        if (!manager.removeAllClerkEnities()) {
            state.SkipWithError("removing the list failed");
            return;
        }
        for (const QVariantMap& row : replyRows())
            manager.makeEntityWithClerkDic(row);
        if (!manager.saveContext()) {
            state.SkipWithError("saving the list failed");
            return;
        }
    }
    if (manager.clerks().size() != kRows)
        state.SkipWithError("the store did not keep the rows");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_StoreReplaceList)->Unit(benchmark::kMillisecond);

void BM_PlainSqlOneTransaction(benchmark::State& state) {
    QTemporaryDir dir;
    std::vector<bench::PlainClerkTable::Row> rows;
    for (const QVariantMap& row : replyRows())
        rows.push_back({row.value("UserName").toString(), row.value("UserPhone").toString(),
                        row.value("UserType").toString(), row.value("IsUse").toString()});
    bench::PlainClerkTable table(QDir(dir.path()));
    for (auto _ : state)
        table.replace(rows);
    if (table.count() != kRows)
        state.SkipWithError("plain SQLite did not keep the rows");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainSqlOneTransaction)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Every save logs a line; keep the measurement about the store.
    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double store = reporter.time("BM_StoreReplaceList");
    const double plain = reporter.time("BM_PlainSqlOneTransaction");
    if (store > 0 && plain > 0) {
        std::printf("store, as the screens replace a list (remove all and save, insert %d "
                    "rows, save once): %.2f ms\n",
                    kRows, store);
        std::printf("plain SQLite, delete and insert in one transaction: %.2f ms\n", plain);
        std::printf("ratio store / plain: %.1fx (CPU time: %.1fx)\n", store / plain,
                    reporter.cpuTime("BM_StoreReplaceList") /
                        reporter.cpuTime("BM_PlainSqlOneTransaction"));
    }
    benchmark::Shutdown();
    return 0;
}
