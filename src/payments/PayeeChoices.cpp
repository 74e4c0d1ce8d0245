#include "payments/PayeeChoices.h"

namespace pq::payments {

void PayeeChoices::clear()
{
    m_pairs.clear();
}

void PayeeChoices::add(const QString &pay1, const QString &pay2, int count)
{
    // Entries without a first line were never offered.
    if (pay1.isEmpty() || count <= 0)
        return;
    m_pairs[{pay1, pay2}] += count;
}

void PayeeChoices::remove(const QString &pay1, const QString &pay2)
{
    const auto found = m_pairs.find({pay1, pay2});
    if (found != m_pairs.end() && --found->second <= 0)
        m_pairs.erase(found);
}

QStringList PayeeChoices::texts() const
{
    QStringList texts;
    texts.reserve(qsizetype(m_pairs.size()));
    for (const auto &[pair, count] : m_pairs)
        texts << (pair.second.isEmpty() ? pair.first : pair.first + QLatin1Char(' ') + pair.second);
    return texts;
}

} // namespace pq::payments
