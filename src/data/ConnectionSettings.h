#pragma once

#include <QString>

namespace pq::data {

// The database is always this file in the data folder (settings::dataFolder), beside payquill.ini;
// the [Database] settings below are read from that file.
inline constexpr char DatabaseFileName[] = "mdac.dll";

// Creates the folder and a new mdac.dll in it, with the schema and the currency list, unless the
// file is there; an existing file is never opened, changed or replaced. True when it was created.
// Throws pq::Error when the folder or the file cannot be made.
bool createMissingDatabase(const QString &folder);

// The database password: the setting DatabasePassword from payquill.ini in folder, or the
// built-in default when the file or key is absent. Never log or show the result.
QString databasePassword(const QString &folder);

// The [Database] Server setting: a libpq connection URI (postgresql://clerk@ledger/payquill); empty
// when the office keeps the file in the data folder. Throws pq::Error as refusePasswordIn does.
QString serverUri(const QString &folder);

// Throws pq::Error when a server URI carries a password itself: in a command line or a settings
// file it stands in the clear. The message never holds the password.
void refusePasswordIn(const QString &uri);

// What every form opens: the server when payquill.ini names one (its password from
// DatabasePassword when set, else from libpq's own ~/.pgpass or service file), else the file.
QString databaseConnectionString(const QString &folder);

// "Provider=PostgreSQL;Server=" + uri + ";Jet OLEDB:Database Password=" + password (may be empty).
QString buildServerConnectionString(const QString &uri, const QString &password);

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + "/mdac.dll;"
// + "Jet OLEDB:Database Password=" + password. The folder is used as given: nothing is normalised.
QString buildConnectionString(const QString &folder, const QString &password);
// The same for a database file of any name (a backup).
QString buildFileConnectionString(const QString &path, const QString &password);

} // namespace pq::data
