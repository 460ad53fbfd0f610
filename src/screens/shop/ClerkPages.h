#pragma once

#include "state/store/ClerkEntityManager.h"

#include <QVariant>

// The shop's accounts as the clerk list pages through them: which page was asked for last,
// and what each page's reply does to the stored list. The first page replaces the list, a
// later page appends to it. Every request carries its own page, and a pull-down starts a new
// round of pages: a reply to a page asked for before it no longer changes the list.
class ClerkPages final {
public:
    static constexpr int kRowsPerPage = 20;

    // The page a call asked for, and the round it belongs to.
    struct Request {
        int page = 0;
        quint64 round = 0;
    };

    explicit ClerkPages(ClerkEntityManager& store);

    // Takes the list the store holds from an earlier visit, to show it at once.
    void loadStored();

    // A pull-down: page 1 of a new round.
    Request firstPage();
    // A pull-up: the page after the last one asked for.
    Request nextPage();
    // The page last asked for (0 before the first pull-down).
    int page() const { return m_page; }

    // A reply or failure of a request asked for before the latest pull-down changes nothing:
    // the functions below return false for it.
    bool isCurrent(const Request& request) const { return request.round == m_round; }

    // The page's reply: page 1 empties the list and the store, then the records of clerks
    // (when it is a list) are stored in reply order and saved once. A later page skips a
    // record whose phone is already listed (accounts added between two fetches shift the
    // pages).
    bool received(const Request& request, const QVariant& clerks);
    // The call failed: a later page is given back, so the next pull-up asks for it again.
    bool failed(const Request& request);

    // Everything listed, in stored order.
    const ClerkEntityList& listed() const { return m_listed; }
    // The listed accounts whose isUse is exactly isUse ("1" enabled, "0" disabled).
    ClerkEntityList withIsUse(const QString& isUse) const;

private:
    ClerkEntityManager& m_store;
    // Mirrors the store, so a store that cannot be written still shows the replies.
    ClerkEntityList m_listed;
    int m_page = 0;
    quint64 m_round = 0;
};
