/*
 * Lists the four text attributes shared by the activity entity types. Each attribute is given by a
 * lower-case attribute name, the capitalised reply key and the member it fills.
 */
#include "state/store/ActivityEntity.h"

#include "state/store/EntityDescription.h"

QList<AttributeDescription> ActivityEntity::activityAttributes() {
    return {
        textAttribute(QStringLiteral("image"), QStringLiteral("Image"), &ActivityEntity::image),
        textAttribute(QStringLiteral("picture"), QStringLiteral("Picture"),
                      &ActivityEntity::picture),
        textAttribute(QStringLiteral("title"), QStringLiteral("Title"), &ActivityEntity::title),
        textAttribute(QStringLiteral("contents"), QStringLiteral("Contents"),
                      &ActivityEntity::contents),
    };
}
