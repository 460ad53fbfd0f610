/*
 * When KOVIRA_STARTUP_PROBE is set, an event filter on the whole application watches every
 * object's events, and the first paint of any widget hands over to
 * FirstPaintReport::reportAndQuit. The watcher is parented to the window, so it is deleted along
 * with it.
 */
#include "StartupProbe.h"

#include "FirstPaintReport.h"

#include <QEvent>
#include <QWidget>

namespace {

class FirstPaintWatcher final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Any widget of the window painting counts: the window itself draws nothing.
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType()) {
            // Set before reporting, so paints that arrive before the queued quit report nothing
            // more.
            m_seen = true;
            FirstPaintReport::reportAndQuit(this);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

void probeFirstPaint(QWidget* window) {
    if (!window || qEnvironmentVariableIsEmpty("KOVIRA_STARTUP_PROBE"))
        return;
    QCoreApplication::instance()->installEventFilter(new FirstPaintWatcher(window));
}
