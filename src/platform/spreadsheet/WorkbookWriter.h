#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <memory>

namespace pq::spreadsheet {

// A new .xlsx workbook with one sheet, written cell by cell and saved once. Rows and columns count
// from 1. Cells are written in reading order (row by row, left to right within a row): rows are
// streamed to disk as they are left, so a workbook of any length takes little memory.
//
// The file is created at construction and must not exist yet: nothing is ever written over an
// existing file. A workbook that is not saved (or whose saving fails) leaves no file behind.
class WorkbookWriter
{
public:
    // Throws pq::Error (CannotWrite) naming the file when it exists already or cannot be made.
    explicit WorkbookWriter(const QString &path);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    const QString &path() const { return m_path; }

    void writeText(int row, int column, QStringView text);
    // A number shown as the spreadsheet's General format does.
    void writeNumber(int row, int column, double value);
    // A number always shown with two decimals (12.50).
    void writeAmount(int row, int column, double value);
    // A date cell (shown in the reader's short date format); an invalid date leaves the cell empty.
    void writeDate(int row, int column, const QDate &date);
    void writeBoolean(int row, int column, bool value);

    // Fits each column's width to its longest content, leaves the cursor on A1 and writes the
    // file. Throws pq::Error naming the file when it cannot be written (the file is then removed).
    void save();

private:
    struct Data;
    void check(int error, int row, int column);
    void widen(int column, qsizetype characters);

    QString m_path;
    std::unique_ptr<Data> d;
};

} // namespace pq::spreadsheet
