#pragma once

#include "state/WXBaseModel.h"

// One product exchanged (an entry of the exchange reply's "ProList").
class ExchangeSuccessModel final : public WXBaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant ProName MEMBER ProName)
    Q_PROPERTY(QVariant NeedIdot MEMBER NeedIdot)

public:
    explicit ExchangeSuccessModel(QObject* parent = nullptr)
        : WXBaseModel(parent) {}

    QVariant ProName;
    QVariant NeedIdot;
};
