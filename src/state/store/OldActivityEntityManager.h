#pragma once

#include "state/store/CoreDataManager.h"
#include "state/store/OldActivityEntity.h"

using OldActivityEntityList = QList<std::shared_ptr<OldActivityEntity>>;

// The stored past activities.
class OldActivityEntityManager final : public CoreDataManager {
public:
    explicit OldActivityEntityManager(const QString& directory = QString());

    // Every stored record, in stored order.
    OldActivityEntityList activitys();
    // A new record filled from the reply item; saved with the next saveContext().
    std::shared_ptr<OldActivityEntity> makeEntityWithActivityDic(const QVariantMap& activityDic);
    bool removeActivityEnities(const OldActivityEntityList& entities);
    bool removeAllActivityEnities();
};
