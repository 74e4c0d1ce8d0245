#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace pq::ui {

// Tells whether another copy of the program runs for this user: a lock file that the first copy
// holds while it lives. A copy that died leaves a stale lock, which the next start takes over.
class SingleInstance
{
public:
    // key names the lock file; folder defaults to the user's runtime folder.
    explicit SingleInstance(const QString &key, const QString &folder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Takes the guard. False only when another running copy holds it; a folder where no lock can
    // be made does not stop the program.
    bool acquire();
    bool isHeld() const { return m_held; }
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

} // namespace pq::ui
