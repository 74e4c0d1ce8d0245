#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pq::spreadsheet {

// The sheets of an .xls workbook (the older binary format), read whole when the reader is made.
// Cells come typed: whole numbers as qlonglong, other numbers as double, text as QString, date
// cells as QDate (or QDateTime with a time, QTime for a time alone); an empty cell (and a yes/no
// cell, which the format's reader cannot type) as a null QVariant.
class SheetReader
{
public:
    // Throws pq::Error (CannotRead) naming the file when it is missing or not such a workbook.
    explicit SheetReader(const QString &path);
    ~SheetReader();
    SheetReader(const SheetReader &) = delete;
    SheetReader &operator=(const SheetReader &) = delete;

    QStringList sheetNames() const;
    // Every row of the sheet called name (matched without regard to case), from the first row of
    // the sheet, each with one value per column from column A. Throws pq::Error (NoSuchSheet).
    QList<QVariantList> rows(const QString &name) const;

private:
    QString m_path;
    const void *m_handle = nullptr;
};

} // namespace pq::spreadsheet
