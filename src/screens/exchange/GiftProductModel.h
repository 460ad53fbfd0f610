#pragma once

#include "state/WXBaseModel.h"

#include <QList>

#include <memory>

// One of the programme's goods as the exchange list gives it (an entry of "ExchangeList").
class GiftProductModel final : public WXBaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant ProID MEMBER ProID)
    Q_PROPERTY(QVariant Picture MEMBER Picture)
    Q_PROPERTY(QVariant ProName MEMBER ProName)
    Q_PROPERTY(QVariant Idot MEMBER Idot)

public:
    explicit GiftProductModel(QObject* parent = nullptr)
        : WXBaseModel(parent) {}

    QVariant ProID;
    QVariant Picture;
    QVariant ProName;
    QVariant Idot;
};

using GiftProductList = QList<std::shared_ptr<GiftProductModel>>;

// The goods of a getExchangeList reply, in its order; none when "ExchangeList" is not a list.
GiftProductList giftProductsOf(const QVariantMap& reply);
