/*
 * One table for every route, keyed by route type, created on first use.
 */
#include "frame/ScreenRegistry.h"

std::unordered_map<std::type_index, std::shared_ptr<ScreenRegistry::AnyEntry>>&
ScreenRegistry::table() {
    static std::unordered_map<std::type_index, std::shared_ptr<AnyEntry>> routes;
    return routes;
}
