#include "platform/ui/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace pq::ui {

SingleInstance::SingleInstance(const QString &key, const QString &folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    m_path = QDir(dir).filePath(key + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    // A running copy keeps its lock however long it runs; only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    if (m_held)
        return true;
    if (m_lock->tryLock(0)) {
        m_held = true;
        return true;
    }
    return m_lock->error() != QLockFile::LockFailedError;
}

} // namespace pq::ui
