#pragma once

#include <QString>
#include <optional>

namespace pq::activex {

// One registered control class.
struct ClassRecord
{
    QString clsid;
    QString progId;
    QString className;
    QString library; // file name when the library sits beside the registry, else an absolute path
    QString typeLib;
    QString defaultInterface;
    QString eventInterface;

    bool operator==(const ClassRecord &) const = default;
};

// The control registry: a JSON file, "controls.json", in one folder (the program's own folder
// unless setRegistryFolder() names another). Control libraries write their classes into it when
// registered; the program reads it to find the library of a ProgID. Failures throw pq::Error.
class Registry
{
public:
    explicit Registry(QString folder);

    QString folder() const { return m_folder; }
    QString filePath() const;
    bool exists() const;

    std::optional<ClassRecord> findByProgId(const QString &progId) const;
    // Adds the class, replacing an earlier record with the same class id or ProgID.
    void add(ClassRecord record);
    // Removes the class; a class that is not there is no error.
    void remove(const QString &clsid);
    // The absolute path of a record's library.
    QString libraryPath(const ClassRecord &record) const;

private:
    QList<ClassRecord> load() const;
    void save(const QList<ClassRecord> &records) const;

    QString m_folder;
};

// The folder whose registry the program uses to create controls.
QString registryFolder();
void setRegistryFolder(const QString &folder);

} // namespace pq::activex
