/*
 * Keeps a paged clerk list from the server and mirrors it into the ClerkEntityManager store.
 * firstPage starts a new round, nextPage asks for the next page within it, and received and failed
 * ignore any request isCurrent rejects. A first page clears store and list; later pages append,
 * skipping phones already listed.
 */
#include "screens/shop/ClerkPages.h"

#include <QSet>

ClerkPages::ClerkPages(ClerkEntityManager& store)
    : m_store(store) {}

void ClerkPages::loadStored() {
    m_listed = m_store.clerks();
}

ClerkPages::Request ClerkPages::firstPage() {
    m_page = 1;
    // Each first page bumps m_round, so late replies to requests of an older round are dropped;
    // nextPage keeps the round.
    return {m_page, ++m_round};
}

ClerkPages::Request ClerkPages::nextPage() {
    return {++m_page, m_round};
}

bool ClerkPages::received(const Request& request, const QVariant& clerks) {
    if (!isCurrent(request))
        return false;
    const bool firstPage = request.page == 1;
    if (firstPage) {
        m_store.removeAllClerkEnities();
        m_listed.clear();
    }
    if (clerks.typeId() == QMetaType::QVariantList) {
        QSet<QString> listedPhones;
        if (!firstPage) {
            for (const auto& clerk : std::as_const(m_listed))
                listedPhones.insert(clerk->userPhone);
        }
        for (const QVariant& item : clerks.toList()) {
            // Only a dictionary is an account.
            if (item.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap record = item.toMap();
            const QString phone = record.value(QStringLiteral("UserPhone")).toString();
            // Duplicates are skipped only on later pages and only for a non-empty phone.
            if (!firstPage && !phone.isEmpty() && listedPhones.contains(phone))
                continue;
            listedPhones.insert(phone);
            m_listed.append(m_store.makeEntityWithClerkDic(record));
        }
        m_store.saveContext();
    }
    return true;
}

bool ClerkPages::failed(const Request& request) {
    if (!isCurrent(request))
        return false;
    // A failed later page steps m_page back: page 3 failing sets it to 2, so the next nextPage
    // asks for 3 again.
    if (request.page > 1 && request.page == m_page)
        m_page = request.page - 1;
    return true;
}

ClerkEntityList ClerkPages::withIsUse(const QString& isUse) const {
    ClerkEntityList shown;
    for (const auto& clerk : m_listed) {
        if (clerk->isUse == isUse)
            shown.append(clerk);
    }
    return shown;
}
