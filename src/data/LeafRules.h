#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace pq::data {

// One cheque book of a bank: its leaves run from firstLeaf to lastLeaf, both included.
struct ChequeBook
{
    int bookId = 0;
    int bankId = 0;
    qint64 firstLeaf = 0;
    qint64 lastLeaf = 0;
    std::optional<QDate> received;

    qint64 leafCount() const { return lastLeaf - firstLeaf + 1; }
    bool holds(qint64 leaf) const { return leaf >= firstLeaf && leaf <= lastLeaf; }
};

enum class LeafState {
    Free,    // in a book, no payment on it, not spoiled
    Used,    // a payment carries its number
    Spoiled, // torn, misprinted or cancelled
};

struct LeafCount
{
    qint64 used = 0;
    qint64 spoiled = 0;
    qint64 free = 0;
};

// What a bank's cheque books say about its leaves: which number comes next, whether a number
// belongs to a book, and how many leaves are left. A spoiled leaf counts as spoiled even when a
// cancelled payment carries it. A bank without books has no rules: every number is allowed and
// nothing is suggested.
class LeafRules
{
public:
    // Five or fewer free leaves earn a warning.
    static constexpr qint64 FewLeaves = 5;
    // The register keeps a cheque number in a 32-bit integer; a leaf is numbered from 1.
    static constexpr qint64 LowestNumber = 1;
    static constexpr qint64 HighestNumber = 2147483647;

    static bool isChequeNumber(qint64 number) { return number >= LowestNumber && number <= HighestNumber; }
    // "Cheque numbers run from 1 to 2147483647.": the message for a number outside that range.
    static QString numberRangeText();

    LeafRules() = default;
    LeafRules(QList<ChequeBook> books, std::vector<qint64> used, std::vector<qint64> spoiled);

    bool hasBooks() const { return !m_books.isEmpty(); }
    const QList<ChequeBook> &books() const { return m_books; }

    // The lowest leaf of the books that no payment uses and that is not spoiled.
    std::optional<qint64> nextFree() const;
    qint64 freeCount() const;
    bool isInBook(qint64 leaf) const;
    LeafState state(qint64 leaf) const;
    LeafCount count(const ChequeBook &book) const;

    // The books' ranges for a message: "000101 to 000150, 000201 to 000250".
    QString booksText() const;
    // Why a payment may not carry this number, or nothing when it may.
    std::optional<QString> refusal(qint64 chequeNo, const QString &bankName) const;
    // The warning due when few leaves remain, or nothing.
    std::optional<QString> fewLeavesWarning(const QString &bankName) const;

    // Why a book of these leaves cannot be added to (or, leaving out the book exceptBookId, kept
    // in) the bank's books, or nothing when it can.
    std::optional<QString> bookRefusal(qint64 firstLeaf, qint64 lastLeaf, int exceptBookId = 0) const;

    static QString leafText(qint64 leaf);

private:
    bool isUsed(qint64 leaf) const;
    bool isSpoiled(qint64 leaf) const;
    qint64 countIn(const std::vector<qint64> &leaves, const ChequeBook &book) const;

    QList<ChequeBook> m_books; // by first leaf
    std::vector<qint64> m_used;    // sorted, distinct
    std::vector<qint64> m_spoiled; // sorted, distinct
};

} // namespace pq::data
