#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <utility>

namespace pq::spreadsheet {

// A formula cell whose value the file does not hold, or the format's reader cannot give.
struct UnreadableFormula
{
    bool operator==(const UnreadableFormula &) const = default;
};

// A cell holding an error value, such as "#DIV/0!".
struct CellError
{
    QString text;
    bool operator==(const CellError &) const = default;
};

// The sheets of a spreadsheet file: .xls, .xlsx, .ods or .csv (known by the extension, else by
// the content). The file is read by the reader program payquill-sheetreader in a process of its
// own, under a memory and a processor-time limit, so that a reading library's fault on a damaged
// file costs a message, never this program. A .csv is UTF-8 text, its fields separated by "," or
// ";"; its fields are typed as numbers (with a decimal point), ISO dates (2024-03-15), TRUE and
// FALSE, else text: "15/03/2024" stays text, for its reader to say which part is the day.
//
// Cells come typed: whole numbers as qlonglong, other numbers as double, text as QString, yes/no
// as bool, date cells as QDate (or QDateTime with a time, QTime for a time alone), a formula
// without a readable value as UnreadableFormula, an error value as CellError; an empty or merged
// cell as a null QVariant. .xls cells of yes/no or formulas read as empty (its reader skips them).
class SheetReader
{
public:
    // Reads the file, keeping the sheet named "Sheet1" (case ignored), else the first sheet.
    // Throws pq::Error (CannotRead) naming the file and, where it is known, why it cannot be read:
    // missing, damaged, protected, not a spreadsheet, too large, without a sheet, or its reading
    // fails, ends in a crash or takes more than the limits. Once *stop turns true (set from
    // another thread), the reading ends and pq::Error (ReadCancelled) is thrown.
    explicit SheetReader(const QString &path, const std::atomic_bool *stop = nullptr);
    ~SheetReader();
    SheetReader(const SheetReader &) = delete;
    SheetReader &operator=(const SheetReader &) = delete;

    QStringList sheetNames() const;
    // Every row of the sheet called name (matched without regard to case), or of the first sheet
    // when there is none of that name, from the sheet's first row, each with one value per column
    // from column A (as many as the widest row has). A sheet other than the one read first is read
    // now. Throws pq::Error (CannotRead).
    QList<QVariantList> rows(const QString &name) const;

    // The sheet kept when reading: "Sheet1", else the first; and its rows.
    QString sheetName() const;
    const QList<QVariantList> &rows() const;
    // Hands the rows over, leaving none: their cells can then be let go one by one.
    QList<QVariantList> takeRows() { return std::exchange(m_sheet.rows, {}); }

    // The reader program: beside this program, else in PAYQUILL_BIN_DIR.
    static QString readerProgram();

    // What the reader program may take: its address space, and its processor time.
    static constexpr int MemoryLimitMegabytes = 512;
    static constexpr int ProcessorSeconds = 60;

    // What one reading gives.
    struct Sheet
    {
        QStringList names;
        QString chosen;
        QList<QVariantList> rows;
    };

private:
    static Sheet read(const QString &path, const QString &sheet, const std::atomic_bool *stop);

    QString m_path;
    const std::atomic_bool *m_stop;
    Sheet m_sheet;
};

} // namespace pq::spreadsheet

Q_DECLARE_METATYPE(pq::spreadsheet::UnreadableFormula)
Q_DECLARE_METATYPE(pq::spreadsheet::CellError)
