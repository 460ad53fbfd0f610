#pragma once

#include "state/store/CoreDataManager.h"
#include "state/store/NewActivityEntity.h"

using NewActivityEntityList = QList<std::shared_ptr<NewActivityEntity>>;

// The stored current activities.
class NewActivityEntityManager final : public CoreDataManager {
public:
    explicit NewActivityEntityManager(const QString& directory = QString());

    // Every stored record, in stored order.
    NewActivityEntityList activitys();
    // A new record filled from the reply item; saved with the next saveContext().
    std::shared_ptr<NewActivityEntity> makeEntityWithActivityDic(const QVariantMap& activityDic);
    bool removeActivityEnities(const NewActivityEntityList& entities);
    bool removeAllActivityEnities();
};
