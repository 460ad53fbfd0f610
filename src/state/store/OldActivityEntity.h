/*
 * A past activity; it adds nothing to ActivityEntity but its own description.
 */
#pragma once

#include "state/store/ActivityEntity.h"

// A past activity.
class OldActivityEntity final : public ActivityEntity {
public:
    static const EntityDescription& entityDescription();
    const EntityDescription& entity() const override { return entityDescription(); }
};
