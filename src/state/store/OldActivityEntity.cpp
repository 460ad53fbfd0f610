/*
 * Describes the stored past activity once: its name, the shared activity attributes, and a factory
 * that makes an empty OldActivityEntity.
 */
#include "state/store/OldActivityEntity.h"

#include "state/store/EntityDescription.h"

const EntityDescription& OldActivityEntity::entityDescription() {
    static const EntityDescription description(
        QStringLiteral("OldActivityEntity"), activityAttributes(),
        [] { return std::make_shared<OldActivityEntity>(); });
    return description;
}
