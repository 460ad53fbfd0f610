#pragma once

#include <QStringList>

#include <vector>

// The service's tables, as a list of migrations. A database records the versions applied
// in schema_version; opening it applies the ones it lacks, in order, in one transaction.
// Released migrations are never edited: a change of the schema is a new entry.
//
// The statements are written once, in SQLite's words; forBackend() is the one place that
// says what those words are on PostgreSQL.
namespace Schema {

enum class Backend { Sqlite, Postgres };

struct Migration {
    int version;
    QStringList statements;
};

const std::vector<Migration>& migrations();

// A migration statement as the backend takes it. On PostgreSQL every integer is 64 bits wide
// (points and times in milliseconds) and "INTEGER PRIMARY KEY", SQLite's row id, becomes an
// identity column.
QString forBackend(const QString& statement, Backend backend);

} // namespace Schema
