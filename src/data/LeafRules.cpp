/*
 * Answers questions about one bank's cheque leaves from three inputs fixed at construction: its
 * books, the numbers its payments carry, and its spoiled numbers. The constructor orders the books
 * by first leaf and makes both number lists sorted and distinct. Every look-up relies on that
 * order: binary search for a single leaf, lower and upper bounds for counts within a book, and a
 * forward walk for the next free leaf. The refusal and warning texts are built from these answers
 * and from the six-digit leaf text.
 */
#include "data/LeafRules.h"

#include <QStringList>

#include <algorithm>

namespace pq::data {
namespace {

void sortDistinct(std::vector<qint64> &leaves)
{
    std::sort(leaves.begin(), leaves.end());
    // std::unique only drops adjacent repeats, so the sort must come first: [3, 1, 3] becomes [1,
    // 3].
    leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());
}

bool contains(const std::vector<qint64> &leaves, qint64 leaf)
{
    return std::binary_search(leaves.begin(), leaves.end(), leaf);
}

} // namespace

LeafRules::LeafRules(QList<ChequeBook> books, std::vector<qint64> used, std::vector<qint64> spoiled)
    : m_books(std::move(books)), m_used(std::move(used)), m_spoiled(std::move(spoiled))
{
    // With the books in first-leaf order, nextFree tries the lowest-starting book first and
    // booksText lists the ranges in order.
    std::sort(m_books.begin(), m_books.end(),
              [](const ChequeBook &a, const ChequeBook &b) { return a.firstLeaf < b.firstLeaf; });
    sortDistinct(m_used);
    sortDistinct(m_spoiled);
}

bool LeafRules::isUsed(qint64 leaf) const { return contains(m_used, leaf); }

bool LeafRules::isSpoiled(qint64 leaf) const { return contains(m_spoiled, leaf); }

std::optional<qint64> LeafRules::nextFree() const
{
    for (const ChequeBook &book : m_books) {
        // Walk the taken leaves of the book instead of every leaf: a book may hold thousands.
        qint64 leaf = book.firstLeaf;
        // Both cursors only move forward as leaf rises. The walk stops at the first untaken leaf:
        // in book 101 to 105 with used {101, 102} and spoiled {103}, it returns 104.
        auto used = std::lower_bound(m_used.begin(), m_used.end(), leaf);
        auto spoiled = std::lower_bound(m_spoiled.begin(), m_spoiled.end(), leaf);
        while (leaf <= book.lastLeaf) {
            while (used != m_used.end() && *used < leaf)
                ++used;
            while (spoiled != m_spoiled.end() && *spoiled < leaf)
                ++spoiled;
            const bool taken = (used != m_used.end() && *used == leaf)
                               || (spoiled != m_spoiled.end() && *spoiled == leaf);
            if (!taken)
                return leaf;
            ++leaf;
        }
    }
    // Reached when there are no books or every leaf of every book is used or spoiled.
    return std::nullopt;
}

qint64 LeafRules::countIn(const std::vector<qint64> &leaves, const ChequeBook &book) const
{
    // This counts the listed leaves inside the book's range. For leaves {99, 101, 150, 151} and
    // book 101 to 150, upper_bound gives index 3 and lower_bound gives index 1, so the count is 2.
    return std::upper_bound(leaves.begin(), leaves.end(), book.lastLeaf)
           - std::lower_bound(leaves.begin(), leaves.end(), book.firstLeaf);
}

LeafCount LeafRules::count(const ChequeBook &book) const
{
    LeafCount count;
    count.spoiled = countIn(m_spoiled, book);
    // A cancelled payment's leaf is spoiled, not used as well.
    qint64 usedAndSpoiled = 0;
    // A leaf on both lists would otherwise be counted twice. For book 101 to 110 with used {101,
    // 102} and spoiled {102}, the result is used 1, spoiled 1, free 8.
    for (auto it = std::lower_bound(m_used.begin(), m_used.end(), book.firstLeaf);
         it != m_used.end() && *it <= book.lastLeaf; ++it) {
        if (isSpoiled(*it))
            ++usedAndSpoiled;
    }
    count.used = countIn(m_used, book) - usedAndSpoiled;
    count.free = book.leafCount() - count.used - count.spoiled;
    return count;
}

qint64 LeafRules::freeCount() const
{
    qint64 free = 0;
    for (const ChequeBook &book : m_books)
        free += count(book).free;
    return free;
}

bool LeafRules::isInBook(qint64 leaf) const
{
    return std::any_of(m_books.begin(), m_books.end(), [leaf](const ChequeBook &b) { return b.holds(leaf); });
}

LeafState LeafRules::state(qint64 leaf) const
{
    // Spoiled is tested first so that a cancelled payment's leaf reads Spoiled, agreeing with
    // count.
    if (isSpoiled(leaf))
        return LeafState::Spoiled;
    if (isUsed(leaf))
        return LeafState::Used;
    return LeafState::Free;
}

QString LeafRules::leafText(qint64 leaf)
{
    // The number is padded with zeros to six characters but never cut: 42 gives 000042 and 1234567
    // stays whole.
    return QStringLiteral("%1").arg(leaf, 6, 10, QLatin1Char('0'));
}

QString LeafRules::booksText() const
{
    QStringList ranges;
    for (const ChequeBook &book : m_books)
        ranges << leafText(book.firstLeaf) + QStringLiteral(" to ") + leafText(book.lastLeaf);
    return ranges.join(QStringLiteral(", "));
}

std::optional<QString> LeafRules::refusal(qint64 chequeNo, const QString &bankName) const
{
    // Only the book ranges are checked here; a number inside a book passes even when it is used or
    // spoiled.
    if (!hasBooks() || isInBook(chequeNo))
        return std::nullopt;
    return QStringLiteral("Cheque No %1 is not in a cheque book of %2 (books: %3).")
        .arg(leafText(chequeNo), bankName, booksText());
}

std::optional<QString> LeafRules::fewLeavesWarning(const QString &bankName) const
{
    if (!hasBooks())
        return std::nullopt;
    const qint64 free = freeCount();
    // Six free leaves give nothing, one gives the singular text, and zero says none remain.
    if (free > FewLeaves)
        return std::nullopt;
    if (free == 0)
        return QStringLiteral("No unused cheque leaf remains in the cheque books of %1.").arg(bankName);
    if (free == 1)
        return QStringLiteral("Only 1 cheque leaf remains in the cheque books of %1.").arg(bankName);
    return QStringLiteral("Only %1 cheque leaves remain in the cheque books of %2.").arg(free).arg(bankName);
}

QString LeafRules::numberRangeText()
{
    return QStringLiteral("Cheque numbers run from %1 to %2.").arg(LowestNumber).arg(HighestNumber);
}

std::optional<QString> LeafRules::bookRefusal(qint64 firstLeaf, qint64 lastLeaf, int exceptBookId) const
{
    // The checks run in order: range, then leaf order, then overlap with each other book. Two
    // ranges overlap when each starts no later than the other ends, so 101 to 150 and 150 to 200
    // share leaf 150.
    if (!isChequeNumber(firstLeaf) || !isChequeNumber(lastLeaf))
        return QStringLiteral("Leaves must be numbered from %1 to %2.").arg(LowestNumber).arg(HighestNumber);
    if (lastLeaf < firstLeaf)
        return QStringLiteral("The last leaf must not come before the first.");
    for (const ChequeBook &book : m_books) {
        if (book.bookId != exceptBookId && firstLeaf <= book.lastLeaf && book.firstLeaf <= lastLeaf)
            return QStringLiteral("Leaves %1 to %2 overlap the cheque book %3 to %4.")
                .arg(leafText(firstLeaf), leafText(lastLeaf), leafText(book.firstLeaf), leafText(book.lastLeaf));
    }
    return std::nullopt;
}

} // namespace pq::data
