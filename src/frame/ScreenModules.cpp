/*
 * Loads screen libraries by name, tries each search folder in turn, and keeps each library's entry
 * point in a process-wide table. Every later load calls the stored entry point again without
 * reopening the library. A library that loads but has no entry point is not remembered, so the
 * next request searches again.
 */
#include "frame/ScreenModules.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>

namespace {

using Register = void (*)();

// The entry point of each module loaded so far.
QHash<QString, Register>& loadedModules() {
    // Filled only on success; no library is unloaded, because QLibrary's destructor leaves a
    // loaded library in memory.
    static QHash<QString, Register> modules;
    return modules;
}

} // namespace

QStringList ScreenModules::searchPaths() {
    QStringList paths;
    const QString configured = qEnvironmentVariable("KOVIRA_MODULE_DIR");
    if (!configured.isEmpty())
        paths << configured;
    if (QCoreApplication::instance()) {
        const QString here = QCoreApplication::applicationDirPath();
        // applicationDirPath needs the application object, so without one only the variable and
        // the build folder are searched.
        paths << here << QDir(here).filePath(QStringLiteral("../lib"));
    }
#ifdef KOVIRA_MODULE_BUILD_DIR
    paths << QStringLiteral(KOVIRA_MODULE_BUILD_DIR);
#endif
    return paths;
}

bool ScreenModules::isLoaded(const QString& module) {
    return loadedModules().contains(module);
}

bool ScreenModules::load(const QString& module) {
    // Registering again is cheap, and puts the real screens back where the registry was
    // filled anew since (each test starts from a fresh registry).
    if (const Register registerScreens = loadedModules().value(module)) {
        registerScreens();
        return true;
    }
    QString lastError;
    for (const QString& folder : searchPaths()) {
        // QLibrary adds the platform's suffix to "lib" plus the name.
        QLibrary library(QDir(folder).filePath(QStringLiteral("lib") + module));
        if (!library.load()) {
            lastError = library.errorString();
            // A failure here moves on to the next folder; only the last error is logged.
            continue;
        }
        const auto registerScreens =
            reinterpret_cast<Register>(library.resolve("kovira_register_screens"));
        if (!registerScreens) {
            kLog() << "模块无入口：" << library.fileName();
            // Stops at the first library found without an entry point, without trying further
            // folders.
            return false;
        }
        loadedModules().insert(module, registerScreens);
        registerScreens();
        return true;
    }
    kLog() << "模块无法载入：" << module << " " << lastError;
    return false;
}
