#pragma once

#include <QString>
#include <QStringList>

namespace pq::db {
class Connection;
}

namespace pq::data {

// The currency the program relies on: imported payments get it, and its amounts group in lakhs.
inline constexpr int HomeCurrencyId = 71;

// CREATE statements of the tables, indexes and the ExportQuery view, in order.
QStringList schemaStatements();

// Adds the shipped currency list, with its ids, to an empty Currency_Master.
void insertCurrencyList(db::Connection &connection);

// Creates a new encrypted database with the schema and the currency list. Never touches an
// existing file (throws pq::Error FileExists); a failed creation leaves no file behind. The
// schema is the current one, or with schemaVersion an older one (tests of the upgrades).
void createDatabase(const QString &path, const QString &password, int schemaVersion = 0);

} // namespace pq::data
