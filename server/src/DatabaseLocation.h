#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Where the service keeps its data, as the --db option names it: a file path is an SQLite
// file (the embedded default), a "postgresql://user[:password]@host[:port]/name" address a
// PostgreSQL database shared by any number of service instances. Query items of the address
// go to the PostgreSQL client library as connection parameters ("sslmode=require",
// "connect_timeout=5", "options=-csearch_path=brand").
struct DatabaseLocation {
    enum class Backend { Sqlite, Postgres };

    Backend backend = Backend::Sqlite;
    QString path; // SQLite: the file, absolute
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString name;
    QList<QPair<QString, QString>> parameters;

    // nullopt with a description when the text is neither a path nor a usable address.
    static std::optional<DatabaseLocation> parse(const QString& text, QString* error);

    // For messages and the console: the path, or the address without its password.
    QString describe() const;
    bool isPostgres() const { return backend == Backend::Postgres; }
};
