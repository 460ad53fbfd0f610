/*
 * A current activity; entity() returns its type's single static description.
 */
#pragma once

#include "state/store/ActivityEntity.h"

// A current activity.
class NewActivityEntity final : public ActivityEntity {
public:
    static const EntityDescription& entityDescription();
    const EntityDescription& entity() const override { return entityDescription(); }
};
