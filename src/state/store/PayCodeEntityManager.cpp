#include "state/store/PayCodeEntityManager.h"

#include "state/Tools.h"

PayCodeEntityManager::PayCodeEntityManager(const QString& directory)
    : CoreDataManager(directory) {}

PayCodeEntityList PayCodeEntityManager::payCodes() {
    return fetchObjects<PayCodeEntity>(FetchRequest{&PayCodeEntity::entityDescription(),
                                                    QStringLiteral("userPhone"),
                                                    Tools::getUserPhoneFromUserInfo()});
}

std::shared_ptr<PayCodeEntity>
PayCodeEntityManager::makeEntityWithPayCodeDic(const QVariantMap& payCodeDic) {
    return insertObject<PayCodeEntity>(payCodeDic, [](PayCodeEntity& entity) {
        entity.userPhone = Tools::getUserPhoneFromUserInfo();
    });
}

bool PayCodeEntityManager::removePayCodeEnities(const PayCodeEntityList& entities) {
    return removeObjects(entities);
}

bool PayCodeEntityManager::removeAllPayCodeEnities() {
    return removeObjects(payCodes());
}
