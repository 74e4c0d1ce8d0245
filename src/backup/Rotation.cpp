#include "backup/Rotation.h"

#include <QSet>
#include <algorithm>
#include <functional>

namespace pq::backup {

QList<QDateTime> Rotation::toRemove(const QList<QDateTime> &made) const
{
    QList<QDateTime> newestFirst = made;
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
    QSet<int> kept; // indexes into newestFirst
    for (int i = 0; i < newestFirst.size() && newestFirst.at(i).date() == newestFirst.first().date(); ++i)
        kept.insert(i);

    // Keeps the first (newest) backup of each of the first `count` periods.
    const auto keepNewestOf = [&](int count, const std::function<qint64(QDate)> &period) {
        QSet<qint64> seen;
        for (int i = 0; i < newestFirst.size() && seen.size() < count; ++i) {
            const qint64 key = period(newestFirst.at(i).date());
            if (!seen.contains(key)) {
                seen.insert(key);
                kept.insert(i);
            }
        }
    };
    keepNewestOf(m_keep.daily, [](QDate d) { return d.toJulianDay(); });
    // A week is named by its Monday, so a week across a new year stays one.
    keepNewestOf(m_keep.weekly, [](QDate d) { return d.toJulianDay() - d.dayOfWeek() + 1; });
    keepNewestOf(m_keep.monthly, [](QDate d) { return qint64(d.year()) * 12 + d.month(); });

    QList<QDateTime> removed;
    for (int i = newestFirst.size() - 1; i >= 0; --i)
        if (!kept.contains(i))
            removed.append(newestFirst.at(i));
    return removed;
}

} // namespace pq::backup
