#pragma once

#include "state/WXBaseModel.h"

#include <QList>

#include <memory>

// A product line of the exchange records (an entry of "ExgProInfo").
class ProductModel final : public WXBaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant ProName MEMBER ProName)
    Q_PROPERTY(QVariant Amount MEMBER Amount)
    Q_PROPERTY(QVariant Idot MEMBER Idot)

public:
    explicit ProductModel(QObject* parent = nullptr)
        : WXBaseModel(parent) {}

    QVariant ProName;
    QVariant Amount;
    QVariant Idot;
};

using ProductList = QList<std::shared_ptr<ProductModel>>;
