#pragma once

#include <QString>

namespace pq::data {

// The database is always this file in the data folder (see dataFolder()).
inline constexpr char DatabaseFileName[] = "mdac.dll";
// Settings file beside the database; its [Database] DatabasePassword key holds the password.
inline constexpr char SettingsFileName[] = "payquill.ini";

// The folder that holds mdac.dll and payquill.ini. A program folder we can write to is a portable
// one (the build's bin/, a copy on a stick) and keeps them beside the program, the folder used as
// given. An installed program's folder cannot be written: its data then lives in the user's data
// folder, $XDG_DATA_HOME/payquill (~/.local/share/payquill).
QString dataFolder(const QString &programDir);

// Creates the folder and a new mdac.dll in it, with the schema and the currency list, unless the
// file is there; an existing file is never opened, changed or replaced. True when it was created.
// Throws pq::Error when the folder or the file cannot be made.
bool createMissingDatabase(const QString &folder);

// The database password: the setting DatabasePassword from payquill.ini in folder, or the
// built-in default when the file or key is absent. Never log or show the result.
QString databasePassword(const QString &folder);

// The [Database] Server setting: a libpq connection URI (postgresql://clerk@ledger/payquill); empty
// when the office keeps the file in the data folder.
QString serverUri(const QString &folder);

// What every form opens: the server when payquill.ini names one (its password from
// DatabasePassword when set, else from libpq's own ~/.pgpass or service file), else the file.
QString databaseConnectionString(const QString &folder);

// "Provider=PostgreSQL;Server=" + uri + ";Jet OLEDB:Database Password=" + password (may be empty).
QString buildServerConnectionString(const QString &uri, const QString &password);

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + "/mdac.dll;"
// + "Jet OLEDB:Database Password=" + password. The folder is used as given: nothing is normalised.
QString buildConnectionString(const QString &folder, const QString &password);

} // namespace pq::data
