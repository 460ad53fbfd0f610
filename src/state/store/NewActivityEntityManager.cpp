/*
 * Gives the current-activity screen its store operations on CoreDataManager: list every stored
 * activity, make one from a reply item, and remove given or all listed ones.
 */
#include "state/store/NewActivityEntityManager.h"

NewActivityEntityManager::NewActivityEntityManager(const QString& directory)
    : CoreDataManager(directory) {}

NewActivityEntityList NewActivityEntityManager::activitys() {
    return fetchAll<NewActivityEntity>();
}

std::shared_ptr<NewActivityEntity>
NewActivityEntityManager::makeEntityWithActivityDic(const QVariantMap& activityDic) {
    return insertObject<NewActivityEntity>(activityDic);
}

bool NewActivityEntityManager::removeActivityEnities(const NewActivityEntityList& entities) {
    return removeObjects(entities);
}

bool NewActivityEntityManager::removeAllActivityEnities() {
    // Removes what activitys() lists, pending inserts included, then saves.
    return removeObjects(activitys());
}
