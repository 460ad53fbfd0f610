#include "frame/AppDelegate.h"

#include "frame/BaseNavigationController.h"
#include "frame/BaseViewController.h"
#include "frame/PhoneStyle.h"
#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "platform/Platform.h"
#include "state/store/CoreDataManager.h"

#include <QApplication>
#include <QFont>

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationWillTerminate() {
    if (m_terminated)
        return;
    m_terminated = true;
    // Screens first: they hold calls, timers and the camera.
    m_window.reset();
    m_mainViewController = nullptr;
    if (m_store)
        m_store->saveContext();
    Platform::shutdown();
}

void AppDelegate::applicationDidFinishLaunching() {
    // One Chinese typeface for the whole app where the system has it, rather than a
    // fallback per glyph; the first family present is used.
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                      QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(14);
    QApplication::setFont(font);
    QApplication::setStyle(new PhoneStyle);

    m_store = std::make_unique<CoreDataManager>();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);

    m_mainViewController = ScreenRegistry::create(Route::Main{});
    if (!m_mainViewController)
        m_mainViewController = new BaseViewController; // no screens registered: an empty window
    m_window = std::make_unique<BaseNavigationController>(m_mainViewController);
    m_window->setWindowTitle(QStringLiteral("禾悦妈妈"));
    m_window->setFixedSize(375, 667);
    m_window->show();
}
