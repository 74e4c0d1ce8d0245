/*
 * Reads and changes cheque books and spoiled leaves through parameterised SQL on a connection it
 * borrows and does not own. rulesFor gathers a bank's books, plus the used and spoiled leaf
 * numbers within their span, into a LeafRules object. Each writer checks that object, or
 * paymentsUse or isSpoiledBlank, before executing, and throws Error first when refused.
 * spoilEntryLeaf is the one writer that runs two statements, and it runs them inside a
 * transaction.
 */
#include "data/ChequeBooks.h"

#include "data/Dialect.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace pq::data {
namespace {

QVariant dateOrNull(const std::optional<QDate> &date)
{
    // An empty optional becomes a null QVariant, so the date column is stored as NULL.
    return date ? QVariant(*date) : QVariant();
}

std::optional<QDate> optionalDate(const QVariant &value)
{
    // Both an invalid and a null QVariant map to no date.
    return value.isValid() && !value.isNull() ? std::optional<QDate>(value.toDate()) : std::nullopt;
}

ChequeBook bookAt(const db::Recordset &rs)
{
    // Columns are read by name, so the SELECT * column order does not matter.
    return {rs.value(QStringLiteral("BookId")).toInt(), rs.value(QStringLiteral("BankId")).toInt(),
            rs.value(QStringLiteral("FirstLeaf")).toLongLong(), rs.value(QStringLiteral("LastLeaf")).toLongLong(),
            optionalDate(rs.value(QStringLiteral("DateReceived")))};
}

SpoiledLeaf spoiledAt(const db::Recordset &rs)
{
    return {rs.value(QStringLiteral("BankId")).toInt(), rs.value(QStringLiteral("ChequeNo")).toLongLong(),
            rs.value(QStringLiteral("Reason")).toString(), optionalDate(rs.value(QStringLiteral("SpoiledDate"))),
            rs.value(QStringLiteral("EntryId")).toInt()};
}

// Collects column 0 of every row as a 64-bit leaf number, in the order the query returns them.
std::vector<qint64> leaves(db::Connection &connection, const db::Statement &statement)
{
    db::Recordset rs;
    rs.open(connection, statement);
    std::vector<qint64> result;
    result.reserve(rs.recordCount());
    for (; !rs.isEOF(); rs.moveNext())
        result.push_back(rs.value(0).toLongLong());
    return result;
}

QString bookText(const ChequeBook &book)
{
    return LeafRules::leafText(book.firstLeaf) + QStringLiteral(" to ") + LeafRules::leafText(book.lastLeaf);
}

} // namespace

ChequeBooks::ChequeBooks(db::Connection &connection) : m_connection(connection) {}

QList<ChequeBook> ChequeBooks::booksOf(int bankId)
{
    db::Recordset rs;
    rs.open(m_connection, {QStringLiteral("SELECT * FROM Cheque_Book WHERE BankId = ? ORDER BY FirstLeaf"), {bankId}});
    QList<ChequeBook> books;
    for (; !rs.isEOF(); rs.moveNext())
        books << bookAt(rs);
    return books;
}

LeafRules ChequeBooks::rulesFor(int bankId)
{
    QList<ChequeBook> books = booksOf(bankId);
    // A bank with no books gets default rules; no leaf queries are run.
    if (books.isEmpty())
        return {};
    // Only numbers within the books matter; a bank may have paid thousands before them.
    qint64 first = books.first().firstLeaf;
    qint64 last = books.first().lastLeaf;
    // Sorting by FirstLeaf fixes the smallest first leaf, but not the largest last leaf, so both
    // ends are scanned. Example: books 100-149 and 200-249 give the range 100..249; payments on
    // leaves 50 or 300 are not loaded.
    for (const ChequeBook &book : books) {
        first = std::min(first, book.firstLeaf);
        last = std::max(last, book.lastLeaf);
    }
    const QVariantList range{bankId, qlonglong(first), qlonglong(last)};
    return LeafRules(std::move(books),
                     leaves(m_connection, {QStringLiteral("SELECT DISTINCT ChequeNo FROM Bank_Entry "
                                                          "WHERE BankId = ? AND ChequeNo BETWEEN ? AND ?"),
                                           range}),
                     leaves(m_connection, {QStringLiteral("SELECT ChequeNo FROM Spoiled_Leaf "
                                                          "WHERE BankId = ? AND ChequeNo BETWEEN ? AND ?"),
                                           range}));
}

QList<SpoiledLeaf> ChequeBooks::spoiledOf(int bankId)
{
    db::Recordset rs;
    rs.open(m_connection,
            {QStringLiteral("SELECT * FROM Spoiled_Leaf WHERE BankId = ? ORDER BY ChequeNo"), {bankId}});
    QList<SpoiledLeaf> result;
    for (; !rs.isEOF(); rs.moveNext())
        result << spoiledAt(rs);
    return result;
}

int ChequeBooks::addBook(int bankId, qint64 firstLeaf, qint64 lastLeaf, const std::optional<QDate> &received)
{
    if (const auto refusal = rulesFor(bankId).bookRefusal(firstLeaf, lastLeaf))
        throw Error(*refusal);
    m_connection.execute({QStringLiteral("INSERT INTO Cheque_Book (BankId, FirstLeaf, LastLeaf, DateReceived) "
                                         "VALUES (?, ?, ?, ?)"),
                          {bankId, qlonglong(firstLeaf), qlonglong(lastLeaf), dateOrNull(received)}});
    // The id is read straight after the insert on the same connection, which is what makes it this
    // row's id.
    return int(Dialect::lastInsertedId(m_connection));
}

ChequeBook ChequeBooks::bookById(int bookId)
{
    db::Recordset rs;
    rs.open(m_connection, {QStringLiteral("SELECT * FROM Cheque_Book WHERE BookId = ?"), {bookId}});
    // Covers a book deleted since the caller read it.
    if (rs.isEOF())
        throw Error(QStringLiteral("The cheque book is no longer in the database."));
    return bookAt(rs);
}

bool ChequeBooks::paymentsUse(const ChequeBook &book)
{
    // scalar yields an invalid QVariant when no row matches, which becomes false; LIMIT 1 stops at
    // the first hit.
    return m_connection
        .scalar({QStringLiteral("SELECT 1 FROM Bank_Entry WHERE BankId = ? AND ChequeNo BETWEEN ? AND ? LIMIT 1"),
                 {book.bankId, qlonglong(book.firstLeaf), qlonglong(book.lastLeaf)}})
        .isValid();
}

void ChequeBooks::updateBook(const ChequeBook &book)
{
    const ChequeBook stored = bookById(book.bookId);
    if (paymentsUse(stored))
        throw Error(QStringLiteral("The cheque book %1 cannot be changed: payments use its leaves.")
                        .arg(bookText(stored)));
    // The bank comes from the stored row, not from the caller. Passing the book's own id lets the
    // overlap test skip the book being changed.
    if (const auto refusal = rulesFor(stored.bankId).bookRefusal(book.firstLeaf, book.lastLeaf, book.bookId))
        throw Error(*refusal);
    ChequeBook changed = book;
    changed.bankId = stored.bankId;
    // This checks the new range as well as the stored one. Example: stored 100-149 with no
    // payments, changed to 100-199 while a payment uses 170, is refused here.
    if (paymentsUse(changed))
        throw Error(QStringLiteral("Payments already use leaves %1; a cheque book of them cannot be changed.")
                        .arg(bookText(changed)));
    m_connection.execute({QStringLiteral("UPDATE Cheque_Book SET FirstLeaf = ?, LastLeaf = ?, DateReceived = ? "
                                         "WHERE BookId = ?"),
                          {qlonglong(book.firstLeaf), qlonglong(book.lastLeaf), dateOrNull(book.received),
                           book.bookId}});
}

void ChequeBooks::deleteBook(int bookId)
{
    const ChequeBook stored = bookById(bookId);
    if (paymentsUse(stored))
        throw Error(QStringLiteral("The cheque book %1 cannot be deleted: payments use its leaves.")
                        .arg(bookText(stored)));
    m_connection.execute({QStringLiteral("DELETE FROM Cheque_Book WHERE BookId = ?"), {bookId}});
}

void ChequeBooks::spoilBlankLeaf(int bankId, qint64 chequeNo, const QString &reason, const QDate &date)
{
    const LeafRules rules = rulesFor(bankId);
    const QString leaf = LeafRules::leafText(chequeNo);
    // Checked in this order: outside every book, already spoiled, then holding a payment. Only a
    // blank leaf inside a book reaches the insert.
    if (!rules.isInBook(chequeNo))
        throw Error(QStringLiteral("Leaf %1 is not in a cheque book of this bank.").arg(leaf));
    if (rules.state(chequeNo) == LeafState::Spoiled)
        throw Error(QStringLiteral("Leaf %1 is spoiled already.").arg(leaf));
    if (rules.state(chequeNo) == LeafState::Used)
        throw Error(QStringLiteral("Leaf %1 holds a payment: tick the payment's Cancel box instead.").arg(leaf));
    m_connection.execute({QStringLiteral("INSERT INTO Spoiled_Leaf (BankId, ChequeNo, Reason, SpoiledDate) "
                                         "VALUES (?, ?, ?, ?)"),
                          {bankId, qlonglong(chequeNo), reason, date}});
}

// A NULL EntryId is a blank leaf and always counts. A row of this entry is ignored. Example: for
// entry 7, a row with EntryId 7 is skipped, while NULL or 9 counts; with the default 0, every row
// counts.
bool ChequeBooks::isSpoiledBlank(int bankId, qint64 chequeNo, int entryId)
{
    return m_connection
        .scalar({QStringLiteral("SELECT 1 FROM Spoiled_Leaf WHERE BankId = ? AND ChequeNo = ? "
                                "AND (EntryId IS NULL OR EntryId <> ?)"),
                 {bankId, qlonglong(chequeNo), entryId}})
        .isValid();
}

void ChequeBooks::spoilEntryLeaf(int entryId, int bankId, qint64 chequeNo, const QString &reason,
                                 const QDate &date)
{
    // The check runs before the transaction opens, so a refusal starts nothing.
    if (isSpoiledBlank(bankId, chequeNo, entryId))
        throw Error(QStringLiteral("Leaf %1 is spoiled already.").arg(LeafRules::leafText(chequeNo)));
    db::Transaction transaction(m_connection);
    // Removes any earlier row of this payment, even one under another cheque number, so each entry
    // keeps at most one spoiled leaf.
    releaseEntryLeaf(entryId);
    m_connection.execute({QStringLiteral("INSERT INTO Spoiled_Leaf (BankId, ChequeNo, Reason, SpoiledDate, EntryId) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {bankId, qlonglong(chequeNo), reason, date, entryId}});
    transaction.commit();
}

void ChequeBooks::releaseEntryLeaf(int entryId)
{
    // Deleting when the entry has no row is harmless; nothing matches.
    m_connection.execute({QStringLiteral("DELETE FROM Spoiled_Leaf WHERE EntryId = ?"), {entryId}});
}

std::optional<SpoiledLeaf> ChequeBooks::spoiledLeafOfEntry(int entryId)
{
    db::Recordset rs;
    rs.open(m_connection, {QStringLiteral("SELECT * FROM Spoiled_Leaf WHERE EntryId = ?"), {entryId}});
    // Only the first matching row is returned.
    if (rs.isEOF())
        return std::nullopt;
    return spoiledAt(rs);
}

} // namespace pq::data
