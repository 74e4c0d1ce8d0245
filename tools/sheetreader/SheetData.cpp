/*
 * Holds the cells of one chosen sheet while a format reader feeds them in, and writes them out as
 * length-prefixed frames. A reader calls Book::addSheet for each sheet, then set, copy, convert
 * and merge on the current sheet. target() maps the current sheet to the first sheet's rows, to
 * the wanted-name sheet's rows, or to nothing. finish() then blanks merged cells, and writeFrames
 * emits the names, the rows and 'Z'. Once streaming is started, only the row being gathered is
 * held: each later row flushes the earlier ones straight to the stream, and the names go out at
 * the start.
 */
#include "SheetData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace sheetreader {
namespace {

// Compares byte by byte with case ignored; lengths must match first, so "Sheet1" and "sheet10"
// differ.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// Days from 1970-01-01 to a civil date, and back (proleptic Gregorian).
long daysFromCivil(long y, long m, long d)
{
    // Counts years from March so the leap day falls last in the year: January and February belong
    // to the year before. Example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306, doe 135080,
    // and 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long z, long &y, long &m, long &d)
{
    // Inverse of daysFromCivil: it shifts to the same March-based era count, then finds the year
    // of era, the day of year and the month; mp 10 and 11 are January and February, hence the year
    // bump.
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y = yoe + era * 400 + (m <= 2);
}

void writeRow(std::FILE *out, const Row &row)
{
    writeFrame(out, 'R');
    // Trailing empty cells are dropped, so a row with no cell set writes a bare 'R' frame.
    size_t used = row.size();
    while (used > 0 && row[used - 1].kind == Kind::Empty)
        --used;
    for (size_t c = 0; c < used; ++c)
        writeFrame(out, static_cast<char>(row[c].kind), row[c].text);
}

} // namespace

const char *reasonWord(Reason reason)
{
    switch (reason) {
    case Reason::NotUtf8: return "not-utf8";
    case Reason::FileTooLarge: return "file-size";
    case Reason::Unpacked: return "unpacked";
    case Reason::PartLies: return "part-lies";
    case Reason::Protected: return "password";
    case Reason::XlsNamedOtherwise: return "xls-named";
    case Reason::PastLastRow: return "rows";
    case Reason::PastLastColumn: return "columns";
    case Reason::Number: return "number";
    case Reason::Date: return "date";
    case Reason::NoSheet: return "no-sheet";
    case Reason::Memory: return "memory";
    // Damaged, and any value outside the listed cases, fall through to "damaged".
    case Reason::Damaged: break;
    }
    return "damaged";
}

void writeFrame(std::FILE *out, char tag, std::string_view payload)
{
    const auto n = static_cast<std::uint32_t>(payload.size());
    // The header is the tag, then the length low byte first; e.g. 'N' with "Pay" writes 'N' 03 00
    // 00 00, then the three bytes.
    const unsigned char head[5] = {static_cast<unsigned char>(tag), static_cast<unsigned char>(n),
                                   static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n >> 16),
                                   static_cast<unsigned char>(n >> 24)};
    std::fwrite(head, 1, sizeof head, out);
    std::fwrite(payload.data(), 1, payload.size(), out);
}

bool Book::addSheet(std::string_view name)
{
    // The sheet becomes current whether or not it is kept. Only the first name match counts as the
    // wanted sheet; once it is found, the first sheet's rows are dropped and every later sheet
    // returns false.
    m_current = static_cast<int>(m_names.size());
    m_names.emplace_back(name);
    if (m_named < 0 && sameName(name, m_wanted)) {
        m_named = m_current;
        m_firstRows.clear(); // the first sheet is no longer wanted
        return true;
    }
    if (m_first < 0) {
        m_first = m_current;
        // The first sheet is kept only while no wanted sheet has been seen.
        return m_named < 0;
    }
    return false;
}

std::vector<Row> *Book::target()
{
    // Returns null when no sheet has started or the current one is not kept, so callers drop the
    // cells.
    if (m_current < 0 || !keeps(m_current))
        return nullptr;
    return m_current == m_named ? &m_namedRows : &m_firstRows;
}

void Book::startStreaming()
{
    // Does nothing unless allowStreaming gave a stream. The names and the chosen name go out now,
    // because writeFrames skips them once m_stream is set.
    if (!m_streamOffer)
        return;
    for (const std::string &name : m_names)
        writeFrame(m_streamOffer, 'N', name);
    if (chosen() >= 0)
        writeFrame(m_streamOffer, 'C', m_names[chosen()]);
    m_stream = m_streamOffer;
}

void Book::flushTo(long row)
{
    std::vector<Row> &rows = m_named >= 0 ? m_namedRows : m_firstRows;
    // Only the first pass writes the gathered row; later passes write empty rows for skipped row
    // numbers. Example: gathering row 2, flushTo(5) writes row 2, then empty rows 3 and 4, and
    // leaves m_streamRow at 5.
    for (; m_streamRow < row; ++m_streamRow) {
        writeRow(m_stream, rows.empty() ? Row() : rows.front());
        rows.clear();
    }
}

void Book::set(long row, long column, Cell cell)
{
    // Bounds are checked before target(), so a cell out of range fails even in a sheet that is not
    // kept.
    if (row < 0 || row >= MaxRows)
        throw Failure("a row lies below the sheet's last", Reason::PastLastRow);
    if (column < 0 || column >= MaxColumns)
        throw Failure("a cell lies right of the sheet's last column", Reason::PastLastColumn);
    std::vector<Row> *rows = target();
    if (!rows)
        return;
    if (m_stream) {
        // Only the row being gathered is kept, as the first of rows.
        if (row < m_streamRow)
            throw Failure("rows out of order");
        flushTo(row);
        // The gathered row lives at index 0 of rows, whatever its row number in the sheet.
        row = 0;
    }
    // Rows and cells grow on demand, and the gap is filled with Empty cells.
    if (rows->size() <= static_cast<size_t>(row))
        rows->resize(row + 1);
    Row &r = (*rows)[row];
    if (r.size() <= static_cast<size_t>(column))
        r.resize(column + 1);
    r[column] = std::move(cell);
}

void Book::copy(long fromRow, long fromColumn, long toRow, long toColumn)
{
    std::vector<Row> *rows = target();
    // A source outside the stored cells, whether negative or past the end, is ignored.
    if (!rows || fromRow < 0 || fromColumn < 0 || static_cast<size_t>(fromRow) >= rows->size()
        || static_cast<size_t>(fromColumn) >= (*rows)[fromRow].size())
        return;
    // This is a copy, not a reference, because set may resize rows and move the source cell.
    Cell cell = (*rows)[fromRow][fromColumn];
    set(toRow, toColumn, std::move(cell));
}

void Book::convert(long firstRow, long firstColumn, long lastRow, long lastColumn,
                   const std::function<void(Cell &)> &change)
{
    std::vector<Row> *rows = target();
    if (!rows)
        return;
    // The range is clamped to the stored cells, so negative starts begin at 0 and cells never set
    // are not visited.
    for (long r = std::max(0L, firstRow); r <= lastRow && r < static_cast<long>(rows->size()); ++r) {
        Row &row = (*rows)[r];
        for (long c = std::max(0L, firstColumn); c <= lastColumn && c < static_cast<long>(row.size()); ++c)
            change(row[c]);
    }
}

void Book::merge(long firstRow, long firstColumn, long lastRow, long lastColumn)
{
    // The range is recorded with its sheet and applied in finish, after all cells are in.
    if (target())
        m_merges.push_back({m_current, firstRow, firstColumn, lastRow, lastColumn});
}

void Book::finish()
{
    std::vector<Row> &rows = m_named >= 0 ? m_namedRows : m_firstRows;
    for (const Range &range : m_merges) {
        // This sheet check drops merges recorded on the first sheet before the wanted one turned
        // up.
        if (range.sheet != chosen())
            continue;
        for (long r = std::max(0L, range.firstRow); r <= range.lastRow && r < static_cast<long>(rows.size()); ++r)
            for (long c = std::max(0L, range.firstColumn); c <= range.lastColumn && c < static_cast<long>(rows[r].size()); ++c)
                if (r != range.firstRow || c != range.firstColumn)
                    rows[r][c] = Cell{};
    }
    m_merges.clear();
}

int Book::chosen() const
{
    return m_named >= 0 ? m_named : m_first;
}

const std::vector<Row> &Book::rows() const
{
    return m_named >= 0 ? m_namedRows : m_firstRows;
}

std::string numberText(double value)
{
    if (!std::isfinite(value))
        throw Failure("a number beyond what a spreadsheet holds", Reason::Number);
    char text[40];
    // Seventeen significant digits read back to the same double; e.g. 0.1 gives
    // "0.10000000000000001".
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string serialToDate(double serial, Origin origin, DateShape shape)
{
    // Negative, infinite and NaN serials are refused as well.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0) // past 31 December 9999
        throw Failure("a date lies outside the calendar", Reason::Date);
    // The 1900 system counts a 29 February 1900 that never was: days before it are one short.
    const bool lotus = origin.year == 1899;
    long days = static_cast<long>(std::floor(serial));
    // The fraction of a day is rounded to whole seconds; a value that rounds to 86400 rolls into
    // the next day at 00:00:00.
    long seconds = std::lround((serial - std::floor(serial)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    // Days 1 to 60 move on by one. Example: serial 1 gives 2 days after 30 December 1899, which is
    // 1 January 1900; serial 59 gives 28 February; serial 60 reads as 1 March, as 61 does. Serial
    // 0 stays 30 December.
    if (lotus && days < 61 && days > 0)
        ++days;
    long y = 0, m = 0, d = 0;
    civilFromDays(daysFromCivil(origin.year, origin.month, origin.day) + days, y, m, d);
    char text[96];
    // Time shows only the time of day and leaves out the date.
    if (shape == DateShape::Time)
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else if (shape == DateShape::DateTime && seconds != 0)
        std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld", y, m, d, seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", y, m, d);
    return text;
}

void writeFrames(Book &book, std::FILE *out)
{
    if (book.m_stream) {
        // While streaming, the names have already gone out and earlier rows have been flushed;
        // what remains is the gathered row, written if a cell was set in it, to the stream given
        // to allowStreaming.
        if (!book.rows().empty())
            book.flushTo(book.m_streamRow + 1);
    } else {
        for (const std::string &name : book.sheetNames())
            writeFrame(out, 'N', name);
        if (book.chosen() >= 0)
            writeFrame(out, 'C', book.sheetNames()[book.chosen()]);
        for (const Row &row : book.rows())
            writeRow(out, row);
    }
    // 'Z' ends the frames whichever branch ran.
    writeFrame(out, 'Z');
}

} // namespace sheetreader
