#pragma once

#include "state/store/ClerkEntity.h"
#include "state/store/EntityManager.h"

using ClerkEntityList = QList<std::shared_ptr<ClerkEntity>>;

// The stored accounts of the shop.
class ClerkEntityManager final : public EntityManager<ClerkEntity> {
public:
    using EntityManager::EntityManager;

    ClerkEntityList clerks() { return entities(); }
    std::shared_ptr<ClerkEntity> makeEntityWithClerkDic(const QVariantMap& clerkDic) {
        return makeEntity(clerkDic);
    }
    bool removeClerkEnities(const ClerkEntityList& list) { return removeEntities(list); }
    bool removeAllClerkEnities() { return removeAllEntities(); }
};
