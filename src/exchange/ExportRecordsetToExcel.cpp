/*
 * Writes a row set into a new .xlsx workbook and hands it to the shell to open. writeRecordset
 * puts the field names on the heading row and one sheet row per record below it, typing each cell
 * by its value and writing the fourth field as an amount. newWorkbookPath picks the first free
 * name in the documents folder. ExportRecordsetToExcel runs that write under a progress dialog and
 * saves only when it was not cancelled. exportPaymentList opens the export statement, applies the
 * list's filter and leaves the trailing shown-value columns out of the sheet.
 */
#include "exchange/ExportRecordsetToExcel.h"

#include "data/Statements.h"
#include "platform/core/Error.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "platform/spreadsheet/WorkbookWriter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Progress.h"
#include "platform/ui/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>
#include <memory>
#include <optional>

namespace pq::exchange {
namespace {

// Headings go on sheet row 2 and records start on row 3; sheet columns count from 1, so field 0
// lands in column 1.
constexpr int HeadingRow = 2;
constexpr int AmountField = 3; // the fourth field, written as a number

// Gives a number for Money values, whole numbers, doubles and floats, and for text that Money
// reads after trimming; null, invalid and any other value give none.
std::optional<double> numberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == qMetaTypeId<db::Money>())
        return value.value<db::Money>().toDouble();
    if (db::FieldValue::isWholeNumber(value.typeId()) || value.typeId() == QMetaType::Double
        || value.typeId() == QMetaType::Float)
        return value.toDouble();
    if (value.typeId() == QMetaType::QString) {
        if (const std::optional<db::Money> money = db::Money::fromString(value.toString().trimmed()))
            return money->toDouble();
    }
    return std::nullopt;
}

// A value as the type it came in; what the row set left untyped goes by the value itself.
void writeValue(spreadsheet::WorkbookWriter &writer, int row, int column, const QVariant &value)
{
    // A NULL leaves its cell empty rather than writing an empty text.
    if (!value.isValid() || value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::QString: writer.writeText(row, column, value.toString()); return;
    case QMetaType::QDate: writer.writeDate(row, column, value.toDate()); return;
    case QMetaType::Bool: writer.writeBoolean(row, column, value.toBool()); return;
    default: break;
    }
    // Any other type is written as a number when numberOf finds one, otherwise as the row set's
    // display text.
    if (const std::optional<double> number = numberOf(value))
        writer.writeNumber(row, column, *number);
    else
        writer.writeText(row, column, db::FieldValue::displayText(value));
}

} // namespace

bool writeRecordset(db::Recordset &rs, spreadsheet::WorkbookWriter &writer, int fields, ui::Progress *progress)
{
    // A negative count such as -1, or one past the row set's fields, exports every field.
    if (fields < 0 || fields > rs.fieldCount())
        fields = rs.fieldCount();
    for (int field = 0; field < fields; ++field)
        writer.writeText(HeadingRow, field + 1, rs.fieldName(field));
    const int rows = rs.recordCount();
    bool complete = true;
    for (int row = 0; row < rows; ++row) {
        // A false advance stops the loop; the caller then saves nothing, so no partial workbook is
        // kept.
        if (progress && !progress->advance(row)) {
            complete = false;
            break;
        }
        const int sheetRow = HeadingRow + 1 + row;
        for (int field = 0; field < fields; ++field) {
            const QVariant value = rs.valueAt(row, field);
            // An amount that yields no number leaves its cell empty instead of falling back to
            // text.
            if (field != AmountField)
                writeValue(writer, sheetRow, field + 1, value);
            else if (const std::optional<double> amount = numberOf(value))
                writer.writeAmount(sheetRow, field + 1, *amount);
        }
    }
    // The move is skipped for an empty row set.
    if (rows > 0)
        rs.moveFirst();
    return complete;
}

QString newWorkbookPath(const QString &baseName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // A folder that cannot be made is reported by the writer, naming the workbook.
    QDir().mkpath(folder);
    const QDir dir(folder);
    // A name is taken by anything that has it, a symbolic link to nothing among them.
    const auto taken = [](const QString &path) {
        const QFileInfo file(path);
        return file.exists() || file.isSymLink();
    };
    QString path = dir.filePath(baseName + QStringLiteral(".xlsx"));
    // When "Payments.xlsx" is taken the next try is "Payments (2).xlsx", then "(3)", and so on
    // until a name is free.
    for (int n = 2; taken(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).xlsx").arg(baseName).arg(n));
    return path;
}

QString ExportRecordsetToExcel(db::Recordset &rs, QWidget *owner, int fields)
{
    QString path;
    {
        spreadsheet::WorkbookWriter writer(newWorkbookPath(QStringLiteral("Payments")));
        const std::unique_ptr<ui::Progress> progress =
            ui::progress(QStringLiteral("Exporting records"), rs.recordCount(), owner);
        if (writeRecordset(rs, writer, fields, progress.get())) {
            writer.save();
            path = writer.path();
        }
    }
    if (path.isEmpty()) {
        // Cancelled: the writer took its unsaved file with it.
        ui::msgBox(QStringLiteral("The export was cancelled: no workbook was written."), ui::MsgButtons::Ok,
                   ui::MsgIcon::Information, owner);
        return path;
    }
    // The callback may run after the owner is gone; QPointer then yields null, so the message box
    // is not parented to a destroyed widget.
    QPointer<QWidget> shownOver(owner);
    ui::Shell::current().openFile(path, owner, [path, shownOver] {
        const QFileInfo file(path);
        ui::msgBox(QStringLiteral("The workbook \"%1\" was saved in the folder \"%2\", but no application could "
                                  "open it. Open it from that folder with a spreadsheet program.")
                       .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())),
                   ui::MsgButtons::Ok, ui::MsgIcon::None, shownOver);
    });
    return path;
}

bool exportPaymentList(db::Connection &cn, const QString &filter, QWidget *owner)
{
    // Set only inside the handler, so it stays false unless a workbook path came back.
    bool handedOver = false;
    ui::runHandler(
        [&] {
            db::Recordset rs;
            rs.open(cn, data::Statements::exportRows(cn.engine()));
            rs.setFilter(filter);
            // The last ExportShownColumns columns exist only for the filter, so they are cut from
            // the count of fields written.
            handedOver =
                !ExportRecordsetToExcel(rs, owner, rs.fieldCount() - data::Statements::ExportShownColumns).isEmpty();
        },
        owner);
    return handedOver;
}

} // namespace pq::exchange
