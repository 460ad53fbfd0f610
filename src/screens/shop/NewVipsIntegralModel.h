#pragma once

#include "state/WXBaseModel.h"

#include <QList>

#include <memory>

// One account's new members in the range (an entry of "NewVips") with its rank.
class NewVipsIntegralModel final : public WXBaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant UserName MEMBER UserName)
    Q_PROPERTY(QVariant UserType MEMBER UserType)
    Q_PROPERTY(QVariant Vips MEMBER Vips)
    Q_PROPERTY(QVariant Order MEMBER Order)

public:
    explicit NewVipsIntegralModel(QObject* parent = nullptr)
        : WXBaseModel(parent) {}

    QVariant UserName;
    QVariant UserType;
    QVariant Vips;
    QVariant Order;
};

using NewVipsIntegralList = QList<std::shared_ptr<NewVipsIntegralModel>>;
