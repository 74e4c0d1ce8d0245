// Which backups the turns keep.

#include "backup/Rotation.h"

#include <QtTest>

using pq::backup::Rotation;

namespace {

// "2024-03-10" (at noon) or "2024-03-10 08:15".
QList<QDateTime> times(const QStringList &texts)
{
    // A text of exactly ten characters is taken as a bare date and put at noon; any other length
    // must match "yyyy-MM-dd HH:mm", so both forms can share one list of made backups.
    QList<QDateTime> list;
    for (const QString &t : texts)
        list.append(t.size() == 10 ? QDateTime(QDate::fromString(t, Qt::ISODate), QTime(12, 0))
                                   : QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm")));
    return list;
}

// Both ends are included, one ISO date per day: 11 to 15 March gives five strings. A start after
// the end gives an empty list.
QStringList everyDay(QDate from, QDate to)
{
    QStringList days;
    for (QDate d = from; d <= to; d = d.addDays(1))
        days << d.toString(Qt::ISODate);
    return days;
}

} // namespace

class tst_Rotation : public QObject
{
    Q_OBJECT

private slots:
    void keeps_data();
    void keeps();
};

// Each row gives the backups made, how many days, weeks and months the turns keep, and which
// backups survive; the removed list is derived from these in keeps().
void tst_Rotation::keeps_data()
{
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QList<int>>("keep"); // daily, weekly, monthly
    QTest::addColumn<QStringList>("kept");

    const QList<int> defaults{7, 4, 12};
    QTest::newRow("nothing made") << QStringList() << defaults << QStringList();
    QTest::newRow("fewer than a week") << everyDay(QDate(2024, 3, 11), QDate(2024, 3, 15)) << defaults
                                       << everyDay(QDate(2024, 3, 11), QDate(2024, 3, 15));
    QTest::newRow("the newest of a day, all of the last day")
        << QStringList{"2024-03-14 09:00", "2024-03-14 17:30", "2024-03-15 09:00", "2024-03-15 13:00"} << QList<int>{2, 0, 0}
        << QStringList{"2024-03-14 17:30", "2024-03-15 09:00", "2024-03-15 13:00"};
    // 29 January (a Monday) to 10 March: six whole weeks, every day.
    QTest::newRow("six weeks of days")
        << everyDay(QDate(2024, 1, 29), QDate(2024, 3, 10)) << defaults
        << (QStringList{"2024-01-31", "2024-02-18", "2024-02-25", "2024-02-29", "2024-03-03"}
            + everyDay(QDate(2024, 3, 4), QDate(2024, 3, 10)));
    QStringList monthly;
    for (int m = 0; m < 14; ++m)
        monthly << QDate(2023, 1, 1).addMonths(m).toString(Qt::ISODate);
    // One backup on the first of each month from Jan 2023 to Feb 2024; twelve months are kept, so
    // mid(2) drops the two oldest.
    QTest::newRow("fourteen months") << monthly << defaults << monthly.mid(2);
    // A week runs Monday to Sunday across the new year: 30 Dec 2024 and 2 Jan 2025 are one week.
    QTest::newRow("week across a new year") << QStringList{"2024-12-23", "2024-12-30", "2025-01-02"}
                                            << QList<int>{1, 2, 0} << QStringList{"2024-12-23", "2025-01-02"};
    // After a break the periods are those that have backups: the days before it stay.
    QTest::newRow("after a long break") << QStringList{"2024-01-08", "2024-01-09", "2024-01-10", "2024-04-02"}
                                        << QList<int>{3, 0, 0} << QStringList{"2024-01-09", "2024-01-10", "2024-04-02"};
    // Zero for all three counts still leaves the newest day's backups in place.
    QTest::newRow("none kept in turns keeps the last day") << QStringList{"2024-03-13", "2024-03-14", "2024-03-15"}
                                                           << QList<int>{0, 0, 0} << QStringList{"2024-03-15"};
}

// The expected result is made minus kept, in the order of made, which is oldest first in every
// row.
void tst_Rotation::keeps()
{
    QFETCH(QStringList, made);
    QFETCH(QList<int>, keep);
    QFETCH(QStringList, kept);

    QList<QDateTime> shuffled = times(made);
    // Reversing the input checks that toRemove does not rely on the order it is given.
    std::reverse(shuffled.begin(), shuffled.end()); // any order in
    const QList<QDateTime> keptTimes = times(kept);
    QList<QDateTime> expected;
    // QDateTime values are compared, so a kept text must name exactly the time of the made text it
    // matches.
    for (const QDateTime &t : times(made))
        if (!keptTimes.contains(t))
            expected.append(t);
    QCOMPARE(Rotation({keep.at(0), keep.at(1), keep.at(2)}).toRemove(shuffled), expected);
}

QTEST_GUILESS_MAIN(tst_Rotation)
#include "tst_rotation.moc"
