/*
 * Builds the store stack lazily. The coordinator is made on first request and tries once to open
 * the file. The context is made only if that attempt left a store. Every save, metadata and undo
 * call goes through that context. A process-wide directory override replaces the platform data
 * directory for stacks constructed afterwards with an empty directory. Failures are logged instead
 * of thrown, so callers see nullptr, false or a null text.
 */
#include "state/store/CoreDataManager.h"

#include "platform/Log.h"
#include "state/store/ManagedObjectModel.h"
#include "state/store/PersistentStoreCoordinator.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// A function-local static, so it starts empty on first call without depending on static
// initialization order; every stack in the process reads the same one.
QString& overriddenDirectory() {
    static QString directory;
    return directory;
}

} // namespace

CoreDataManager::CoreDataManager(const QString& directory)
    : m_directory(directory.isEmpty() ? defaultDocumentsDirectory() : directory) {}

CoreDataManager::~CoreDataManager() {
    // The context refers to the coordinator.
    m_context.reset();
    m_coordinator.reset();
}

void CoreDataManager::logUnresolvedError(const StoreError& error) {
    kLog() << "Unresolved error " << error.text << ", " << error.details;
}

QString CoreDataManager::storeFileName() {
    // With the model name "KoviraMom" this gives "KoviraMom.sqlite".
    return ManagedObjectModel::koviraMom().name() + QStringLiteral(".sqlite");
}

QString CoreDataManager::defaultDocumentsDirectory() {
    // An empty override counts as none, so setting an empty text brings back the platform
    // location.
    if (!overriddenDirectory().isEmpty())
        return overriddenDirectory();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void CoreDataManager::setDefaultDocumentsDirectory(const QString& directory) {
    overriddenDirectory() = directory;
}

QString CoreDataManager::storeFilePath() const {
    // For example, the directory "/data" gives "/data/KoviraMom.sqlite".
    return QDir(m_directory).filePath(storeFileName());
}

const ManagedObjectModel& CoreDataManager::managedObjectModel() const {
    return ManagedObjectModel::koviraMom();
}

PersistentStoreCoordinator* CoreDataManager::persistentStoreCoordinator() {
    if (!m_coordinator) {
        m_coordinator =
            std::make_unique<PersistentStoreCoordinator>(managedObjectModel(), storeFilePath());
    }
    // Checked on every call, apart from whether the coordinator already exists. After the first
    // attempt the coordinator is returned whether or not its store was added.
    if (!m_triedToOpen) {
        // One attempt per stack: a broken file is moved aside once, and the next stack
        // starts with a new file.
        m_triedToOpen = true;
        StoreError error;
        if (!m_coordinator->addPersistentStore(&error))
            logUnresolvedError(error);
    }
    return m_coordinator.get();
}

ManagedObjectContext* CoreDataManager::managedObjectContext() {
    if (!m_context) {
        PersistentStoreCoordinator* coordinator = persistentStoreCoordinator();
        // When opening failed, m_context stays null and this check repeats on each call. The open
        // is never retried, so the stack stays without a context.
        if (coordinator->hasPersistentStore())
            m_context = std::make_unique<ManagedObjectContext>(*coordinator);
    }
    return m_context.get();
}

bool CoreDataManager::saveContext() {
    ManagedObjectContext* context = managedObjectContext();
    if (!context) {
        kLog() << "Managed Object Context is nil";
        return false;
    }
    // A context without changes counts as saved and the file is not touched.
    if (context->hasChanges()) {
        StoreError error;
        if (!context->save(&error)) {
            logUnresolvedError(error);
            return false;
        }
    }
    kLog() << "Context Saved";
    return true;
}

QString CoreDataManager::storeMetadata(const QString& key) {
    QString value;
    StoreError error;
    // managedObjectContext() runs first so the coordinator exists and an open has been tried;
    // m_coordinator is used only when a context exists, otherwise the value stays null.
    if (managedObjectContext() && !m_coordinator->metadataValue(key, &value, &error))
        logUnresolvedError(error);
    return value;
}

bool CoreDataManager::setStoreMetadata(const QString& key, const QString& value) {
    if (!managedObjectContext()) {
        kLog() << "Managed Object Context is nil";
        return false;
    }
    StoreError error;
    // Reached only with a context, which guarantees m_coordinator was made and holds a store.
    if (!m_coordinator->setMetadataValue(key, value, &error)) {
        logUnresolvedError(error);
        return false;
    }
    return true;
}

void CoreDataManager::undo() {
    // None of these four create the context, so before first use there is nothing to undo, redo,
    // roll back or reset.
    if (m_context)
        m_context->undo();
}

void CoreDataManager::redo() {
    if (m_context)
        m_context->redo();
}

void CoreDataManager::rollback() {
    if (m_context)
        m_context->rollback();
}

void CoreDataManager::reset() {
    if (m_context)
        m_context->reset();
}
