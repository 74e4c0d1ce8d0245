#pragma once

#include <QString>

namespace pq::db {
class Connection;
}

namespace pq::data {

// The schema this program reads and writes. A file made before versions were kept reads 0.
// Each later schema is one numbered upgrade (SchemaVersion.cpp) that keeps every row.
int currentSchemaVersion();

// Runs the statements of every upgrade after fromVersion up to toVersion (0: the current one), in
// order, inside the caller's transaction; stamps nothing. A new database (file or server) is made
// as version 1 and brought up by them, so each step must read the same on both engines.
void applyUpgradeSteps(db::Connection &connection, int fromVersion, int toVersion = 0);

// The schema version stamped in the database (the file's header, or a table on a server).
int schemaVersion(db::Connection &connection);
// Stamps version there.
void writeSchemaVersion(db::Connection &connection, int version);

// Brings an older database up to the current schema in one transaction (nothing changes when a
// step fails); refuses a database made by a newer program, and an older one that is read-only,
// with a message naming the file. A current database is left untouched.
void upgradeSchema(db::Connection &connection);

// Opens the database named by the connection string and upgrades it: what every data form uses.
db::Connection openDatabase(const QString &connectionString);

} // namespace pq::data
