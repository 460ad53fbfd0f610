#pragma once

#include <QObject>

#include <memory>

class BaseNavigationController;
class BaseViewController;
class CoreDataManager;

// Starts the app: the phone-sized window whose content is a navigation stack with the main
// screen at its root. Nothing else happens at start-up; the main screen asks for the login
// and makes the first calls. When the application is about to quit, it closes the window,
// saves the local store and takes down the process-wide objects while Qt is still running.
class AppDelegate final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDelegate)

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // Creates and shows the window.
    void applicationDidFinishLaunching();
    // Closes the window, saves the local store's context and shuts the platform down; runs
    // on the application's aboutToQuit, once.
    void applicationWillTerminate();

    BaseNavigationController* window() const { return m_window.get(); }
    // The root of the window's stack: the screen registered for the main route.
    BaseViewController* mainViewController() const { return m_mainViewController; }

private:
    std::unique_ptr<BaseNavigationController> m_window;
    BaseViewController* m_mainViewController = nullptr;
    std::unique_ptr<CoreDataManager> m_store;
    bool m_terminated = false;
};
