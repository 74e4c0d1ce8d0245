#pragma once

#include "data/LeafRules.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace pq::db {
class Connection;
}

namespace pq::data {

struct SpoiledLeaf
{
    int bankId = 0;
    qint64 chequeNo = 0;
    QString reason;
    std::optional<QDate> date;
    int entryId = 0; // the cancelled payment that held the leaf; 0 for a blank leaf
};

// The banks' cheque books and spoiled leaves on one connection. Every refusal throws pq::Error
// with a message for the user; nothing is written then.
class ChequeBooks
{
public:
    explicit ChequeBooks(db::Connection &connection);

    QList<ChequeBook> booksOf(int bankId);
    // The bank's books with the leaves its payments use and the spoiled ones.
    LeafRules rulesFor(int bankId);
    QList<SpoiledLeaf> spoiledOf(int bankId);

    // A book must not overlap another book of the bank. Returns the new book's id.
    int addBook(int bankId, qint64 firstLeaf, qint64 lastLeaf, const std::optional<QDate> &received);
    // Only while no payment uses a leaf of it (the book as stored and as changed).
    void updateBook(const ChequeBook &book);
    void deleteBook(int bookId);

    // Marks a leaf of the bank's books that never held a payment as spoiled.
    void spoilBlankLeaf(int bankId, qint64 chequeNo, const QString &reason, const QDate &date);
    // The spoiled leaf of a cancelled payment: its number, the reason and the date, replacing what
    // was kept for the payment before. A leaf spoiled blank cannot become a payment's.
    void spoilEntryLeaf(int entryId, int bankId, qint64 chequeNo, const QString &reason, const QDate &date);
    // The payment is no longer cancelled: its leaf counts as used again.
    void releaseEntryLeaf(int entryId);
    std::optional<SpoiledLeaf> spoiledLeafOfEntry(int entryId);
    // Whether the leaf is spoiled other than by this payment (0: any).
    bool isSpoiledBlank(int bankId, qint64 chequeNo, int entryId = 0);

private:
    ChequeBook bookById(int bookId);
    bool paymentsUse(const ChequeBook &book);

    db::Connection &m_connection;
};

} // namespace pq::data
