#pragma once

#include "exchange/TextDateOrder.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace pq::db {
class Connection;
}
namespace pq::ui {
class Progress;
}
namespace pq::wording {
class TextMeasurer;
}

namespace pq::exchange {

// The import list's fields, in order: BankName, ChequeNo, ChequeDate, PayeeName, Amount, BankErr,
// ChqNoErr, then SheetRow (not shown: the row's number in the sheet, which messages name). The
// first seven hold text: the sheet's values, so that a bad date or amount can be seen and put
// right in the list; they are read as dates and amounts when imported.
QList<db::Recordset::FieldDefinition> importFields();

// A sheet's value as the import list holds it: a whole number 123 as "123", other numbers in
// their shortest exact form, a date as "15/03/2024" (a time is dropped), an empty cell as "".
QString cellText(const QVariant &value);

// The dates typed as text ("03/05/2027") in the date column of the sheet's rows, for deciding
// which order they are written in.
QList<TextDateOrder::Cell> textDates(const QList<QVariantList> &sheetRows);

// Adds one row to list (an open import list) for each row of the sheet after its heading row (the
// first row that holds anything), from the first five values by position. Rows with none of the
// five filled are passed over. A date column's day count (a date cell left in the General format)
// and its text dates, read in textDateOrder, show as their dates; an amount cell as the amount
// that will be stored: "2.68" for a number cell showing 2.675 (held as 2.67499999...). Throws
// pq::Error naming the row and column when a cell is longer than the list keeps. Each sheet row
// is reported to progress (if any); false when it answers Cancel, the list then half filled.
// Each sheet row is let go once listed, so that a large sheet is not held twice.
bool fillImportList(db::Recordset &list, QList<QVariantList> sheetRows,
                    TextDateOrder::Order textDateOrder = TextDateOrder::Order::DayFirst,
                    ui::Progress *progress = nullptr);

// Whether the sheet's reader gives a formula's cell with its value; the .xls reader gives it as
// an empty cell, and the message for an empty cell then says what to do.
enum class FormulaValues { Read, NotRead };

// What a run of the import found.
struct ImportMarks
{
    bool unknownBank = false; // a row was marked "Error" under BankErr
    bool usedCheque = false;  // a row was marked "Error" under ChqNoErr
};

// Imports the rows of list into Bank_Entry through entries (a row set of Bank_Entry on cn), as
// "Import Records" does: a row whose bank matches no bank is marked under BankErr, a row whose
// cheque number that bank used already under ChqNoErr, and so, with the reason, is one whose
// number the bank's cheque books refuse (outside them, or a spoiled leaf); every other row
// becomes an entry of currency 71, crossed "A/c Payee", dated its cheque date, with the payee and
// the amount in Indian words fitted to the bank's first payee and words lines, and leaves the
// list. A sheet row read later sees the entries of the rows before it.
//
// A row that cannot be read ends the run: an empty cheque number, date, payee or amount, a cell
// longer than the list keeps, a cheque number that is not a whole number from 1 to 2147483647, a
// date that is not a date, an amount that is not an amount above zero with at most 12 whole
// digits, a payee whose first word does not fit. The rows before
// it stay imported, it and the rest stay in the list, and the failure is thrown naming the sheet's
// row and column. An empty bank name is marked as a bank that matches none. marks tells what was
// marked either way.
//
// Each row is reported to progress (if any). When it answers Cancel the run takes everything
// back: no entry is kept, no row is marked or leaves the list, and false is returned.
bool importPayments(db::Connection &cn, db::Recordset &entries, db::Recordset &list,
                    const wording::TextMeasurer &measurer, FormulaValues formulas, ImportMarks &marks,
                    ui::Progress *progress = nullptr);

} // namespace pq::exchange
