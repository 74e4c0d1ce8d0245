#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <utility>

namespace pq::payments {

// The payees used before, as the payee box offers them: each pair of payee lines with a first
// line, and how many entries use it. Read once with the list and kept up to date by the form's
// own saves and deletes, so Add and Edit need not group every payment again.
class PayeeChoices
{
public:
    void clear();
    // One pair as read, used by count entries.
    void add(const QString &pay1, const QString &pay2, int count = 1);
    // One entry less uses the pair; it goes with its last entry.
    void remove(const QString &pay1, const QString &pay2);
    // In the order of the pairs (first line, then second): a two-line payee joined by one space,
    // as the list shows it.
    QStringList texts() const;
    int size() const { return int(m_pairs.size()); }

private:
    std::map<std::pair<QString, QString>, int> m_pairs;
};

} // namespace pq::payments
