#pragma once

#include "state/WXBaseModel.h"

// The points summary of an exchange-records tab over its range (a getProIdot or getCashIdot
// reply): the range's total, the points still open and the points settled.
class MyIntegralModel final : public WXBaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant IdotCount MEMBER IdotCount)
    Q_PROPERTY(QVariant IdotSure MEMBER IdotSure)
    Q_PROPERTY(QVariant IdotChanged MEMBER IdotChanged)

public:
    explicit MyIntegralModel(QObject* parent = nullptr)
        : WXBaseModel(parent) {}

    QVariant IdotCount;
    QVariant IdotSure;
    QVariant IdotChanged;
};
