/*
 * Describes a stored current activity: the shared activity attributes, the table name and a
 * factory.
 */
#include "state/store/NewActivityEntity.h"

#include "state/store/EntityDescription.h"

const EntityDescription& NewActivityEntity::entityDescription() {
    static const EntityDescription description(
        QStringLiteral("NewActivityEntity"), activityAttributes(),
        [] { return std::make_shared<NewActivityEntity>(); });
    return description;
}
