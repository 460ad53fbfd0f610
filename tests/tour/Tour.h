#pragma once

#include "support/DemoSession.h"

#include <QDir>
#include <QString>

#include <functional>
#include <vector>

class AppDelegate;
class BaseNavigationController;
class QLineEdit;
class QWidget;

// The screenshot tour: the real app against the demo shop, on the offscreen platform, saving
// one picture per screen state into docs/. Each screen folder adds its stops from its own
// file with a TourStops object; stops run in the order of their numbers.
class Tour {
public:
    Tour(DemoSession& demo, const QDir& dir)
        : m_demo(demo)
        , m_dir(dir) {}

    DemoSession& demo() { return m_demo; }

    // A started app (window shown, main screen at the root) with the demo user of role
    // logged in ("店长" the owner, "店员" a clerk) or nobody when role is empty. The summary
    // dialog and the start-up calls have settled.
    std::unique_ptr<AppDelegate> startApp(const QString& role);

    // Saves the window as dir/name (PNG) once its animations have settled; false on failure.
    bool save(QWidget* window, const QString& name);
    // Runs the event loop until condition holds (true) or 20 s pass (false).
    bool waitFor(const std::function<bool()>& condition);
    static void typeInto(QLineEdit* field, const QString& text);
    // Prints what went wrong; returns false for `return tour.fail(...)`.
    bool fail(const QString& what);

private:
    DemoSession& m_demo;
    QDir m_dir;
};

// Adds stops to the tour: `static TourStops stops(20, "desk", [](Tour& tour) { ... });`
struct TourStops {
    using Run = std::function<bool(Tour& tour)>;
    TourStops(int order, const char* name, Run run);

    struct Entry {
        int order;
        const char* name;
        Run run;
    };
    static std::vector<Entry>& all();
};
