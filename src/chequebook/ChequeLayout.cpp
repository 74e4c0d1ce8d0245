/*
 * Maps each item of a cheque layout to its database columns and its default place. One table,
 * Columns, gives every item its column prefix, whether it is a line with an end, its default place
 * and its display name. Column names are built from the prefix plus StartX, StartY or EndX.
 * fromRecord reads every item's numbers from a bank's row and throws on an empty or non-numeric
 * value; load returns nothing when the bank has no row.
 */
#include "chequebook/ChequeLayout.h"

#include "data/Statements.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <cmath>
#include <limits>

namespace pq::chequebook {
namespace {

struct ItemColumns
{
    const char *prefix;
    bool line;
    ItemPlace defaults;
    const char *name;
};

// The entries must stay in LayoutItem order, since columnsOf indexes the table by the enum's
// value. For example, Pay1 gives the columns Pay1StartX, Pay1StartY and Pay1EndX.
constexpr std::array<ItemColumns, LayoutItemCount> Columns{{
    {"Payes", false, {1000, 100}, "A/c Payee"},
    {"Date", false, {8000, 100}, "Date"},
    {"Pay1", true, {1000, 500, 7000}, "Pay line 1"},
    {"Pay2", true, {1000, 850, 7000}, "Pay line 2"},
    {"Barrer", false, {8000, 1150}, "Bearer"},
    {"Rupees1", true, {1000, 1400, 7000}, "Amount in words line 1"},
    {"Rupees2", true, {1000, 1750, 7000}, "Amount in words line 2"},
    {"Amount", false, {8000, 1550}, "Amount"},
    {"AccountNo", false, {1000, 2650}, "Account No"},
    {"NonNegotiable", false, {1000, 2050}, "Non-Negotiable"},
    {"NotOver", false, {1000, 2350}, "Not over"},
    {"For", false, {8000, 2500}, "For"},
    {"Signature", false, {8000, 3050}, "Signature"},
}};

const ItemColumns &columnsOf(LayoutItem item)
{
    // There is no range check: item must be below LayoutItemCount.
    return Columns[size_t(item)];
}

QString column(LayoutItem item, const char *suffix)
{
    return QLatin1String(columnsOf(item).prefix) + QLatin1String(suffix);
}

} // namespace

ChequeLayout ChequeLayout::defaults()
{
    ChequeLayout layout;
    for (size_t i = 0; i < Columns.size(); ++i)
        layout.items[i] = Columns[i].defaults;
    return layout;
}

bool ChequeLayout::isLine(LayoutItem item)
{
    return columnsOf(item).line;
}

QString ChequeLayout::itemName(LayoutItem item)
{
    return QLatin1String(columnsOf(item).name);
}

QString ChequeLayout::startXColumn(LayoutItem item)
{
    return column(item, "StartX");
}

QString ChequeLayout::startYColumn(LayoutItem item)
{
    return column(item, "StartY");
}

QString ChequeLayout::endXColumn(LayoutItem item)
{
    // An item that is not a line has no end column; an empty name marks that.
    return isLine(item) ? column(item, "EndX") : QString();
}

float ChequeLayout::readNumber(const db::Recordset &row, const QString &column)
{
    const QVariant value = row.value(column);
    if (!value.isValid() || value.isNull())
        throw Error(QStringLiteral("The layout column %1 is empty.").arg(column), db::ConversionFailed);
    bool ok = false;
    const double number = value.toDouble(&ok);
    // NaN, infinity and numbers too large for a float are refused, so the cast below stays in
    // range: 1e40 fails and 1e30 passes.
    if (!ok || !std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        throw Error(QStringLiteral("The layout column %1 does not hold a number.").arg(column),
                    db::ConversionFailed);
    return float(number);
}

ChequeLayout ChequeLayout::fromRecord(const db::Recordset &row)
{
    ChequeLayout layout;
    layout.chequeHeight = readNumber(row, QStringLiteral("ChequeHeight"));
    layout.chequeWidth = readNumber(row, QStringLiteral("ChequeWidth"));
    for (int i = 0; i < LayoutItemCount; ++i) {
        const auto item = LayoutItem(i);
        // layout[item] is bound by reference, so the numbers are written into the layout in place.
        ItemPlace &place = layout[item];
        place.startX = readNumber(row, startXColumn(item));
        place.startY = readNumber(row, startYColumn(item));
        // Only line items read EndX; the others leave endX untouched.
        if (isLine(item))
            place.endX = readNumber(row, endXColumn(item));
    }
    return layout;
}

std::optional<ChequeLayout> ChequeLayout::load(db::Connection &connection, int bankId)
{
    db::Recordset row;
    row.open(connection, data::Statements::bankById(bankId));
    // A bank with no row gives nullopt; when there is a row, only the current one is read.
    if (row.isEOF())
        return std::nullopt;
    return fromRecord(row);
}

} // namespace pq::chequebook
