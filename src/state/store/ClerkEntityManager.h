#pragma once

#include "state/store/ClerkEntity.h"
#include "state/store/EntityManager.h"

using ClerkEntityList = QList<std::shared_ptr<ClerkEntity>>;

// The stored accounts of the shop. The list belongs to the shop of the account that logged
// in last; forgetClerksUnlessOwnedBy() keeps another account from seeing it.
class ClerkEntityManager final : public EntityManager<ClerkEntity> {
public:
    using EntityManager::EntityManager;

    ClerkEntityList clerks() { return entities(); }
    std::shared_ptr<ClerkEntity> makeEntityWithClerkDic(const QVariantMap& clerkDic) {
        return makeEntity(clerkDic);
    }
    bool removeClerkEnities(const ClerkEntityList& list) { return removeEntities(list); }
    bool removeAllClerkEnities() { return removeAllEntities(); }

    // Called when an account has logged in, with its phone: unless the stored clerks were
    // cached for that same account, they are removed, and the account becomes the owner of
    // the list. False when the store could not be used (nothing is listed then either).
    // directory: as for the constructor.
    static bool forgetClerksUnlessOwnedBy(const QString& userPhone,
                                          const QString& directory = QString());
    // Whose clerk list the store holds; a null text when nobody's is recorded.
    QString clerkListOwner();

    static QString clerkOwnerKey() { return QStringLiteral("ClerkOwnerPhone"); }
};
