#pragma once

#include <QString>

// The PostgreSQL server of a test run: the one scripts/test started (its address in
// KOVIRA_TEST_POSTGRES), or else one this process starts on a free loopback port in a
// temporary folder (scripts/postgres-server) and stops when the tests are done.
namespace TestPostgres {

// The address of a new, empty schema of the test database (every test gets its own), or an
// empty text with the reason in error when there is no server.
QString freshDatabase(QString* error);
// Drops a schema freshDatabase() handed out.
void drop(const QString& address);

} // namespace TestPostgres
