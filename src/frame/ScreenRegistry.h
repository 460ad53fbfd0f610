#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

class BaseViewController;

// How screens find each other without knowing each other: a screen folder registers, from its
// own file, a factory per route it serves (a route is a small struct in ScreenRoutes.h that
// says what the opener hands over); an opener asks for the route and pushes what it gets. A
// route nobody serves yet has no screen, and the controls that would open it stay hidden.
class ScreenRegistry {
public:
    template <typename Route> using Factory = std::function<BaseViewController*(const Route&)>;

    template <typename Route> static void add(Factory<Route> factory) {
        table()[std::type_index(typeid(Route))] =
            std::make_shared<Entry<Route>>(std::move(factory));
    }
    template <typename Route> static void remove() {
        table().erase(std::type_index(typeid(Route)));
    }
    template <typename Route> static bool has() {
        return table().count(std::type_index(typeid(Route))) != 0;
    }
    // A new screen for the route, not yet shown; null when no screen serves it.
    template <typename Route> static BaseViewController* create(const Route& route) {
        const auto it = table().find(std::type_index(typeid(Route)));
        if (it == table().end())
            return nullptr;
        return static_cast<const Entry<Route>&>(*it->second).factory(route);
    }
    // Forgets every route (tests start from an empty registry).
    static void clear() { table().clear(); }

private:
    struct AnyEntry {
        virtual ~AnyEntry() = default;
    };
    template <typename Route> struct Entry final : AnyEntry {
        explicit Entry(Factory<Route> f)
            : factory(std::move(f)) {}
        Factory<Route> factory;
    };
    static std::unordered_map<std::type_index, std::shared_ptr<AnyEntry>>& table();
};
