#pragma once

#include <QString>

class EntityDescription;

// All objects of one entity in stored order, or, with a predicate, those whose attribute
// equals the value exactly (a null value matches only null attributes).
struct FetchRequest {
    const EntityDescription* entity = nullptr;
    QString predicateAttribute; // empty: no predicate
    QString predicateValue;

    bool hasPredicate() const { return !predicateAttribute.isEmpty(); }
    // Whether a text value satisfies the predicate.
    bool matches(const QString& value) const;
};

inline bool FetchRequest::matches(const QString& value) const {
    if (value.isNull() || predicateValue.isNull())
        return value.isNull() && predicateValue.isNull();
    return value == predicateValue;
}
