/*
 * Finds the data folder and reads single values from payquill.ini with its own line parser. Each
 * lookup opens and scans the file from the top. A section header switches matching on or off, and
 * the first matching key inside the section gives the value. The chosen data folder is one
 * process-wide setting; while it is empty, the folder is worked out from the program's own folder.
 */
#include "platform/core/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace pq::settings {
namespace {

QString &chosenFolder()
{
    static QString folder;
    return folder;
}

// The text of a setting as typed after its "=". A value in double quotes is taken between them, so
// it may begin or end with spaces.
QString settingValue(QStringView typed)
{
    const QStringView value = typed.trimmed();
    // `  " a "  ` gives " a " with its spaces; a value that is a single `"` is kept as it is.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2).toString();
    return value.toString();
}

} // namespace

QString dataFolder(const QString &programDir)
{
    const QFileInfo program(programDir);
    // A writable program folder counts as portable; any other, or a path that is no folder, uses
    // the user's data location.
    if (program.isDir() && program.isWritable())
        return programDir;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/payquill");
}

QString currentDataFolder()
{
    if (chosenFolder().isEmpty())
        return dataFolder(QCoreApplication::applicationDirPath());
    return chosenFolder();
}

void setCurrentDataFolder(const QString &folder)
{
    chosenFolder() = folder;
}

std::optional<QString> value(const QString &folder, QStringView section, QStringView key)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(FileName));
    // A missing or unreadable file gives nothing, the same as an absent key.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QStringDecoder(QStringDecoder::Utf8).decode(file.readAll());
    bool inSection = false;
    // Lines are split at LF; the CR of a CR LF ending goes with the trimming.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        // A byte-order mark before the first line is dropped, so a header on that line still
        // matches.
        if (line.startsWith(u'\uFEFF'))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Any later header with another name ends the section, and a repeated header of the
            // same name begins matching again.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // The line is split at its first '=', so a value may itself contain '='. A line beginning
        // with '=' has no key and is skipped, and a later duplicate key is never reached.
        if (inSection && equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return settingValue(line.mid(equals + 1));
    }
    return std::nullopt;
}

std::optional<QString> value(QStringView section, QStringView key)
{
    return value(currentDataFolder(), section, key);
}

} // namespace pq::settings
