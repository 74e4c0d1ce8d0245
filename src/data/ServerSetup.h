#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace pq::db {
class Connection;
}

namespace pq::data {

// Told each step of a set-up, for the person running it.
using SetupProgress = std::function<void(const QString &)>;

// Makes the schema and the shipped currency list on an empty server database, in one transaction.
// Refuses (NotEmpty) a database that holds any of payquill's tables already. schemaVersion: an
// older schema than the current one, for the upgrades' tests.
void createServerDatabase(db::Connection &server, const SetupProgress &progress = {}, int schemaVersion = 0);

struct CopiedTable
{
    QString table;
    int rows = 0;
    QByteArray checksum; // SHA-256 of the rows in key order, the same on both sides
};

// Copies every table of the file into an empty server database in one transaction: every id kept,
// the key sequences moved past them, then the row count and checksum of each table compared on
// both sides before the commit. Any refusal or difference leaves the server database as it was.
QList<CopiedTable> copyDatabase(db::Connection &file, db::Connection &server, const SetupProgress &progress = {});

} // namespace pq::data
