#pragma once

#include <QString>

class QWidget;

namespace pq::db {
class Connection;
class Recordset;
} // namespace pq::db
namespace pq::spreadsheet {
class WorkbookWriter;
}
namespace pq::ui {
class Progress;
}

namespace pq::exchange {

// Copies the rows of rs that its filter leaves, in its order, onto the sheet: row 1 empty, the
// field names in row 2, one record per row from row 3. The fourth field is written as a number
// with two decimals (empty when it holds none), the others as the type the row set gives them:
// text, number, date or yes/no. Only the first fields fields are written (all when negative).
// Leaves rs on its first row. Reports each row to progress (if any) and stops when it answers
// Cancel: false then, and the sheet holds the rows before.
bool writeRecordset(db::Recordset &rs, spreadsheet::WorkbookWriter &writer, int fields = -1,
                    ui::Progress *progress = nullptr);

// A name for a new workbook in the user's documents folder (made when missing) that nothing has
// (no file, folder or symbolic link, even one to nothing): "<baseName>.xlsx", else
// "<baseName> (2).xlsx" and so on.
QString newWorkbookPath(const QString &baseName);

// Writes rs into a new workbook in the user's documents folder and hands it to the user: the
// desktop opens it with its default application. Returns the workbook's path. Throws pq::Error
// naming the file when it cannot be written; when no application opens it, a message (shown
// later, from the event loop) names the workbook and its folder. The rows' progress is shown;
// Cancel there leaves no file, says so, and returns an empty path.
QString ExportRecordsetToExcel(db::Recordset &rs, QWidget *owner, int fields = -1);

// The payment list's "E&xport To Excel": the rows of ExportQuery on cn that the list's filter
// text leaves, in the query's own order (the list's sort is not carried over), exported as above.
// Every failure is shown in a message box with its description; returns whether the workbook
// was written and handed to the desktop (not when cancelled).
bool exportPaymentList(db::Connection &cn, const QString &filter, QWidget *owner);

} // namespace pq::exchange
