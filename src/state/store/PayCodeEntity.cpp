/*
 * Describes the stored payout account: each attribute pairs a column name with the reply key that
 * fills it and the field it is read from and written to.
 */
#include "state/store/PayCodeEntity.h"

#include "state/store/EntityDescription.h"

// The description is built on the first call and reused afterward; the attribute order here is the
// order of each stored row's values, so moving an entry changes which column fills which field.
const EntityDescription& PayCodeEntity::entityDescription() {
    // userPhone has no reply key: the manager sets it to the logged-in user's phone.
    static const EntityDescription description(
        QStringLiteral("PayCodeEntity"),
        {
            textAttribute(QStringLiteral("userPhone"), QString(), &PayCodeEntity::userPhone),
            textAttribute(QStringLiteral("bankType"), QStringLiteral("BankType"),
                          &PayCodeEntity::bankType),
            textAttribute(QStringLiteral("userName"), QStringLiteral("UserName"),
                          &PayCodeEntity::userName),
            textAttribute(QStringLiteral("bankCode"), QStringLiteral("BankCode"),
                          &PayCodeEntity::bankCode),
            textAttribute(QStringLiteral("isChoose"), QStringLiteral("IsChoose"),
                          &PayCodeEntity::isChoose),
            textAttribute(QStringLiteral("bankName"), QStringLiteral("BankName"),
                          &PayCodeEntity::bankName),
            textAttribute(QStringLiteral("bankAddress"), QStringLiteral("BankAddress"),
                          &PayCodeEntity::bankAddress),
            textAttribute(QStringLiteral("cardNo"), QStringLiteral("CardNo"),
                          &PayCodeEntity::cardNo),
        },
        [] { return std::make_shared<PayCodeEntity>(); });
    return description;
}
