// The start-up benchmark's baseline: a bare Qt Widgets window of the app's size showing one
// line of Chinese text, reporting its first paint the way kovira-shop does under
// KOVIRA_STARTUP_PROBE.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {

qint64 residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class Window final : public QLabel {
public:
    Window()
        : QLabel(QStringLiteral("禾悦妈妈会员积分")) {
        setAlignment(Qt::AlignCenter);
        setFixedSize(375, 667);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (m_reported)
            return;
        m_reported = true;
        QTimer::singleShot(0, this, [] {
            std::printf("painted rss_kb=%lld\n", residentKilobytes());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.show();
    return QApplication::exec();
}
