/*
 * Reads and writes the control registry: a JSON object whose "classes" array holds one object of
 * seven string fields per class. Each add or remove loads the whole file, edits the list and saves
 * it all again. A missing file reads as an empty registry, while an unreadable or malformed one
 * throws pq::Error. A library path stored by name is resolved against the registry's folder. The
 * folder the program uses is one process-wide setting, which falls back to the program's folder
 * while empty.
 */
#include "platform/activex/Registry.h"

#include "platform/core/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace pq::activex {

namespace {

QString &folderSetting()
{
    // Empty until setRegistryFolder() is called; setting an empty string goes back to the
    // program's folder.
    static QString folder;
    return folder;
}

QJsonObject toJson(const ClassRecord &r)
{
    return QJsonObject{{QStringLiteral("clsid"), r.clsid},
                       {QStringLiteral("progId"), r.progId},
                       {QStringLiteral("className"), r.className},
                       {QStringLiteral("library"), r.library},
                       {QStringLiteral("typeLib"), r.typeLib},
                       {QStringLiteral("defaultInterface"), r.defaultInterface},
                       {QStringLiteral("eventInterface"), r.eventInterface}};
}

ClassRecord fromJson(const QJsonObject &o)
{
    // A missing or non-text field reads as an empty string. The order of the values follows
    // ClassRecord's fields.
    auto text = [&](const char *key) { return o.value(QLatin1String(key)).toString(); };
    return {text("clsid"), text("progId"), text("className"), text("library"),
            text("typeLib"), text("defaultInterface"), text("eventInterface")};
}

} // namespace

QString registryFolder()
{
    if (!folderSetting().isEmpty())
        return folderSetting();
    return QCoreApplication::applicationDirPath();
}

void setRegistryFolder(const QString &folder)
{
    folderSetting() = folder;
}

Registry::Registry(QString folder) : m_folder(std::move(folder)) {}

QString Registry::filePath() const
{
    return QDir(m_folder).filePath(QStringLiteral("controls.json"));
}

bool Registry::exists() const
{
    return QFileInfo::exists(filePath());
}

QList<ClassRecord> Registry::load() const
{
    QFile file(filePath());
    // No file is an empty registry, so the first add creates it.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw pq::Error(QStringLiteral("The control registry %1 cannot be read: %2").arg(filePath(), file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A parse failure gives a null document, and a document whose root is an array is refused too.
    if (doc.isNull() || !doc.isObject())
        throw pq::Error(QStringLiteral("The control registry %1 is damaged: %2").arg(filePath(), parseError.errorString()));
    QList<ClassRecord> records;
    // A missing "classes" key gives an empty list, and an entry that is not an object becomes a
    // record of empty fields.
    for (const QJsonValue &v : doc.object().value(QLatin1String("classes")).toArray())
        records.append(fromJson(v.toObject()));
    return records;
}

void Registry::save(const QList<ClassRecord> &records) const
{
    QJsonArray classes;
    for (const ClassRecord &r : records)
        classes.append(toJson(r));
    // QSaveFile writes to a temporary file and replaces the registry only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        throw pq::Error(QStringLiteral("The control registry %1 cannot be written: %2").arg(filePath(), file.errorString()));
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("classes"), classes}}).toJson());
    if (!file.commit())
        throw pq::Error(QStringLiteral("The control registry %1 cannot be written: %2").arg(filePath(), file.errorString()));
}

std::optional<ClassRecord> Registry::findByProgId(const QString &progId) const
{
    // The file is read again on every lookup, and the first record whose ProgID matches without
    // regard to case wins.
    for (const ClassRecord &r : load()) {
        if (r.progId.compare(progId, Qt::CaseInsensitive) == 0)
            return r;
    }
    return std::nullopt;
}

void Registry::add(ClassRecord record)
{
    // A library beside the registry is recorded by name, so the folder can move as a whole.
    const QFileInfo library(record.library);
    // With the folder /opt/pq, the library /opt/pq/ctl.so is stored as "ctl.so", while
    // /usr/lib/x.so and any relative path are kept as given.
    if (library.isAbsolute() && library.absoluteDir() == QDir(m_folder))
        record.library = library.fileName();
    QList<ClassRecord> records = load();
    // A record is dropped if either its class id or its ProgID matches, so re-registering a ProgID
    // under a new class id leaves only one record for findByProgId to find. The new record goes
    // last.
    records.removeIf([&](const ClassRecord &r) {
        return r.clsid.compare(record.clsid, Qt::CaseInsensitive) == 0
               || r.progId.compare(record.progId, Qt::CaseInsensitive) == 0;
    });
    records.append(record);
    save(records);
}

void Registry::remove(const QString &clsid)
{
    QList<ClassRecord> records = load();
    // The file is saved only when something was removed, so removing an unknown class never
    // creates or rewrites it.
    if (records.removeIf([&](const ClassRecord &r) { return r.clsid.compare(clsid, Qt::CaseInsensitive) == 0; }))
        save(records);
}

QString Registry::libraryPath(const ClassRecord &record) const
{
    // An absolute stored path is returned as it is; a bare file name is joined to the registry's
    // folder.
    return QDir(m_folder).absoluteFilePath(record.library);
}

} // namespace pq::activex
