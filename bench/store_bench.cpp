// Replacing a cached list of 1,000 rows the way the screens do it through the local store
// (remove all, which saves; insert every row of the reply; save once), against deleting and
// writing the same rows with plain SQLite in one transaction. Prints the ratio of the two.

#include "state/store/ClerkEntityManager.h"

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
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plain");
        db.setDatabaseName(QDir(dir.path()).filePath("plain.sqlite"));
        db.open();
        QSqlQuery query(db);
        query.exec("PRAGMA journal_mode=WAL");
        query.exec("PRAGMA synchronous=NORMAL");
        query.exec("CREATE TABLE ClerkEntity (userName TEXT, userPhone TEXT, userType TEXT, "
                   "isUse TEXT)");
        QSqlQuery insert(db);
        insert.prepare("INSERT INTO ClerkEntity (userName, userPhone, userType, isUse) "
                       "VALUES (?, ?, ?, ?)");
        for (auto _ : state) {
            query.exec("BEGIN");
            query.exec("DELETE FROM ClerkEntity");
            for (const QVariantMap& row : replyRows()) {
                insert.bindValue(0, row.value("UserName"));
                insert.bindValue(1, row.value("UserPhone"));
                insert.bindValue(2, row.value("UserType"));
                insert.bindValue(3, row.value("IsUse"));
                insert.exec();
            }
            query.exec("COMMIT");
        }
        QSqlQuery count(db);
        if (!count.exec("SELECT count(*) FROM ClerkEntity") || !count.next() ||
            count.value(0).toInt() != kRows)
            state.SkipWithError("plain SQLite did not keep the rows");
        state.SetItemsProcessed(state.iterations() * kRows);
    }
    QSqlDatabase::removeDatabase("plain");
}
BENCHMARK(BM_PlainSqlOneTransaction)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
                cpuTimes[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Every save logs a line; keep the measurement about the store.
    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto store = reporter.times.find("BM_StoreReplaceList");
    const auto plain = reporter.times.find("BM_PlainSqlOneTransaction");
    if (store != reporter.times.end() && plain != reporter.times.end() && plain->second > 0) {
        std::printf("store, as the screens replace a list (remove all and save, insert %d "
                    "rows, save once): %.2f ms\n",
                    kRows, store->second);
        std::printf("plain SQLite, delete and insert in one transaction: %.2f ms\n", plain->second);
        std::printf("ratio store / plain: %.1fx (CPU time: %.1fx)\n", store->second / plain->second,
                    reporter.cpuTimes["BM_StoreReplaceList"] /
                        reporter.cpuTimes["BM_PlainSqlOneTransaction"]);
    }
    benchmark::Shutdown();
    return 0;
}
