#pragma once

#include <QStringList>

#include <vector>

// The service's tables, as a list of migrations. A database records the versions applied
// in schema_version; opening it applies the ones it lacks, in order, in one transaction.
// Released migrations are never edited: a change of the schema is a new entry.
namespace Schema {

struct Migration {
    int version;
    QStringList statements;
};

const std::vector<Migration>& migrations();

} // namespace Schema
