#pragma once

#include <QDateTime>
#include <QList>

namespace pq::backup {

// Which backups are kept in turns: the newest of each of the last `daily` days that have one, of
// the last `weekly` weeks (Monday to Sunday) and of the last `monthly` months. The periods are
// counted among those that have backups, not back from today: after an office's holiday the last
// backups before it are still there. Every backup of the newest day is kept: one made by hand
// before a risky change stays until the next day's, and so does the day's automatic one.
class Rotation
{
public:
    struct Keep
    {
        int daily = 7;
        int weekly = 4;
        int monthly = 12;
    };

    explicit Rotation(Keep keep) : m_keep(keep) {}
    Rotation() : Rotation(Keep{}) {}

    // Of backups made at these times (any order), those to remove, oldest first.
    QList<QDateTime> toRemove(const QList<QDateTime> &made) const;

private:
    Keep m_keep;
};

} // namespace pq::backup
