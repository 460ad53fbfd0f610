/*
 * Lists, inserts and removes past activities in the store under a directory. Inserting reads one
 * reply map into a new object, and removing all first fetches the full list and then removes it in
 * one call.
 */
#include "state/store/OldActivityEntityManager.h"

OldActivityEntityManager::OldActivityEntityManager(const QString& directory)
    : CoreDataManager(directory) {}

OldActivityEntityList OldActivityEntityManager::activitys() {
    return fetchAll<OldActivityEntity>();
}

std::shared_ptr<OldActivityEntity>
OldActivityEntityManager::makeEntityWithActivityDic(const QVariantMap& activityDic) {
    return insertObject<OldActivityEntity>(activityDic);
}

bool OldActivityEntityManager::removeActivityEnities(const OldActivityEntityList& entities) {
    return removeObjects(entities);
}

bool OldActivityEntityManager::removeAllActivityEnities() {
    return removeObjects(activitys());
}
