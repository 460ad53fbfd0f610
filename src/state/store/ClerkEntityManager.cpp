#include "state/store/ClerkEntityManager.h"

bool ClerkEntityManager::forgetClerksUnlessOwnedBy(const QString& userPhone,
                                                   const QString& directory) {
    ClerkEntityManager manager(directory);
    if (!manager.managedObjectContext())
        return false;
    const QString owner = manager.clerkListOwner();
    if (!owner.isNull() && owner == userPhone)
        return true;
    // Clerks first: should recording the owner fail, the next login removes them again
    // rather than showing them to the wrong shop.
    return manager.removeAllClerkEnities() && manager.setStoreMetadata(clerkOwnerKey(), userPhone);
}

QString ClerkEntityManager::clerkListOwner() {
    return storeMetadata(clerkOwnerKey());
}
