/*
 * Describes ClerkEntity to the store: its name, four text attributes and a factory that makes
 * empty entities. Each attribute pairs a lower-case name with a capitalised reply key and a
 * member. The description is built once, on the first call, and every entity() call shares it by
 * reference.
 */
#include "state/store/ClerkEntity.h"

#include "state/store/EntityDescription.h"

const EntityDescription& ClerkEntity::entityDescription() {
    static const EntityDescription description(
        QStringLiteral("ClerkEntity"),
        {
            textAttribute(QStringLiteral("userName"), QStringLiteral("UserName"),
                          &ClerkEntity::userName),
            textAttribute(QStringLiteral("userPhone"), QStringLiteral("UserPhone"),
                          &ClerkEntity::userPhone),
            textAttribute(QStringLiteral("userType"), QStringLiteral("UserType"),
                          &ClerkEntity::userType),
            textAttribute(QStringLiteral("isUse"), QStringLiteral("IsUse"), &ClerkEntity::isUse),
        },
        [] { return std::make_shared<ClerkEntity>(); });
    return description;
}
