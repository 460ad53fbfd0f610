#include "state/store/ManagedObjectModel.h"

#include "state/store/ClerkEntity.h"
#include "state/store/EntityDescription.h"
#include "state/store/NewActivityEntity.h"
#include "state/store/OldActivityEntity.h"
#include "state/store/PayCodeEntity.h"

namespace {

QString createTable(const EntityDescription& entity) {
    // Rows are numbered in insertion order. SQLite may give the number of a deleted last row
    // to the next insert, so each row also carries a random token: an object a context still
    // holds is never mistaken for a row another connection inserted later under its number.
    // (AUTOINCREMENT would prevent the reuse too, at the cost of a second page written on
    // every save.)
    QStringList columns{QStringLiteral("\"objectID\" INTEGER PRIMARY KEY"),
                        QStringLiteral("\"objectToken\" INTEGER NOT NULL")};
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
    // Version 2: what the store as a whole belongs to (whose clerk list it caches).
    m_upgradeSteps.append({QStringLiteral("CREATE TABLE \"%1\" (\"key\" TEXT PRIMARY KEY NOT NULL, "
                                          "\"value\" TEXT)")
                               .arg(metadataTable())});
}

const EntityDescription* ManagedObjectModel::entityByName(const QString& name) const {
    for (const EntityDescription* entity : m_entities) {
        if (entity->name() == name)
            return entity;
    }
    return nullptr;
}
