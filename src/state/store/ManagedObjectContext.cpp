/*
 * Keeps one context's pending inserts and deletes, the map of saved rows it has handed out as
 * objects, and the undo and redo stacks. A fetch asks the coordinator for rows and reuses a
 * still-held object whose row number and token match. It then leaves out pending deletes and
 * appends matching pending inserts. save() sends all deletes and inserts to the coordinator in one
 * call; only on success does it give inserted objects their row keys and clear the pending lists.
 * Objects carry the context id, and reset() changes that id, so deleteObject and undo ignore
 * objects from before.
 */
#include "state/store/ManagedObjectContext.h"

#include "state/store/EntityDescription.h"
#include "state/store/PersistentStoreCoordinator.h"

#include <algorithm>

namespace {

// Starts at 1 and grows for each new context and each reset in the process, so 0 never names a
// context.
quint64 nextContextId() {
    static quint64 counter = 0;
    return ++counter;
}

// Compares addresses, so it finds that very object, not an equal one.
template <typename List> auto findObject(List& list, const ManagedObject* object) {
    return std::find_if(list.begin(), list.end(),
                        [object](const ManagedObjectPtr& item) { return item.get() == object; });
}

} // namespace

ManagedObjectContext::ManagedObjectContext(PersistentStoreCoordinator& coordinator)
    : m_coordinator(coordinator)
    , m_id(nextContextId()) {}

ManagedObjectContext::~ManagedObjectContext() = default;

bool ManagedObjectContext::isPendingInsert(const ManagedObject* object) const {
    return findObject(m_inserted, object) != m_inserted.end();
}

bool ManagedObjectContext::isPendingDelete(const ManagedObject* object) const {
    return findObject(m_deleted, object) != m_deleted.end();
}

QList<ManagedObjectPtr> ManagedObjectContext::executeFetchRequest(const FetchRequest& request,
                                                                  StoreError* error) {
    QList<ManagedObjectPtr> objects;
    QList<PersistentStoreCoordinator::Row> rows;
    // On a failed read nothing is returned, not even pending inserts.
    if (!m_coordinator.fetchRows(request, &rows, error))
        return objects;

    // Forget objects nobody holds any more.
    std::erase_if(m_registered, [](const auto& entry) { return entry.second.expired(); });

    // The request must name an entity; it is dereferenced without a check.
    const EntityDescription& entity = *request.entity;
    for (PersistentStoreCoordinator::Row& row : rows) {
        const auto key = std::make_pair(&entity, row.key.rowId);
        ManagedObjectPtr object;
        if (auto it = m_registered.find(key); it != m_registered.end())
            object = it->second.lock();
        // For example, if row 7 with token A is held and the file now has row 7 with token B, a
        // new object takes the map entry; whoever holds the old one keeps a stale object.
        if (!object || object->m_rowToken != row.key.token) {
            // New to this context, or another connection replaced the row of that number.
            object = entity.newObject();
            entity.setValues(*object, row.values);
            object->m_rowId = row.key.rowId;
            object->m_rowToken = row.key.token;
            object->m_contextId = m_id;
            m_registered[key] = object;
        }
        // A saved object with a pending delete stays registered but is not listed.
        if (!isPendingDelete(object.get()))
            objects.append(object);
    }
    // An unknown predicate attribute gives -1, and then no pending insert matches.
    const int predicateIndex =
        request.hasPredicate() ? entity.indexOfAttribute(request.predicateAttribute) : -1;
    for (const ManagedObjectPtr& object : m_inserted) {
        if (&object->entity() != &entity)
            continue;
        if (request.hasPredicate() &&
            (predicateIndex < 0 ||
             !request.matches(entity.attributes()[predicateIndex].get(*object))))
            continue;
        objects.append(object);
    }
    return objects;
}

void ManagedObjectContext::insertObject(const ManagedObjectPtr& object) {
    // An object already tagged with a context, whether this one, another or a former one, is
    // ignored, and no undo step is recorded.
    if (!object || object->m_contextId != 0)
        return;
    object->m_contextId = m_id;
    object->m_rowId = 0;
    object->m_rowToken = 0;
    m_inserted.push_back(object);
    record(Change::Insert, object);
}

void ManagedObjectContext::deleteObject(const ManagedObjectPtr& object) {
    if (!object || !owns(*object))
        return;
    // Proceeds for a pending insert or for a saved object not yet pending delete. An unsaved
    // object outside m_inserted, or one already pending delete, changes nothing and records no
    // step.
    if (!isPendingInsert(object.get()) && (object->m_rowId == 0 || isPendingDelete(object.get())))
        return;
    makeAbsent(object);
    record(Change::Delete, object);
}

void ManagedObjectContext::makeAbsent(const ManagedObjectPtr& object) {
    if (auto it = findObject(m_inserted, object.get()); it != m_inserted.end()) {
        m_inserted.erase(it);
        return;
    }
    // An unsaved object that is not a pending insert is simply left out.
    if (object->m_rowId != 0 && !isPendingDelete(object.get()))
        m_deleted.push_back(object);
}

void ManagedObjectContext::makePresent(const ManagedObjectPtr& object) {
    if (auto it = findObject(m_deleted, object.get()); it != m_deleted.end()) {
        m_deleted.erase(it);
        return;
    }
    // Its row is gone (the delete was saved) or it was never saved: it comes back as new.
    if (object->m_rowId == 0 && !isPendingInsert(object.get()))
        m_inserted.push_back(object);
}

void ManagedObjectContext::record(Change change, const ManagedObjectPtr& object) {
    // Any new change drops the redo history.
    m_redo.clear();
    m_undo.push_back({change, object});
    // Beyond levelsOfUndo (256) steps the oldest is dropped, so the 257th change loses the first.
    while (int(m_undo.size()) > levelsOfUndo)
        m_undo.pop_front();
}

void ManagedObjectContext::apply(const Step& step, bool forward) {
    // Steps for objects from before a reset are skipped, but the step still moves between the
    // stacks.
    if (!owns(*step.object))
        return;
    // Undoing an insert (forward false) gives present false, so the object is removed; undoing a
    // delete gives true, so it returns.
    const bool present = (step.change == Change::Insert) == forward;
    if (present)
        makePresent(step.object);
    else
        makeAbsent(step.object);
}

void ManagedObjectContext::undo() {
    if (m_undo.empty())
        return;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    apply(step, false);
    m_redo.push_back(std::move(step));
}

void ManagedObjectContext::redo() {
    if (m_redo.empty())
        return;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    apply(step, true);
    m_undo.push_back(std::move(step));
}

bool ManagedObjectContext::save(StoreError* error) {
    // Nothing pending: true without calling the coordinator.
    if (!hasChanges())
        return true;
    PersistentStoreCoordinator::Changes changes;
    for (const ManagedObjectPtr& object : m_deleted)
        changes.deletes.append({&object->entity(), {object->m_rowId, object->m_rowToken}});
    for (const ManagedObjectPtr& object : m_inserted)
        changes.inserts.append({&object->entity(), object->entity().valuesOf(*object)});

    QList<PersistentStoreCoordinator::RowKey> insertedRows;
    if (!m_coordinator.saveChanges(changes, &insertedRows, error))
        return false;

    for (const ManagedObjectPtr& object : m_deleted) {
        // Deleted objects lose their row but keep the context id, so undoing the delete brings
        // them back through makePresent as new inserts.
        m_registered.erase({&object->entity(), object->m_rowId});
        object->m_rowId = 0;
        object->m_rowToken = 0;
    }
    for (size_t i = 0; i < m_inserted.size(); ++i) {
        const ManagedObjectPtr& object = m_inserted[i];
        const PersistentStoreCoordinator::RowKey key = insertedRows.value(qsizetype(i));
        object->m_rowId = key.rowId;
        object->m_rowToken = key.token;
        // Registered so later fetches hand out this same object for its new row.
        m_registered[{&object->entity(), object->m_rowId}] = object;
    }
    m_inserted.clear();
    m_deleted.clear();
    return true;
}

void ManagedObjectContext::rollback() {
    for (const ManagedObjectPtr& object : m_inserted) {
        // Unsaved pending inserts lose their context tag, so they can be inserted into a context
        // again.
        if (object->m_rowId == 0)
            object->m_contextId = 0;
    }
    m_inserted.clear();
    // Pending deletes are just forgotten; their objects keep their rows and stay listed.
    m_deleted.clear();
    m_undo.clear();
    m_redo.clear();
}

void ManagedObjectContext::reset() {
    rollback();
    // Emptying the map makes the next fetch build fresh objects for every row.
    m_registered.clear();
    // Objects handed out before belong to no context from now on.
    m_id = nextContextId();
}
