#pragma once

#include "state/store/FetchRequest.h"
#include "state/store/ManagedObject.h"
#include "state/store/StoreError.h"

#include <QList>

#include <deque>
#include <map>
#include <utility>
#include <vector>

class EntityDescription;
class PersistentStoreCoordinator;

// The scratch pad in front of the store: inserts and deletes are held here until save().
// Fetches see this context's own pending changes on top of what the file holds; other
// contexts see them only once saved. One fetched row is one object for as long as anyone
// holds it, so a listed object can be handed back to deleteObject().
//
// Every insert and delete is one step of undo; steps are not grouped.
class ManagedObjectContext {
public:
    explicit ManagedObjectContext(PersistentStoreCoordinator& coordinator);
    ~ManagedObjectContext();
    Q_DISABLE_COPY_MOVE(ManagedObjectContext)

    PersistentStoreCoordinator& persistentStoreCoordinator() const { return m_coordinator; }

    // The saved objects less pending deletes, then the pending inserts, in insertion order.
    // Empty when the store cannot be read.
    QList<ManagedObjectPtr> executeFetchRequest(const FetchRequest& request,
                                                StoreError* error = nullptr);
    void insertObject(const ManagedObjectPtr& object);
    // Objects of other contexts, or already deleted, are left alone.
    void deleteObject(const ManagedObjectPtr& object);

    bool hasChanges() const { return !m_inserted.empty() || !m_deleted.empty(); }
    bool save(StoreError* error);

    void undo();
    void redo();
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // Drops every pending change and the undo history.
    void rollback();
    // rollback(), and forgets every object handed out so far.
    void reset();

    // Steps kept for undo; older ones are dropped so a screen that refreshes its list for
    // hours does not keep every record it ever deleted.
    static constexpr int levelsOfUndo = 256;

private:
    enum class Change { Insert, Delete };
    struct Step {
        Change change;
        ManagedObjectPtr object;
    };

    bool owns(const ManagedObject& object) const { return object.m_contextId == m_id; }
    bool isPendingInsert(const ManagedObject* object) const;
    bool isPendingDelete(const ManagedObject* object) const;
    void makePresent(const ManagedObjectPtr& object);
    void makeAbsent(const ManagedObjectPtr& object);
    void record(Change change, const ManagedObjectPtr& object);
    void apply(const Step& step, bool forward);

    PersistentStoreCoordinator& m_coordinator;
    quint64 m_id;
    std::vector<ManagedObjectPtr> m_inserted;
    std::vector<ManagedObjectPtr> m_deleted;
    std::map<std::pair<const EntityDescription*, qint64>, std::weak_ptr<ManagedObject>>
        m_registered;
    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
};
