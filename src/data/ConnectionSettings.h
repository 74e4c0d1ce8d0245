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

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + programDir + "/mdac.dll;"
// + "Jet OLEDB:Database Password=" + password. The folder is used as given: nothing is normalised.
QString buildConnectionString(const QString &programDir, const QString &password);

} // namespace pq::data
