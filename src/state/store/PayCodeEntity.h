#pragma once

#include "state/store/ManagedObject.h"

#include <QString>

// One payout account (bank card or Alipay) of the user whose phone is userPhone.
class PayCodeEntity final : public ManagedObject {
public:
    QString userPhone;
    QString bankType;
    QString userName;
    QString bankCode;
    QString isChoose;
    QString bankName;
    QString bankAddress;
    QString cardNo;

    static const EntityDescription& entityDescription();
    const EntityDescription& entity() const override { return entityDescription(); }
};
