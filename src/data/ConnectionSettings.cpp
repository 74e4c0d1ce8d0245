/*
 * Decides where the data lives and builds the provider connection strings from the [Database]
 * settings of the data folder. databaseConnectionString picks the server when Server is set, after
 * refusing a URI that holds a password. Otherwise it uses the database file in the folder, with
 * databasePassword. createMissingDatabase makes that file only when it is absent, using the same
 * password later connections send.
 */
#include "data/ConnectionSettings.h"

#include "data/Schema.h"
#include "platform/core/Error.h"
#include "platform/core/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace pq::data {
namespace {
// Kept as a setting's default so an office can change it without a new build.
constexpr char DefaultDatabasePassword[] = "Wbnrpx7Ke#64%93*TMJS";

std::optional<QString> databaseSetting(const QString &folder, QStringView key)
{
    // settings::value returns no value when the file or key is absent, so each caller picks its
    // own default through value_or.
    return settings::value(folder, u"Database", key);
}

} // namespace

bool createMissingDatabase(const QString &folder)
{
    // The folder is joined as given, with '/', and is not normalised.
    const QString path = folder + QLatin1Char('/') + QLatin1String(DatabaseFileName);
    if (QFileInfo::exists(path))
        return false;
    // QDir::mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("The data folder \"%1\" cannot be created.").arg(QDir::toNativeSeparators(folder)));
    try {
        // The file is created with the password databasePassword gives, the same one
        // buildConnectionString later sends.
        createDatabase(path, databasePassword(folder));
    } catch (const Error &e) {
        if (e.code() == db::FileExists)
            return false; // made by another start meanwhile: theirs stays
        throw;
    }
    return true;
}

QString databasePassword(const QString &folder)
{
    return databaseSetting(folder, u"DatabasePassword").value_or(QString::fromLatin1(DefaultDatabasePassword));
}

QString serverUri(const QString &folder)
{
    // A missing Server key reads as empty, which selects the file.
    const QString uri = databaseSetting(folder, u"Server").value_or(QString());
    refusePasswordIn(uri);
    return uri;
}

void refusePasswordIn(const QString &uri)
{
    if (db::Connection::serverUriHasPassword(uri))
        throw Error(QStringLiteral("The server URI holds a password, where anyone who reads it sees it. Give the "
                                   "password in ~/.pgpass or PGPASSWORD instead. Nothing was done."),
                    db::BadConnectionString);
}

QString databaseConnectionString(const QString &folder)
{
    const QString uri = serverUri(folder);
    if (uri.isEmpty())
        return buildConnectionString(folder, databasePassword(folder));
    // The file's built-in default is never sent to a server.
    return buildServerConnectionString(uri, databaseSetting(folder, u"DatabasePassword").value_or(QString()));
}

QString buildServerConnectionString(const QString &uri, const QString &password)
{
    return QStringLiteral("Provider=PostgreSQL;Server=") + uri + QStringLiteral(";Jet OLEDB:Database Password=")
        + password;
}

QString buildConnectionString(const QString &folder, const QString &password)
{
    return buildFileConnectionString(folder + QLatin1Char('/') + QLatin1String(DatabaseFileName), password);
}

QString buildFileConnectionString(const QString &path, const QString &password)
{
    // The path and password are joined in verbatim, with no quoting.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source=") + path
        + QStringLiteral(";") + QStringLiteral("Jet OLEDB:Database Password=") + password;
}

} // namespace pq::data
