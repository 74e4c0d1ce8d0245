#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace pq::payments {

// The payees used before, as the payee box offers them: each payee as the payment list shows it
// (its two lines joined by one space), with how many entries use it. Taken from the list's rows
// once they are read and kept up to date by the form's own saves and deletes, so that Add and Edit
// need not group every payment again.
class PayeeChoices
{
public:
    // The payee of an entry as the list shows it.
    static QString joined(const QString &pay1, const QString &pay2);

    // The payees and their counts as the list holds them.
    void reset(QHash<QString, int> counts);
    // One entry more uses the payee; an empty one is never offered.
    void add(const QString &payee);
    // One entry less uses the payee; it goes with its last entry.
    void remove(const QString &payee);
    // In text order.
    QStringList texts() const;

private:
    QHash<QString, int> m_counts;
};

} // namespace pq::payments
