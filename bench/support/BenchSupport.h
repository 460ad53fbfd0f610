#pragma once

// Pieces the benchmarks share: the ratio reporter, a median timer for one-off comparisons,
// and the plain SQLite baseline the local store is measured against.

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps each benchmark's time per iteration (real and CPU), for the ratios printed after
// the runs.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
                m_cpuTimes[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
    }
    // 0 for a benchmark that did not run or failed.
    double time(const std::string& name) const { return find(m_times, name); }
    double cpuTime(const std::string& name) const { return find(m_cpuTimes, name); }

private:
    static double find(const std::map<std::string, double>& times, const std::string& name) {
        const auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_cpuTimes;
};

// Median wall time of repeated runs, in milliseconds.
template <typename F> double medianMs(F&& run, int rounds) {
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

// The clerk table in a plain SQLite file, opened as the local store opens its file, for
// the baseline "delete everything and insert the rows in one transaction".
class PlainClerkTable {
public:
    struct Row {
        QString userName, userPhone, userType, isUse;
    };

    explicit PlainClerkTable(const QDir& dir)
        : m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"))) {
        m_db.setDatabaseName(dir.filePath(QStringLiteral("plain.sqlite")));
        m_db.open();
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        query.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        query.exec(QStringLiteral("CREATE TABLE ClerkEntity (userName TEXT, userPhone TEXT, "
                                  "userType TEXT, isUse TEXT)"));
        m_insert = QSqlQuery(m_db);
        m_insert.prepare(QStringLiteral("INSERT INTO ClerkEntity (userName, userPhone, "
                                        "userType, isUse) VALUES (?, ?, ?, ?)"));
    }
    ~PlainClerkTable() {
        m_insert = QSqlQuery();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    }
    PlainClerkTable(const PlainClerkTable&) = delete;
    PlainClerkTable& operator=(const PlainClerkTable&) = delete;

    void replace(const std::vector<Row>& rows) {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("BEGIN"));
        query.exec(QStringLiteral("DELETE FROM ClerkEntity"));
        for (const Row& row : rows) {
            m_insert.bindValue(0, row.userName);
            m_insert.bindValue(1, row.userPhone);
            m_insert.bindValue(2, row.userType);
            m_insert.bindValue(3, row.isUse);
            m_insert.exec();
        }
        query.exec(QStringLiteral("COMMIT"));
    }

    int count() {
        QSqlQuery query(m_db);
        if (!query.exec(QStringLiteral("SELECT count(*) FROM ClerkEntity")) || !query.next())
            return -1;
        return query.value(0).toInt();
    }

private:
    QSqlDatabase m_db;
    QSqlQuery m_insert;
};

} // namespace bench
