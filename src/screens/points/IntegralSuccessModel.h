#pragma once

#include "state/WXBaseModel.h"

// One product credited by a crediting (an entry of the reply's "ProList").
class IntegralSuccessModel final : public WXBaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant ProName MEMBER ProName)
    Q_PROPERTY(QVariant NeedIdot MEMBER NeedIdot)

public:
    explicit IntegralSuccessModel(QObject* parent = nullptr)
        : WXBaseModel(parent) {}

    QVariant ProName;
    QVariant NeedIdot;
};
