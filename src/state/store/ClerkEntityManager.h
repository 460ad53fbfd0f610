#pragma once

#include "state/store/ClerkEntity.h"
#include "state/store/CoreDataManager.h"

using ClerkEntityList = QList<std::shared_ptr<ClerkEntity>>;

// The stored accounts of the shop.
class ClerkEntityManager final : public CoreDataManager {
public:
    explicit ClerkEntityManager(const QString& directory = QString());

    // Every stored record, in stored order.
    ClerkEntityList clerks();
    // A new record filled from the reply item; saved with the next saveContext().
    std::shared_ptr<ClerkEntity> makeEntityWithClerkDic(const QVariantMap& clerkDic);
    bool removeClerkEnities(const ClerkEntityList& entities);
    bool removeAllClerkEnities();
};
