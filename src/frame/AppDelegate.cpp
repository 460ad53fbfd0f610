#include "frame/AppDelegate.h"

#include "frame/BaseNavigationController.h"
#include "frame/BaseViewController.h"
#include "frame/Palette.h"
#include "frame/PhoneStyle.h"
#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "platform/Platform.h"
#include "state/store/CoreDataManager.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The narrowest phone the layouts are made for, and a height that still shows a form.
constexpr int kMinimumWindowWidth = 320;
constexpr int kMinimumWindowHeight = 480;

// Qt's own dialogs and context menus (the picture picker, a field's menu) in Chinese too; once
// per application, however often the app is started in it.
void installQtTranslations() {
    if (!qApp->findChildren<QTranslator*>().isEmpty())
        return;
    auto* qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
}

} // namespace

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
    installQtTranslations();
    QApplication::setStyle(new PhoneStyle);

    m_store = std::make_unique<CoreDataManager>();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);

    m_mainViewController = ScreenRegistry::create(Route::Main{});
    if (!m_mainViewController)
        m_mainViewController = new BaseViewController; // no screens registered: an empty window
    m_window = std::make_unique<BaseNavigationController>(m_mainViewController);
    m_window->setWindowTitle(QStringLiteral("禾悦妈妈"));
    // Phone-sized to begin with; a desktop window may be made narrower or wider and every
    // screen lays out for its width.
    m_window->resize(Metrics::screenWidth, Metrics::screenHeight);
    m_window->setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
    m_window->show();
}
