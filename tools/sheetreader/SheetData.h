#pragma once

// What the reader program hands back: the workbook's sheet names and the cells of one sheet,
// whatever the format read. Plain C++ (no Qt): the reading libraries' faults stay in this process.

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sheetreader {

enum class Kind : char {
    Empty = 'e',
    Text = 't',
    Number = 'n',   // text holds the value as "%.17g"
    Bool = 'b',     // text is "0" or "1"
    Date = 'd',     // text is "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" or "hh:mm:ss"
    Formula = 'f',  // a formula whose value the file does not give
    Error = 'x',    // an error value such as "#DIV/0!"
};

struct Cell
{
    Kind kind = Kind::Empty;
    std::string text;
};

using Row = std::vector<Cell>;

// Why a file cannot be read, as the program is told it: one word from this fixed set, which the
// program words for the clerk. A reason the program does not know reads as Damaged.
enum class Reason {
    Damaged,        // "damaged": damaged, or not a spreadsheet
    NotUtf8,        // "not-utf8": a .csv that is not UTF-8 text
    FileTooLarge,   // "file-size": larger than MaxFileMegabytes
    Unpacked,       // "unpacked": a package that unpacks to more than MaxFileMegabytes
    PartLies,       // "part-lies": a package part unpacks larger than its header says
    Protected,      // "password": protected by a password
    XlsNamedOtherwise, // "xls-named": an .xls workbook under another extension
    PastLastRow,    // "rows": a row beyond the last a sheet has
    PastLastColumn, // "columns": a cell beyond the last column a sheet has
    Number,         // "number": a number no spreadsheet holds (1e309)
    Date,           // "date": a date before the year 1 or after 9999
    NoSheet,        // "no-sheet": a workbook without a sheet
    Memory,         // "memory": reading needs more memory than the reader may take
};

const char *reasonWord(Reason reason);

// The file is damaged, refused (too large, protected) or not of the format asked for; what()
// says more, for a person reading the reader's own error output.
struct Failure : std::runtime_error
{
    explicit Failure(const std::string &what, Reason why = Reason::Damaged) : std::runtime_error(what), reason(why) {}
    Reason reason;
};

// No spreadsheet the import reads comes near this; a larger file, or one that unpacks larger,
// is refused unread.
constexpr long long MaxFileMegabytes = 100;
// The rows and columns of the largest sheet a spreadsheet program makes.
constexpr long MaxRows = 1048576;
constexpr long MaxColumns = 16384;

// Collects the sheets as a reader meets them and keeps the cells of the one the import reads:
// the sheet named wanted (case ignored), else the first.
class Book
{
public:
    explicit Book(std::string wanted) : m_wanted(std::move(wanted)) {}

    // Lets a reader that gives one sheet row after row write the rows to out as they come.
    void allowStreaming(std::FILE *out) { m_streamOffer = out; }
    // Called by such a reader (.csv) once its sheet is added: from now on, where allowed, each
    // row is written as soon as a later row begins, instead of being kept.
    void startStreaming();

    // Starts a sheet; returns whether its cells are kept. A reader may skip the cells of a
    // sheet that is not kept.
    bool addSheet(std::string_view name);
    bool keeps(int sheet) const { return sheet == m_named || (sheet == m_first && m_named < 0); }
    // Sends the cells that follow to an earlier sheet (for readers that list the sheets first).
    void selectSheet(int index) { m_current = index; }
    // Sets a cell of the sheet started last (ignored unless it is kept). Rows and columns count
    // from 0.
    void set(long row, long column, Cell cell);
    // Copies a cell of the sheet selected to another place in it.
    void copy(long fromRow, long fromColumn, long toRow, long toColumn);
    // Calls change on each cell of the range that the sheet selected holds.
    void convert(long firstRow, long firstColumn, long lastRow, long lastColumn,
                 const std::function<void(Cell &)> &change);
    // Marks a merged range of the sheet started last: all but its top-left cell read as empty.
    void merge(long firstRow, long firstColumn, long lastRow, long lastColumn);
    // Call when the reader is done: empties the merged cells.
    void finish();

    const std::vector<std::string> &sheetNames() const { return m_names; }
    // The chosen sheet's index and rows; -1 and none when the workbook has no sheet.
    int chosen() const;
    const std::vector<Row> &rows() const;

private:
    std::string m_wanted;
    std::vector<std::string> m_names;
    int m_current = -1;
    int m_first = -1;                 // first sheet, kept until a sheet of the wanted name turns up
    int m_named = -1;                 // the sheet of the wanted name
    std::vector<Row> m_firstRows, m_namedRows;
    struct Range
    {
        int sheet;
        long firstRow, firstColumn, lastRow, lastColumn;
    };
    std::vector<Range> m_merges;
    std::vector<Row> *target();

    std::FILE *m_streamOffer = nullptr;
    std::FILE *m_stream = nullptr;
    long m_streamRow = 0;     // the row being gathered while streaming
    void flushTo(long row);   // writes the rows before row
    friend void writeFrames(Book &book, std::FILE *out);
};

// The day a spreadsheet counts its dates from: 30 December 1899 (the 1900 system) or
// 1 January 1904.
struct Origin
{
    int year = 1899, month = 12, day = 30;
};

enum class DateShape { Date, DateTime, Time };

// A Kind::Number text: the value as "%.17g", which reads back exactly.
std::string numberText(double value);

// A Kind::Date text from a serial day count. DateTime leaves out a time of midnight.
std::string serialToDate(double serial, Origin origin, DateShape shape);

// Readers. Each throws Failure (or a library's own exception) on a file it cannot read.
void readXls(const std::string &path, Book &book);
void readXlsx(std::string_view bytes, Book &book);
void readOds(std::string_view bytes, Book &book);
void readCsv(std::string_view bytes, std::string_view sheetName, Book &book);

// Frames: a tag byte, the payload's length (4 bytes, little-endian), the payload. First 'V',
// version "2"; then 'N' a sheet name, for each sheet; 'C' the chosen sheet's name; then for each
// row 'R' and one frame per cell tagged with its Kind, trailing empty cells left out; 'Z' at the
// end. A file that cannot be read ends the frames at any point with 'E' and the reason's word
// instead; a reader that dies midway leaves neither.
void writeFrame(std::FILE *out, char tag, std::string_view payload = {});
// Writes what the book holds and has not streamed yet, then 'Z'.
void writeFrames(Book &book, std::FILE *out);

} // namespace sheetreader
