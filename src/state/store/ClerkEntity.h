#pragma once

#include "state/store/ManagedObject.h"

#include <QString>

// One account of the shop (the owner's included).
class ClerkEntity final : public ManagedObject {
public:
    QString userName;
    QString userPhone;
    QString userType;
    QString isUse;

    static const EntityDescription& entityDescription();
    const EntityDescription& entity() const override { return entityDescription(); }
};
