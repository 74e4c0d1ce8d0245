/*
 * Counts the entries for each payee text in a hash. add() and remove() change the counts, a payee
 * goes when its count reaches zero, and texts() lists the payees sorted.
 */
#include "payments/PayeeChoices.h"

#include <algorithm>

namespace pq::payments {

QString PayeeChoices::joined(const QString &pay1, const QString &pay2)
{
    if (pay2.isEmpty())
        return pay1;
    if (pay1.isEmpty())
        return pay2;
    return pay1 + QLatin1Char(' ') + pay2;
}

void PayeeChoices::reset(QHash<QString, int> counts)
{
    m_counts = std::move(counts);
    // An empty payee is never kept, even when the given counts hold one.
    m_counts.remove(QString());
}

void PayeeChoices::add(const QString &payee)
{
    if (!payee.isEmpty())
        ++m_counts[payee];
}

void PayeeChoices::remove(const QString &payee)
{
    const auto found = m_counts.find(payee);
    // Removing an unknown payee does nothing.
    if (found != m_counts.end() && --*found <= 0)
        m_counts.erase(found);
}

QStringList PayeeChoices::texts() const
{
    QStringList texts = m_counts.keys();
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace pq::payments
