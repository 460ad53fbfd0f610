#pragma once

#include <QtGlobal>

#include <memory>

class EntityDescription;

// Base of the records kept in the local store. A record is a plain value holder with one
// text member per attribute; which store row it stands for, and which context it belongs
// to, is bookkeeping of the context that made or fetched it.
class ManagedObject {
public:
    ManagedObject() = default;
    virtual ~ManagedObject() = default;
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    virtual const EntityDescription& entity() const = 0;

    // The store row this object was saved to; 0 while it exists only in memory.
    qint64 objectID() const { return m_rowId; }

private:
    friend class ManagedObjectContext;
    qint64 m_rowId = 0;
    qint64 m_rowToken = 0;   // tells this row from a later row that got the same number
    quint64 m_contextId = 0; // 0: not part of any context
};

using ManagedObjectPtr = std::shared_ptr<ManagedObject>;
