#pragma once

#include "state/store/EntityManager.h"

// The stored activities of one kind (NewActivityEntity or OldActivityEntity): both are kept,
// listed and replaced alike.
template <typename Activity> class ActivityEntityManager final : public EntityManager<Activity> {
public:
    using List = typename EntityManager<Activity>::List;
    using EntityManager<Activity>::EntityManager;

    List activitys() { return this->entities(); }
    std::shared_ptr<Activity> makeEntityWithActivityDic(const QVariantMap& activityDic) {
        return this->makeEntity(activityDic);
    }
    bool removeActivityEnities(const List& list) { return this->removeEntities(list); }
    bool removeAllActivityEnities() { return this->removeAllEntities(); }
};
