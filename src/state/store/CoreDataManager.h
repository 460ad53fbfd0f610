#pragma once

#include "state/store/EntityDescription.h"
#include "state/store/FetchRequest.h"
#include "state/store/ManagedObjectContext.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class ManagedObjectModel;
class PersistentStoreCoordinator;

// The local store stack of one screen: the model, a connection to "KoviraMom.sqlite" and
// a context, each made on first use and kept. Entity managers derive from it.
//
// When the file cannot be used, the stack has no context: listings are empty, inserts
// make objects that are never stored, and removing or saving reports false. The screen
// goes on with what it holds in memory.
class CoreDataManager {
public:
    // directory: where the store file lives; empty means defaultDocumentsDirectory().
    explicit CoreDataManager(const QString& directory = QString());
    virtual ~CoreDataManager();
    Q_DISABLE_COPY_MOVE(CoreDataManager)

    // nullptr when the store could not be opened.
    ManagedObjectContext* managedObjectContext();
    const ManagedObjectModel& managedObjectModel() const;
    // The connection to the store file, whether or not the file could be opened.
    PersistentStoreCoordinator* persistentStoreCoordinator();
    QString applicationDocumentsDirectory() const { return m_directory; }
    QString storeFilePath() const;

    // Saves pending changes; false (logged) when there is no context or saving failed.
    bool saveContext();
    // Passed on to the context; nothing happens before it has been made.
    void undo();
    void redo();
    void rollback();
    void reset();

    static QString storeFileName(); // "KoviraMom.sqlite"
    // The application's data directory, unless another one was set (tests set their own).
    static QString defaultDocumentsDirectory();
    // An empty directory restores the platform's.
    static void setDefaultDocumentsDirectory(const QString& directory);

protected:
    template <typename T> QList<std::shared_ptr<T>> fetchObjects(const FetchRequest& request);
    template <typename T> QList<std::shared_ptr<T>> fetchAll() {
        return fetchObjects<T>(FetchRequest{&T::entityDescription(), {}, {}});
    }
    // A new object filled from dataDic, then by complete when given, inserted into the
    // context (not saved).
    template <typename T>
    std::shared_ptr<T> insertObject(const QVariantMap& dataDic,
                                    const std::function<void(T&)>& complete = {});
    // Deletes each object, then saves.
    template <typename T> bool removeObjects(const QList<std::shared_ptr<T>>& objects);

    // The store's text under key; a null text when it was never set or there is no store.
    QString storeMetadata(const QString& key);
    // false (logged) when there is no store or writing failed.
    bool setStoreMetadata(const QString& key, const QString& value);

    // "Unresolved error <error>, <details>"
    static void logUnresolvedError(const StoreError& error);

private:
    QString m_directory;
    std::unique_ptr<PersistentStoreCoordinator> m_coordinator;
    std::unique_ptr<ManagedObjectContext> m_context;
    bool m_triedToOpen = false;
};

template <typename T>
QList<std::shared_ptr<T>> CoreDataManager::fetchObjects(const FetchRequest& request) {
    QList<std::shared_ptr<T>> objects;
    ManagedObjectContext* context = managedObjectContext();
    if (!context)
        return objects;
    StoreError error;
    const QList<ManagedObjectPtr> fetched = context->executeFetchRequest(request, &error);
    if (error.isSet())
        logUnresolvedError(error);
    objects.reserve(fetched.size());
    for (const ManagedObjectPtr& object : fetched)
        objects.append(std::static_pointer_cast<T>(object));
    return objects;
}

template <typename T>
std::shared_ptr<T> CoreDataManager::insertObject(const QVariantMap& dataDic,
                                                 const std::function<void(T&)>& complete) {
    auto object = std::make_shared<T>();
    T::entityDescription().fillFromDictionary(*object, dataDic);
    if (complete)
        complete(*object);
    if (ManagedObjectContext* context = managedObjectContext())
        context->insertObject(object);
    return object;
}

template <typename T>
bool CoreDataManager::removeObjects(const QList<std::shared_ptr<T>>& objects) {
    if (ManagedObjectContext* context = managedObjectContext()) {
        for (const std::shared_ptr<T>& object : objects)
            context->deleteObject(object);
    }
    return saveContext();
}
