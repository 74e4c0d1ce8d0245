#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pq::db {
class Connection;
class Recordset;
} // namespace pq::db

namespace pq::chequebook {

// The printed items of a cheque, in the order their columns are read and written.
enum class LayoutItem {
    Payes,
    Date,
    Pay1,
    Pay2,
    Barrer,
    Rupees1,
    Rupees2,
    Amount,
    AccountNo,
    NonNegotiable,
    NotOver,
    For,
    Signature,
};
inline constexpr int LayoutItemCount = 13;

// Where one item stands, in twips from the cheque's top-left corner.
struct ItemPlace
{
    float startX = 0; // left edge
    float startY = 0; // top edge
    float endX = 0;   // right edge: kept only for the four line items (isLine), 0 otherwise

    friend bool operator==(const ItemPlace &, const ItemPlace &) = default;
};

// A bank's cheque layout as its Bank_Master row stores it: every number a single-precision count
// of twips, used unscaled by the designer and the payment form (printing divides by 50 for mm).
struct ChequeLayout
{
    float chequeWidth = 10290;
    float chequeHeight = 3430;
    std::array<ItemPlace, LayoutItemCount> items{};

    ItemPlace &operator[](LayoutItem item) { return items[size_t(item)]; }
    const ItemPlace &operator[](LayoutItem item) const { return items[size_t(item)]; }
    friend bool operator==(const ChequeLayout &, const ChequeLayout &) = default;

    // What a new bank gets.
    static ChequeLayout defaults();

    // Pay1, Pay2, Rupees1 and Rupees2 carry a width (their end X): the room the payee and the
    // amount in words are fitted into.
    static bool isLine(LayoutItem item);
    // The item as messages and the calibration page name it.
    static QString itemName(LayoutItem item);
    static QString startXColumn(LayoutItem item);
    static QString startYColumn(LayoutItem item);
    // Empty for an item that is not a line.
    static QString endXColumn(LayoutItem item);

    // One layout number of the row set's current row. Throws pq::Error naming the column when it
    // is empty or not a number.
    static float readNumber(const db::Recordset &row, const QString &column);
    // Every layout number of the current row; throws at the first column that cannot be read.
    static ChequeLayout fromRecord(const db::Recordset &row);
    // The layout of the bank with this BankId, or nothing when there is no such bank.
    static std::optional<ChequeLayout> load(db::Connection &connection, int bankId);
};

} // namespace pq::chequebook
