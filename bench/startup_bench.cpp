// Start-up of kovira-shop against a bare Qt window of the same size with a line of Chinese
// text: wall time from starting the process to its first painted window, and its resident
// memory then. The two programs run interleaved, so both see the same machine; the result is
// their ratio (goal: at most 1.25 for each).
//
// startup_bench [runs] (default 15); both programs must sit next to this one's build tree as
// configured (paths compiled in), on the offscreen platform.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Sample {
    double ms = 0;
    qint64 rssKb = 0;
};

bool runOnce(const QString& program, const QStringList& args, const QString& home, Sample* out) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KOVIRA_STARTUP_PROBE"), QStringLiteral("1"));
    // A fresh user: first start, the login screen.
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return false;
    QByteArray output;
    while (!output.contains("painted")) {
        if (!process.waitForReadyRead(20000))
            break;
        output += process.readAllStandardOutput();
    }
    out->ms = double(timer.nsecsElapsed()) / 1e6;
    process.waitForFinished(10000);
    const qsizetype at = output.indexOf("rss_kb=");
    if (at < 0)
        return false;
    out->rssKb = output.mid(at + 7).trimmed().split('\n').value(0).toLongLong();
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    const QString shop = QStringLiteral(KOVIRA_SHOP_PATH);
    const QString bare = QStringLiteral(KOVIRA_BARE_WINDOW_PATH);

    std::vector<double> shopMs, bareMs, shopRss, bareRss;
    for (int i = 0; i < runs + 1; ++i) {
        QTemporaryDir home;
        Sample s, b;
        // Every program once before measuring, so neither pays for a cold page cache alone.
        if (!runOnce(bare, {}, home.path(), &b) ||
            !runOnce(shop, {QStringLiteral("--service"), QStringLiteral("http://127.0.0.1:9")},
                     home.path(), &s)) {
            std::fprintf(stderr, "startup_bench: a program did not report its first paint\n");
            return 1;
        }
        if (i == 0)
            continue;
        shopMs.push_back(s.ms);
        bareMs.push_back(b.ms);
        shopRss.push_back(double(s.rssKb));
        bareRss.push_back(double(b.rssKb));
    }
    const double timeRatio = median(shopMs) / median(bareMs);
    const double rssRatio = median(shopRss) / median(bareRss);
    std::printf("runs: %d (interleaved)\n", runs);
    std::printf("first paint: kovira-shop %.1f ms, bare window %.1f ms, ratio %.2f\n",
                median(shopMs), median(bareMs), timeRatio);
    std::printf("resident:    kovira-shop %.0f kB, bare window %.0f kB, ratio %.2f\n",
                median(shopRss), median(bareRss), rssRatio);
    return 0;
}
