#pragma once

#include <QString>

namespace pq::data {

// The database is always this file in the program's folder.
inline constexpr char DatabaseFileName[] = "mdac.dll";
// Settings file beside the program; its [Database] DatabasePassword key holds the password.
inline constexpr char SettingsFileName[] = "payquill.ini";

// The database password: the setting DatabasePassword from payquill.ini in programDir, or the
// built-in default when the file or key is absent. Never log or show the result.
QString databasePassword(const QString &programDir);

// The [Database] Server setting: a libpq connection URI (postgresql://clerk@ledger/payquill); empty
// when the office keeps the file beside the program.
QString serverUri(const QString &programDir);

// What every form opens: the server when payquill.ini names one (its password from
// DatabasePassword when set, else from libpq's own ~/.pgpass or service file), else the file.
QString databaseConnectionString(const QString &programDir);

// "Provider=PostgreSQL;Server=" + uri + ";Jet OLEDB:Database Password=" + password (may be empty).
QString buildServerConnectionString(const QString &uri, const QString &password);

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + programDir + "/mdac.dll;"
// + "Jet OLEDB:Database Password=" + password. The folder is used as given: nothing is normalised.
QString buildConnectionString(const QString &programDir, const QString &password);

} // namespace pq::data
