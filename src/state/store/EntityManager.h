#pragma once

#include "state/store/CoreDataManager.h"

// Every stored object of the entity, and nothing to add to a new one.
template <typename Entity> struct WholeEntity {
    static FetchRequest request() { return FetchRequest{&Entity::entityDescription(), {}, {}}; }
    static void complete(Entity&) {}
};

// What each entity manager does, once: list the objects of its entity in stored order, make
// new ones from reply items, remove given ones or every listed one. Scope says which objects
// a manager lists (request()) and what it adds to a new object beyond the reply item
// (complete()). The named managers only give these operations their screens' names.
template <typename Entity, typename Scope = WholeEntity<Entity>>
class EntityManager : public CoreDataManager {
public:
    using List = QList<std::shared_ptr<Entity>>;

    explicit EntityManager(const QString& directory = QString())
        : CoreDataManager(directory) {}

protected:
    List entities() { return fetchObjects<Entity>(Scope::request()); }
    // Filled from the reply item, then by the scope; saved with the next saveContext().
    std::shared_ptr<Entity> makeEntity(const QVariantMap& dataDic) {
        return insertObject<Entity>(dataDic, &Scope::complete);
    }
    bool removeEntities(const List& objects) { return removeObjects(objects); }
    // Only what entities() lists: objects outside the scope stay.
    bool removeAllEntities() { return removeObjects(entities()); }
};
