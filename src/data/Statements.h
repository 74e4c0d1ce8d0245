#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <QString>

namespace pq::data {

// The payee of the payment list and the export: Pay1 and Pay2 joined by one space when both hold
// text (run together, "Ram"/"Kumar" would read "RamKumar"). Tables aliased be, bm, cm.
inline constexpr char PayNameSql[] =
    "CASE WHEN coalesce(be.Pay2, '') = '' THEN coalesce(be.Pay1, '') "
    "WHEN coalesce(be.Pay1, '') = '' THEN be.Pay2 ELSE be.Pay1 || ' ' || be.Pay2 END";

// Every statement the forms run, each with its values bound, never spliced into the text. Most
// read the same on both engines: the schema (Dialect.cpp) gives both what a statement calls
// (casefold) and the result columns keep their spelling through quoted names. The few that must
// differ take the engine and ask Dialect for their parts.
namespace Statements {

// All banks by name (bank lists and choices).
db::Statement bankList();
// The bank of this name, letter case ignored in every script (is the name taken; the import's bank
// look-up).
db::Statement bankByName(const QString &name);
db::Statement bankById(int bankId);

// Currencies with a name, by name (a bank's currency choice).
db::Statement currenciesByName();
// All currencies by country (the currency list).
db::Statement currencyList();
// Currencies with a name, by country and symbol (a payment's currency choice).
db::Statement currencyChoice();
db::Statement currencyById(int currencyId);

// The payment list: EntryId, EntryDate, ChequeNo, ChequeDate, Amount, BankName, Symbol, PayName,
// PrintCheque, CancledFlag, Printed (when last printed, "2026-12-16 14:02", followed by " changed"
// when the entry changed since; empty when never), then EntryDateShown, ChequeNoShown,
// ChequeDateShown (dd/MM/yyyy and six digits, as the details show them, written by the row set);
// newest entry date first.
// It writes PrintCheque through EntryId.
db::Statement paymentList();
// The payment list's rows without its ORDER BY, and that order as a row set puts them in: in
// memory the order of a large register costs a fraction of what the engine takes for it.
db::Statement paymentListRows();
inline constexpr char PaymentListOrder[] = "EntryDate Desc, EntryId Desc";
// The payment list's row of one entry (none when it is gone, or its bank or currency is).
db::Statement paymentListEntry(int entryId);
// Every entry, all columns (the editable set of the payment form and the import).
db::Statement allEntries();
// The entry with this key, all columns (the payment shown).
db::Statement entryById(int entryId);
// Each payee pair used before, Pay1 not empty.
db::Statement distinctPayees();
// One row (max(ChequeNo), EntryId) for the bank's latest entry, or none.
db::Statement latestChequeNo(int bankId);
// Entries of the bank with this cheque number (the duplicate check; the import's look-up).
db::Statement entriesWithCheque(int bankId, qint64 chequeNo);
// The same, leaving out the entry being edited.
db::Statement entriesWithChequeExcept(int bankId, qint64 chequeNo, int entryId);
// ExportQuery, whole, followed by the payment list's shown-value columns (EntryDateShown,
// ChequeNoShown, ChequeDateShown) so the list's filter applies; those are not exported.
db::Statement exportRows(db::Engine engine);
inline constexpr int ExportShownColumns = 3;
// No entry, every column: the set the import adds its entries to, without reading the register.
db::Statement newEntries();

} // namespace Statements
} // namespace pq::data
