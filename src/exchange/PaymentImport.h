#pragma once

#include "platform/db/Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace pq::db {
class Connection;
}
namespace pq::wording {
class TextMeasurer;
}

namespace pq::exchange {

// The import list's fields, in order: BankName, ChequeNo, ChequeDate, PayeeName, Amount, BankErr,
// ChqNoErr. All hold text: the sheet's values as they were read, so that a bad date or amount can
// be seen and put right in the list; they are read as dates and amounts when imported.
QList<db::Recordset::FieldDefinition> importFields();

// A sheet's value as the import list holds it: a whole number 123 as "123", other numbers in
// their shortest exact form, a date as "YYYY-MM-DD", a date with a time as "YYYY-MM-DD HH:MM:SS",
// an empty cell as "".
QString cellText(const QVariant &value);

// Adds one row to list (an open import list) for each row of the sheet after its heading row,
// from the first five values by position. Rows with none of the five filled are passed over.
void fillImportList(db::Recordset &list, const QList<QVariantList> &sheetRows);

// What a run of the import found.
struct ImportMarks
{
    bool unknownBank = false; // a row was marked "Error" under BankErr
    bool usedCheque = false;  // a row was marked "Error" under ChqNoErr
};

// Imports the rows of list into Bank_Entry through entries (a row set of Bank_Entry on cn), as
// "Import Records" does: a row whose bank matches no bank is marked under BankErr, a row whose
// cheque number that bank used already under ChqNoErr; every other row becomes an entry of
// currency 71, crossed "A/c Payee", dated its cheque date, with the payee and the amount in Indian
// words fitted to the bank's first payee and words lines, and leaves the list. A sheet row read
// later sees the entries of the rows before it.
//
// A row that cannot be read (a cheque number that is not a whole number, a missing or unreadable
// date or amount, a payee whose first word does not fit) ends the run: the rows before it stay
// imported, it and the rest stay in the list, and the failure is thrown. marks tells what was
// marked either way.
void importPayments(db::Connection &cn, db::Recordset &entries, db::Recordset &list,
                    const wording::TextMeasurer &measurer, ImportMarks &marks);

} // namespace pq::exchange
