#pragma once

#include "state/store/CoreDataManager.h"
#include "state/store/PayCodeEntity.h"

using PayCodeEntityList = QList<std::shared_ptr<PayCodeEntity>>;

// The stored payout accounts. Each record carries the phone of the user who was logged in
// when it was made; listing and removing all only ever touch the logged-in user's records,
// so several users of one phone keep separate lists.
class PayCodeEntityManager final : public CoreDataManager {
public:
    explicit PayCodeEntityManager(const QString& directory = QString());

    // The logged-in user's records, in stored order.
    PayCodeEntityList payCodes();
    // A new record filled from the reply item, for the logged-in user; saved with the next
    // saveContext().
    std::shared_ptr<PayCodeEntity> makeEntityWithPayCodeDic(const QVariantMap& payCodeDic);
    bool removePayCodeEnities(const PayCodeEntityList& entities);
    bool removeAllPayCodeEnities();
};
