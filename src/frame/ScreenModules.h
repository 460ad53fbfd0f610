#pragma once

#include "frame/ScreenRegistry.h"

#include <QString>

#include <memory>

// Screens whose library is loaded the first time one of them opens, so that the app's start
// does not pay for what only they need (the camera stack, the web engine). A module is a
// shared library that exports `extern "C" void kovira_register_screens()`, which registers
// its routes in ScreenRegistry, replacing the stand-ins served here.
class ScreenModules {
public:
    // Serves Route from the module (a library name such as "kovira_scanner"): the first
    // screen asked for loads it, then comes from the route's real factory. When the module
    // cannot be loaded, or registers no screen for the route, no screen opens.
    template <typename Route> static void serveFrom(const QString& module) {
        auto tried = std::make_shared<bool>(false);
        ScreenRegistry::add<Route>([module, tried](const Route& route) -> BaseViewController* {
            if (*tried || !load(module))
                return nullptr;
            // The module registered the real factory over this one; asking again reaches it.
            *tried = true;
            return ScreenRegistry::create(route);
        });
    }

    // Loads the module and lets it register its screens; true when it did, also when it had
    // been loaded before.
    static bool load(const QString& module);
    static bool isLoaded(const QString& module);
    // Where modules are looked for: KOVIRA_MODULE_DIR, then beside the executable and in its
    // ../lib, then the build's library folder.
    static QStringList searchPaths();
};
