/*
 * Scopes payout accounts to the logged-in user: fetches match userPhone against the current phone,
 * and each new account is stamped with it.
 */
#include "state/store/PayCodeEntityManager.h"

#include "state/Tools.h"

FetchRequest LoggedInUsersPayCodes::request() {
    return FetchRequest{&PayCodeEntity::entityDescription(), QStringLiteral("userPhone"),
                        Tools::getUserPhoneFromUserInfo()};
}

void LoggedInUsersPayCodes::complete(PayCodeEntity& entity) {
    entity.userPhone = Tools::getUserPhoneFromUserInfo();
}
