#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class EntityDescription;

// The "KoviraMom" model: the four entities and the versioned schema of the file that keeps
// them. Version n of the schema is reached by running upgradeSteps()[0..n-1] in order on an
// empty file, so a new file and a migrated one end up alike.
class ManagedObjectModel {
public:
    static const ManagedObjectModel& koviraMom();

    const QString& name() const { return m_name; }
    const QList<const EntityDescription*>& entities() const { return m_entities; }
    const EntityDescription* entityByName(const QString& name) const;

    // The table of texts kept with the store as a whole, by key (version 2 on).
    static QString metadataTable() { return QStringLiteral("StoreMetadata"); }

    // Written to PRAGMA application_id, so a file of another program is told from ours.
    static constexpr qint32 applicationId = 0x4B4D4F4D; // "KMOM"
    int schemaVersion() const { return int(m_upgradeSteps.size()); }
    // upgradeSteps()[i] holds the statements that take the schema from version i to i + 1.
    const QList<QStringList>& upgradeSteps() const { return m_upgradeSteps; }

private:
    ManagedObjectModel();

    QString m_name;
    QList<const EntityDescription*> m_entities;
    QList<QStringList> m_upgradeSteps;
};
