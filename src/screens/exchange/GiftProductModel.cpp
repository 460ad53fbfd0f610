/*
 * Turns a getExchangeList reply into shared product records, one for each entry of its
 * "ExchangeList", in the reply's order.
 */
#include "screens/exchange/GiftProductModel.h"

GiftProductList giftProductsOf(const QVariantMap& reply) {
    GiftProductList products;
    const QVariant list = reply.value(QStringLiteral("ExchangeList"));
    if (list.typeId() != QMetaType::QVariantList)
        return products;
    for (const QVariant& item : list.toList())
        products.append(makeRecord<GiftProductModel>(item.toMap()));
    return products;
}
