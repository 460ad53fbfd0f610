#include "state/store/ManagedObjectModel.h"

#include "state/store/ClerkEntity.h"
#include "state/store/EntityDescription.h"
#include "state/store/NewActivityEntity.h"
#include "state/store/OldActivityEntity.h"
#include "state/store/PayCodeEntity.h"

namespace {

QString createTable(const EntityDescription& entity) {
    // An explicit key with AUTOINCREMENT: a row number is never used twice, not even after
    // every row was deleted, so an object a context still holds can never be mistaken for a
    // row another connection inserted later.
    QStringList columns{QStringLiteral("\"objectID\" INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (const AttributeDescription& attribute : entity.attributes())
        columns.append(QStringLiteral("\"%1\" TEXT").arg(attribute.name));
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(entity.name(), columns.join(", "));
}

} // namespace

const ManagedObjectModel& ManagedObjectModel::koviraMom() {
    static const ManagedObjectModel model;
    return model;
}

ManagedObjectModel::ManagedObjectModel()
    : m_name(QStringLiteral("KoviraMom"))
    , m_entities{&NewActivityEntity::entityDescription(), &OldActivityEntity::entityDescription(),
                 &PayCodeEntity::entityDescription(), &ClerkEntity::entityDescription()} {
    // Version 1: one table per entity, rows in insertion order by their key; pay codes are
    // always looked up by the logged-in user's phone.
    QStringList version1;
    for (const EntityDescription* entity : m_entities)
        version1.append(createTable(*entity));
    version1.append(QStringLiteral(
        "CREATE INDEX \"PayCodeEntity_userPhone\" ON \"PayCodeEntity\" (\"userPhone\")"));
    m_upgradeSteps.append(version1);
}

const EntityDescription* ManagedObjectModel::entityByName(const QString& name) const {
    for (const EntityDescription* entity : m_entities) {
        if (entity->name() == name)
            return entity;
    }
    return nullptr;
}
