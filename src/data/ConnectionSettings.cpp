#include "data/ConnectionSettings.h"

#include "data/Schema.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <optional>

namespace pq::data {
namespace {
// Kept as a setting's default so an office can change it without a new build.
constexpr char DefaultDatabasePassword[] = "Wbnrpx7Ke#64%93*TMJS";

// The text of a setting as typed after its "=": everything to the end of the line but the spaces
// around it. A value in double quotes is taken between them, so it may begin or end with spaces.
// Nothing else is special: a password may hold ',', ';', '#', '\\' or quotes.
QString settingValue(QStringView typed)
{
    const QStringView value = typed.trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2).toString();
    return value.toString();
}

// The value of key in [section] of an INI file, names compared without regard to case; nothing
// when the file, the section or the key is not there. Lines starting with ';' or '#' are remarks.
std::optional<QString> readSetting(const QString &path, QStringView section, QStringView key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QStringDecoder(QStringDecoder::Utf8).decode(file.readAll());
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'\uFEFF'))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inSection && equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return settingValue(line.mid(equals + 1));
    }
    return std::nullopt;
}

// Read by hand: QSettings would take ',' as a list separator and ';' as a remark.
std::optional<QString> databaseSetting(const QString &folder, QStringView key)
{
    return readSetting(folder + QLatin1Char('/') + QLatin1String(SettingsFileName), u"Database", key);
}

} // namespace

QString dataFolder(const QString &programDir)
{
    const QFileInfo program(programDir);
    if (program.isDir() && program.isWritable())
        return programDir;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/payquill");
}

bool createMissingDatabase(const QString &folder)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(DatabaseFileName);
    if (QFileInfo::exists(path))
        return false;
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("The data folder \"%1\" cannot be created.").arg(QDir::toNativeSeparators(folder)));
    try {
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
    return databaseSetting(folder, u"Server").value_or(QString());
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
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source=") + folder
        + QLatin1Char('/') + QLatin1String(DatabaseFileName) + QStringLiteral(";")
        + QStringLiteral("Jet OLEDB:Database Password=") + password;
}

} // namespace pq::data
