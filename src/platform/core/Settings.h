#pragma once

#include <QString>
#include <optional>

// payquill.ini in the data folder, beside the database: the one file every setting of the program
// is read from, whether the program is portable or installed.
namespace pq::settings {

inline constexpr char FileName[] = "payquill.ini";

// The folder that holds the database and payquill.ini. A program folder we can write to is a portable
// one (the build's bin/, a copy on a stick) and keeps them beside the program, the folder used as
// given. An installed program's folder cannot be written: its data then lives in the user's data
// folder, $XDG_DATA_HOME/payquill (~/.local/share/payquill).
QString dataFolder(const QString &programDir);

// The data folder start-up settled on; before that, the one of this program's own folder.
QString currentDataFolder();
void setCurrentDataFolder(const QString &folder);

// The value of key in [section] of folder's payquill.ini, names compared without regard to case;
// nothing when the file, the section or the key is not there. The text after "=" without the spaces
// around it, or between double quotes; ',' ';' '#' '\\' are plain characters of a value (QSettings
// would take some as list separators or remarks), and lines starting with ';' or '#' are remarks.
std::optional<QString> value(const QString &folder, QStringView section, QStringView key);
// The same in the current data folder.
std::optional<QString> value(QStringView section, QStringView key);

} // namespace pq::settings
