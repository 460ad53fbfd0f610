#pragma once

#include "state/store/EntityManager.h"
#include "state/store/PayCodeEntity.h"

using PayCodeEntityList = QList<std::shared_ptr<PayCodeEntity>>;

// The logged-in user's payout accounts: each one carries the phone of the user who was
// logged in when it was made, and only that user's are listed and removed.
struct LoggedInUsersPayCodes {
    static FetchRequest request();
    static void complete(PayCodeEntity& entity);
};

// The stored payout accounts. Several users of one phone keep separate lists.
class PayCodeEntityManager final : public EntityManager<PayCodeEntity, LoggedInUsersPayCodes> {
public:
    using EntityManager::EntityManager;

    PayCodeEntityList payCodes() { return entities(); }
    std::shared_ptr<PayCodeEntity> makeEntityWithPayCodeDic(const QVariantMap& payCodeDic) {
        return makeEntity(payCodeDic);
    }
    bool removePayCodeEnities(const PayCodeEntityList& list) { return removeEntities(list); }
    bool removeAllPayCodeEnities() { return removeAllEntities(); }
};
