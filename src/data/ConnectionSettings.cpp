#include "data/ConnectionSettings.h"

#include <QDir>
#include <QSettings>

namespace pq::data {
namespace {
// Kept as a setting's default so an office can change it without a new build.
constexpr char DefaultDatabasePassword[] = "Wbnrpx7Ke#64%93*TMJS";
} // namespace

QString databasePassword(const QString &programDir)
{
    const QSettings settings(programDir + QLatin1Char('/') + QLatin1String(SettingsFileName),
                             QSettings::IniFormat);
    return settings.value(QStringLiteral("Database/DatabasePassword"),
                          QString::fromLatin1(DefaultDatabasePassword))
        .toString();
}

QString buildConnectionString(const QString &programDir, const QString &password)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source=") + programDir
        + QLatin1Char('/') + QLatin1String(DatabaseFileName) + QStringLiteral(";")
        + QStringLiteral("Jet OLEDB:Database Password=") + password;
}

} // namespace pq::data
