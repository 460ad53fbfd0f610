#include "state/store/ClerkEntityManager.h"

ClerkEntityManager::ClerkEntityManager(const QString& directory)
    : CoreDataManager(directory) {}

ClerkEntityList ClerkEntityManager::clerks() {
    return fetchAll<ClerkEntity>();
}

std::shared_ptr<ClerkEntity>
ClerkEntityManager::makeEntityWithClerkDic(const QVariantMap& clerkDic) {
    return insertObject<ClerkEntity>(clerkDic);
}

bool ClerkEntityManager::removeClerkEnities(const ClerkEntityList& entities) {
    return removeObjects(entities);
}

bool ClerkEntityManager::removeAllClerkEnities() {
    return removeObjects(clerks());
}
