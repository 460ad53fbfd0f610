// The start-up benchmark's baseline: a bare Qt Widgets window of the app's size showing one
// line of Chinese text, reporting its first paint the way kovira-shop does under
// KOVIRA_STARTUP_PROBE.
#include "FirstPaintReport.h"

#include <QApplication>
#include <QLabel>

namespace {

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
        FirstPaintReport::reportAndQuit(this);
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
