// .xlsx and .ods through liborcus's import filters, into an import factory of our own that keeps
// only what the import needs: cell values, the number formats that make a number a date, merged
// ranges and the date system.
#include "SheetData.h"

#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/sax_parser.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <type_traits>
#include <memory>

namespace sheetreader {
namespace {

namespace ss = orcus::spreadsheet;
namespace iface = orcus::spreadsheet::iface;

// A package that would unpack to more than this is refused before it is read (a zip bomb).
constexpr zip_uint64_t MaxUnpacked = MaxFileMegabytes * 1024 * 1024;

// Unpacks the entry, at most one byte more than its header says: a part that unpacks larger than
// its header says would be cut short, silently, by the reading library.
void checkUnpackedSize(zip_t *archive, zip_int64_t index, zip_uint64_t declared)
{
    // Unpacks the whole entry, adding up the bytes, and fails as soon as the running total passes
    // the size in its header. The buffer is a single function-static block reused by each call.
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0), zip_fclose);
    if (!file)
        throw Failure("a damaged package entry");
    static char buffer[1 << 16];
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
        // Only ZIP_ER_INCONS is taken as an oversized part; any other read error counts as a
        // damaged entry.
        if (read < 0) {
            // libzip stops a part that runs past its size with an inconsistency.
            if (zip_file_get_error(file.get())->zip_err == ZIP_ER_INCONS)
                throw Failure("a part unpacks larger than its header says", Reason::PartLies);
            throw Failure("a damaged package entry");
        }
        if (read == 0)
            break;
        total += static_cast<zip_uint64_t>(read);
        if (total > declared)
            throw Failure("a part unpacks larger than its header says", Reason::PartLies);
    }
}

// An OpenDocument file saved with a password keeps its parts encrypted, which the manifest notes.
bool odfEncrypted(zip_t *archive)
{
    // Each failure to find, size or fully read the manifest answers false, so a package without a
    // readable manifest counts as unencrypted. The manifest is read only when its declared size is
    // within MaxUnpacked.
    const zip_int64_t index = zip_name_locate(archive, "META-INF/manifest.xml", 0);
    if (index < 0)
        return false;
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) != 0 || stat.size > MaxUnpacked)
        return false;
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0), zip_fclose);
    if (!file)
        return false;
    std::string manifest(stat.size, '\0');
    if (zip_fread(file.get(), manifest.data(), manifest.size()) != static_cast<zip_int64_t>(manifest.size()))
        return false;
    // A plain substring search: the marker anywhere in the manifest counts as encryption.
    return manifest.find("encryption-data") != std::string::npos;
}

void checkPackage(std::string_view bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // A freep of 0 leaves the bytes owned by the caller, who must keep them alive while the
    // archive is open.
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source)
        throw Failure("cannot open the package");
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    // When opening fails the source still belongs to the caller and is freed here; on success the
    // archive owns it, and zip_discard releases both.
    if (!archive) {
        zip_source_free(source);
        zip_error_fini(&error);
        throw Failure("not a zip package");
    }
    std::unique_ptr<zip_t, decltype(&zip_discard)> closer(archive, zip_discard);
    // Three passes, in order of cost: header sizes and encryption flags with nothing unpacked,
    // then the manifest, then every entry unpacked in full. A package whose headers claim too much
    // is refused before anything is inflated.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            throw Failure("a damaged package entry");
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            throw Failure("an encrypted package entry", Reason::Protected);
        total += stat.size;
        // Both each entry and the running sum are capped, so many entries that are each under the
        // limit are still refused together.
        if (stat.size > MaxUnpacked || total > MaxUnpacked)
            throw Failure("the package unpacks to more than 100 MB", Reason::Unpacked);
    }
    if (odfEncrypted(archive))
        throw Failure("protected by a password", Reason::Protected);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // The first pass already statted every index successfully, so the result is not checked
        // again.
        zip_stat_index(archive, i, 0, &stat);
        checkUnpackedSize(archive, i, stat.size);
    }
}

// Whether a number format code shows a date, a date with a time, or a time; nullopt for none.
// Quoted text, escaped characters and bracketed parts ([Red], [$-409]) say nothing about it,
// except the elapsed-time parts [h], [mm], [ss].
std::optional<DateShape> shapeOfCode(std::string_view code)
{
    // Worked cases: "yyyy-mm-dd hh:mm" gives DateTime, "h:mm" gives Time because the 'm' after the
    // hour is skipped, "[h]:mm:ss" gives Time, and "0.00;[Red]-0.00" and "General" give nullopt.
    bool date = false, time = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
        if (c == '"') {
            const size_t end = code.find('"', i + 1);
            i = end == std::string_view::npos ? code.size() : end;
        } else if (c == '\\' || c == '_' || c == '*') {
            // Skips the character after '\', '_' or '*', so "\d" or "_)" mark nothing.
            ++i;
        } else if (c == '[') {
            const size_t end = code.find(']', i + 1);
            // Without a closing ']' the inside is empty and the rest of the code is skipped.
            const std::string_view inside = code.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1);
            if (!inside.empty() && std::all_of(inside.begin(), inside.end(), [](char x) {
                    return std::strchr("hHmMsS", x) != nullptr;
                }))
                time = true;
            i = end == std::string_view::npos ? code.size() : end;
        } else if (c == ';') {
            break; // the first section decides
        } else if (c == 'd' || c == 'y') {
            date = true;
        } else if (c == 'h' || c == 's') {
            time = true;
        } else if (c == 'm' && !time) {
            date = true; // months unless after an hour; "h:mm" is caught by the hour
        }
    }
    if (date && time)
        return DateShape::DateTime;
    if (date)
        return DateShape::Date;
    if (time)
        return DateShape::Time;
    return std::nullopt;
}

// The built-in formats of the xlsx format that show dates and times (they have no code in the file).
std::optional<DateShape> shapeOfBuiltin(size_t id)
{
    // A fixed lookup by identifier; an id outside these ranges has no date shape.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return DateShape::Date;
    if (id == 22)
        return DateShape::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return DateShape::Time;
    return std::nullopt;
}

// Keeps only the date origin; the formula grammar and character set are ignored, and the grammar
// reported back is unknown.
class Settings final : public iface::import_global_settings
{
public:
    Origin origin;
    void set_origin_date(int year, int month, int day) override { origin = {year, month, day}; }
    void set_default_formula_grammar(ss::formula_grammar_t) override {}
    ss::formula_grammar_t get_default_formula_grammar() const override { return ss::formula_grammar_t::unknown; }
    void set_character_set(orcus::character_set_t) override {}
};

// Each string gets the next index with no deduplication, so add and append both return
// strings.size() - 1. Rich-text segments are joined without separators, e.g. "ab" and "cd" become
// "abcd" at one new index.
class Strings final : public iface::import_shared_strings
{
public:
    std::vector<std::string> strings;
    size_t append(std::string_view s) override
    {
        strings.emplace_back(s);
        return strings.size() - 1;
    }
    size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void append_segment(std::string_view s) override { m_segments.append(s); }
    size_t commit_segments() override
    {
        const size_t index = append(m_segments);
        m_segments.clear();
        return index;
    }

private:
    std::string m_segments;
};

// Only the number format of each cell format is kept.
class Styles final : public iface::import_styles
{
public:
    // The date shape of a cell format, by its index.
    std::optional<DateShape> shapeOf(size_t xf) const
    {
        // An xf index that was never committed has no shape.
        if (xf >= m_xfFormats.size())
            return std::nullopt;
        const size_t id = m_xfFormats[xf];
        const auto code = m_codes.find(id);
        // A code read from the file wins over the built-in table for the same id.
        return code != m_codes.end() ? shapeOfCode(code->second) : shapeOfBuiltin(id);
    }

    void set_number_format_identifier(size_t id) override { m_formatId = id; }
    void set_number_format_code(std::string_view s) override { m_formatCode = s; }
    size_t commit_number_format() override
    {
        m_codes[m_formatId] = m_formatCode;
        const size_t id = m_formatId;
        m_formatId = m_codes.size() + 1000; // a format without an identifier gets one of its own
        m_formatCode.clear();
        return id;
    }
    void set_xf_number_format(size_t index) override { m_xfFormat = index; }
    size_t commit_cell_xf() override
    {
        m_xfFormats.push_back(m_xfFormat);
        m_xfFormat = 0;
        return m_xfFormats.size() - 1;
    }
    size_t commit_cell_style_xf() override
    {
        m_xfFormat = 0;
        return 0;
    }
    size_t commit_dxf() override
    {
        m_xfFormat = 0;
        return 0;
    }

    void set_font_count(size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    size_t commit_font() override { return 0; }
    void set_fill_count(size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    size_t commit_fill() override { return 0; }
    void set_border_count(size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t) override {}
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    size_t commit_border() override { return 0; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    size_t commit_cell_protection() override { return 0; }
    void set_number_format_count(size_t) override {}
    void set_cell_xf_count(size_t) override {}
    void set_cell_style_xf_count(size_t) override {}
    void set_dxf_count(size_t) override {}
    void set_xf_font(size_t) override {}
    void set_xf_fill(size_t) override {}
    void set_xf_border(size_t) override {}
    void set_xf_protection(size_t) override {}
    void set_xf_style_xf(size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    void set_cell_style_count(size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(size_t) override {}
    void set_cell_style_builtin(size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    size_t commit_cell_style() override { return 0; }

private:
    // m_codes maps a format id to its code as given in the file; m_xfFormats holds the format id
    // of each cell xf, by index.
    std::map<size_t, std::string> m_codes;
    std::vector<size_t> m_xfFormats;
    size_t m_formatId = 1000;
    std::string m_formatCode;
    size_t m_xfFormat = 0;
};

// A1 references, as the xlsx filter gives a cell's place and its merged ranges.
class References final : public iface::import_reference_resolver
{
public:
    // Parses [$]letters[$]digits into a zero-based row and column, with letters read
    // case-insensitively: "$B$12" gives row 11 and column 1, and "AA1" gives column 26 (1 * 26 +
    // 1, less one).
    ss::src_address_t resolve_address(std::string_view text) override
    {
        ss::src_address_t address{0, 0, 0};
        size_t i = 0;
        if (i < text.size() && text[i] == '$')
            ++i;
        long column = 0, row = 0;
        const size_t letters = i;
        // The bound stops the loop once the value passes 16384 and leaves the rest of the letters
        // unread, so the end check throws rather than letting the sum grow. The row loop stops the
        // same way past 1048576.
        for (; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) && column <= 16384; ++i)
            column = column * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
        if (i < text.size() && text[i] == '$')
            ++i;
        const size_t numbers = i;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && row <= 1048576; ++i)
            row = row * 10 + (text[i] - '0');
        // Throws on a missing letter part or digit part, trailing characters, or row 0: "1A" and
        // "A0" both fail.
        if (i == letters || i == numbers || i != text.size() || column < 1 || row < 1)
            throw Failure("a damaged cell reference");
        address.row = row - 1;
        address.column = column - 1;
        return address;
    }
    ss::src_range_t resolve_range(std::string_view text) override
    {
        // Splits at the first colon, so "A1:B2" gives two corners, and a single address gives a
        // one-cell range.
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos) {
            const ss::src_address_t single = resolve_address(text);
            return {single, single};
        }
        return {resolve_address(text.substr(0, colon)), resolve_address(text.substr(colon + 1))};
    }
};

class Sheet;

// A formula cell: its cached value when the file gives one, else Kind::Formula.
class Formula final : public iface::import_formula
{
public:
    explicit Formula(Sheet &sheet) : m_sheet(sheet) {}
    // Each cell starts as Kind::Formula, so a formula with no cached result in the file stays a
    // formula. A result setter replaces that value, and commit writes whatever the last setter
    // left.
    void set_position(ss::row_t row, ss::col_t col) override
    {
        m_row = row;
        m_column = col;
        m_value = {Kind::Formula, {}};
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override { m_value = {Kind::Text, std::string(value)}; }
    void set_result_value(double value) override { m_value = {Kind::Number, numberText(value)}; }
    void set_result_bool(bool value) override { m_value = {Kind::Bool, value ? "1" : "0"}; }
    void set_result_empty() override { m_value = {}; }
    void commit() override;

private:
    Sheet &m_sheet;
    long m_row = 0, m_column = 0;
    Cell m_value;
};

class Properties final : public iface::import_sheet_properties
{
public:
    explicit Properties(Sheet &sheet) : m_sheet(sheet) {}
    void set_column_width(ss::col_t, double, orcus::length_unit_t) override {}
    void set_column_hidden(ss::col_t, bool) override {}
    void set_row_height(ss::row_t, double, orcus::length_unit_t) override {}
    void set_row_hidden(ss::row_t, bool) override {}
    void set_merge_cell_range(const ss::range_t &range) override;

private:
    Sheet &m_sheet;
};

class Sheet final : public iface::import_sheet
{
public:
    // Each Sheet writes to one sheet index of the Book it shares with the other Sheets. It records
    // cell formats for the date pass after reading, and it counts strings so that ods paragraphs
    // can be joined.
    Sheet(Book &book, const Strings &strings, const Styles &styles, int index)
        : m_book(book), m_strings(strings), m_styles(styles), m_index(index), m_formula(*this), m_properties(*this)
    {
    }

    iface::import_formula *get_formula() override { return &m_formula; }
    iface::import_sheet_properties *get_sheet_properties() override { return &m_properties; }

    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { set(row, col, {Kind::Text, std::string(s)}); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override
    {
        const auto &strings = m_strings.strings;
        if (sindex >= strings.size())
            throw Failure("a shared string out of range");
        // The ods filter adds each paragraph of a cell as a string of its own and gives the
        // cell the last: the lines of the cell are the strings added since the cell before. A
        // formula cell comes only at the sheet's end, after the cells that follow it: its
        // paragraphs are left behind, and only its format tells where they end.
        size_t first = m_stringsSeen;
        // E.g. 5 strings existed after the last cell was written; a cell's paragraphs "a" and "b"
        // arrive as 5 and 6 and set_string gets 6, giving "a\nb". If a formula cell's paragraphs
        // took 5 and 6 and its format came when there were 7, the next cell, at another place with
        // string 7, starts from 7 and gets only its own line.
        if (m_stringsAtFormat > first && (m_formatRow != row || m_formatColumn != col))
            first = m_stringsAtFormat;
        std::string text = strings[sindex];
        // Lines are joined only when sindex is the newest string; an older index, as from a shared
        // string table, is taken alone.
        if (sindex + 1 == strings.size() && first < sindex) {
            text.clear();
            for (size_t i = first; i <= sindex; ++i)
                text += (i > first ? "\n" : "") + strings[i];
        }
        set(row, col, {Kind::Text, std::move(text)});
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { set(row, col, {Kind::Number, numberText(value)}); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { set(row, col, {Kind::Bool, value ? "1" : "0"}); }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override
    {
        // A year outside 1 to 9999 is refused rather than written in another width.
        if (year < 1 || year > 9999)
            throw Failure("a date lies outside the years 1 to 9999", Reason::Date);
        char text[64];
        // Seconds are rounded, so a second of 0.3 counts as zero; when hour, minute and rounded
        // second are all zero, only yyyy-MM-dd is written.
        const int s = static_cast<int>(std::lround(second));
        if (hour || minute || s)
            std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, s);
        else
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
        set(row, col, {Kind::Date, text});
    }
    void set_format(ss::row_t row, ss::col_t col, size_t xf) override
    {
        // The cell's place and the string count are recorded for set_string's paragraph split
        // before the cell is handed on as a one-cell range.
        m_formatRow = row;
        m_formatColumn = col;
        m_stringsAtFormat = m_strings.strings.size();
        set_format(row, col, row, col, xf);
    }
    void set_format(ss::row_t firstRow, ss::col_t firstColumn, ss::row_t lastRow, ss::col_t lastColumn,
                    size_t xf) override
    {
        // The xlsx filter reads the cell formats after the sheets: they are looked at in the end.
        if (xf != 0 && m_book.keeps(m_index))
            m_formats.push_back({firstRow, firstColumn, lastRow, lastColumn, xf});
    }
    // Copies the cell into each of the count rows below it: row 3 with count 2 fills rows 4 and 5.
    void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t count) override
    {
        m_book.selectSheet(m_index);
        for (ss::row_t r = 1; r <= count; ++r)
            m_book.copy(row, col, row + r, col);
    }
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

    // Each write selects this sheet's index first, because the Book is shared by every Sheet. The
    // string count taken afterwards marks where the next cell's paragraphs begin.
    void set(long row, long column, Cell cell)
    {
        m_book.selectSheet(m_index);
        m_book.set(row, column, std::move(cell));
        m_stringsSeen = m_strings.strings.size();
    }
    void merge(const ss::range_t &range)
    {
        m_book.selectSheet(m_index);
        m_book.merge(range.first.row, range.first.column, range.last.row, range.last.column);
    }

    // Strings added before the sheet began are not its cells' lines.
    void skipStrings() { m_stringsSeen = m_strings.strings.size(); }

    // Numbers in a date format become dates, counted from origin.
    void applyDates(Origin origin)
    {
        // Only Number cells inside a dated range change; other kinds keep their value, and a range
        // whose xf has no date shape is skipped.
        m_book.selectSheet(m_index);
        for (const Format &f : m_formats)
            if (const auto shape = m_styles.shapeOf(f.xf))
                m_book.convert(f.firstRow, f.firstColumn, f.lastRow, f.lastColumn, [&](Cell &cell) {
                    if (cell.kind == Kind::Number)
                        cell = {Kind::Date, serialToDate(std::strtod(cell.text.c_str(), nullptr), origin, *shape)};
                });
    }

private:
    struct Format
    {
        long firstRow, firstColumn, lastRow, lastColumn;
        size_t xf;
    };
    Book &m_book;
    const Strings &m_strings;
    const Styles &m_styles;
    int m_index;
    Formula m_formula;
    Properties m_properties;
    std::vector<Format> m_formats;
    // m_stringsSeen is the number of strings that existed when this sheet last wrote a cell.
    size_t m_stringsSeen = 0;
    long m_formatRow = -1, m_formatColumn = -1; // the cell given a format last
    size_t m_stringsAtFormat = 0;               // and how many strings there were then
};

void Formula::commit()
{
    // Moves out the value left by the last result setter, or Kind::Formula when there was none.
    m_sheet.set(m_row, m_column, std::move(m_value));
}

void Properties::set_merge_cell_range(const ss::range_t &range)
{
    m_sheet.merge(range);
}

class Factory final : public iface::import_factory
{
public:
    explicit Factory(Book &book) : m_book(book) {}

    iface::import_global_settings *get_global_settings() override { return &m_settings; }
    iface::import_shared_strings *get_shared_strings() override { return &m_strings; }
    iface::import_styles *get_styles() override { return &m_styles; }
    iface::import_reference_resolver *get_reference_resolver(ss::formula_ref_context_t) override
    {
        return &m_references;
    }

    // Sheets must arrive as 0, 1, 2 and so on. The Book sheet and the Sheet are appended together,
    // so positions in sheetNames and in m_sheets line up, which the get_sheet lookup by name
    // relies on.
    iface::import_sheet *append_sheet(ss::sheet_t index, std::string_view name) override
    {
        if (index != static_cast<ss::sheet_t>(m_sheets.size()))
            throw Failure("sheets out of order");
        m_book.addSheet(name);
        m_sheets.push_back(std::make_unique<Sheet>(m_book, m_strings, m_styles, index));
        // The new sheet starts counting after the strings that already exist.
        m_sheets.back()->skipStrings();
        return m_sheets.back().get();
    }
    iface::import_sheet *get_sheet(std::string_view name) override
    {
        const auto &names = m_book.sheetNames();
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? nullptr : m_sheets[found - names.begin()].get();
    }
    iface::import_sheet *get_sheet(ss::sheet_t index) override
    {
        return index >= 0 && static_cast<size_t>(index) < m_sheets.size() ? m_sheets[index].get() : nullptr;
    }
    void finalize() override {}
    // This overrides whatever origin the filter set; readXlsxExtras calls it before applyDates
    // runs.
    void set1904() { m_settings.origin = {1904, 1, 1}; }

    // Done after reading: a cell format may be given after the cell's value.
    void applyDates()
    {
        for (auto &sheet : m_sheets)
            sheet->applyDates(m_settings.origin);
    }

private:
    Book &m_book;
    Settings m_settings;
    Strings m_strings;
    Styles m_styles;
    References m_references;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
};

// The xlsx filter of liborcus 0.17 passes over the 1904 date system (<workbookPr date1904>) and
// inline strings (<c t="inlineStr"><is>), which libxlsxwriter and many exporting programs write:
// the workbook part and the chosen sheet's part are read again for them with liborcus's XML parser.
class PartReader : public orcus::sax_handler
{
public:
    // Attributes of the element being opened are collected by name. take gives "" for one that is
    // missing, and clearAttributes after each start element keeps one element's attributes from
    // answering for the next.
    void attribute(const orcus::sax::parser_attribute &attr) { m_attributes[std::string(attr.name)] = attr.value; }
    std::string take(const char *name)
    {
        const auto found = m_attributes.find(name);
        return found == m_attributes.end() ? std::string() : found->second;
    }
    void clearAttributes() { m_attributes.clear(); }

private:
    std::map<std::string, std::string> m_attributes;
};

// The parts of xl/workbook.xml's sheets, in order, through xl/_rels/workbook.xml.rels.
struct SheetParts : PartReader
{
    std::vector<std::string> ids;
    std::map<std::string, std::string> targets;
    bool date1904 = false;
    // workbook.xml and the rels part are parsed into this same handler: each sheet element adds
    // its id in document order, and each Relationship maps its Id to its Target.
    void start_element(const orcus::sax::parser_element &e)
    {
        if (e.name == "workbookPr")
            date1904 = take("date1904") == "true" || take("date1904") == "1";
        else if (e.name == "sheet")
            ids.push_back(take("id"));
        else if (e.name == "Relationship")
            targets[take("Id")] = take("Target");
        clearAttributes();
    }
};

// The cells the filter skips or leaves without their value: inline strings, numbers typed
// explicitly (t="n", as openpyxl writes them), yes/no and error values (plain or cached of a
// formula), and formulas without a cached value.
struct SkippedCells : PartReader
{
    explicit SkippedCells(Sheet &sheet) : sheet(sheet) {}
    Sheet &sheet;
    References references;
    long row = -1, column = -1; // a cell without its place follows the one before
    std::string type, style, text, value;
    bool inCell = false, formula = false;
    std::string *collecting = nullptr;

    void start_element(const orcus::sax::parser_element &e)
    {
        if (e.name == "row") {
            const std::string place = take("r");
            // Rows are 1-based in the file, so r="5" gives row 4; a row without r follows the one
            // before. The column resets to -1 so that an unplaced first cell lands in column 0.
            row = place.empty() ? row + 1 : std::strtol(place.c_str(), nullptr, 10) - 1;
            column = -1;
        } else if (e.name == "c") {
            const std::string place = take("r");
            if (place.empty()) {
                ++column;
            } else {
                const ss::src_address_t at = references.resolve_address(place);
                row = at.row;
                column = at.column;
            }
            // The cell state is reset at each c, so nothing from the previous cell carries over.
            type = take("t");
            style = take("s");
            inCell = true;
            formula = false;
            text.clear();
            value.clear();
        } else if (inCell && e.name == "f") {
            formula = true;
        } else if (inCell && e.name == "v") {
            collecting = &value;
        } else if (inCell && e.name == "t" && type == "inlineStr") {
            collecting = &text;
        }
        clearAttributes();
    }
    void end_element(const orcus::sax::parser_element &e)
    {
        if (e.name == "v" || e.name == "t") {
            collecting = nullptr;
        } else if (e.name == "c" && inCell) {
            inCell = false;
            // Checked in this order, and a cell that matches none is left as the filter gave it. A
            // t="n" value must parse in full: "1e3" becomes a number, "abc" does not.
            if (type == "inlineStr")
                set({Kind::Text, text});
            else if (type == "n" && isNumber(value))
                set({Kind::Number, numberText(std::strtod(value.c_str(), nullptr))});
            else if (type == "b" && !value.empty())
                set({Kind::Bool, value == "1" || value == "true" ? "1" : "0"});
            else if (type == "e" && !value.empty())
                set({Kind::Error, value});
            else if (formula && value.empty())
                set({Kind::Formula, {}});
        }
    }
    void characters(std::string_view chars, bool)
    {
        // The characters are appended, and so copied, right away, which is why the transient flag
        // is not needed.
        if (collecting)
            collecting->append(chars);
    }
    void set(Cell cell)
    {
        // Writes through the sheet, then records the cell's style as its format so applyDates
        // treats these cells like the filter's own. This also updates the format place and string
        // count that set_string uses.
        sheet.set(row, column, std::move(cell));
        if (!style.empty())
            sheet.set_format(row, column, std::strtoul(style.c_str(), nullptr, 10));
    }
    static bool isNumber(const std::string &text)
    {
        // True only when strtod uses up the whole non-empty text: "2.5" passes, while "2.5x" and
        // "" fail.
        char *end = nullptr;
        std::strtod(text.c_str(), &end);
        return !text.empty() && end == text.c_str() + text.size();
    }
};

template <typename Handler>
bool parsePart(const orcus::zip_archive &archive, std::string_view name, Handler &handler)
{
    // Reads the whole entry into memory, then runs the SAX parser over it; a missing entry returns
    // false and parses nothing.
    std::vector<unsigned char> part;
    if (!archive.read_file_entry(name, part))
        return false;
    orcus::sax_parser<Handler> parser(reinterpret_cast<const char *>(part.data()), part.size(), handler);
    parser.parse();
    return true;
}

void readXlsxExtras(std::string_view bytes, Factory &factory, Book &book)
{
    // The package is opened a second time, through orcus's own zip reader, after the filter has
    // finished with it.
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    orcus::zip_archive archive(&stream);
    archive.load();
    SheetParts parts;
    // The results are not checked, so a missing part leaves the defaults: 1900 dates and no sheet
    // ids.
    parsePart(archive, "xl/workbook.xml", parts);
    parsePart(archive, "xl/_rels/workbook.xml.rels", parts);
    if (parts.date1904)
        factory.set1904();
    // With no chosen sheet in range there is no extra pass, so inline strings and the other
    // skipped cells stay as the filter left them.
    if (book.chosen() < 0 || static_cast<size_t>(book.chosen()) >= parts.ids.size())
        return;
    const std::string target = parts.targets[parts.ids[book.chosen()]];
    // A target starting with '/' is a path in the package and loses the slash; any other is
    // relative to xl/. E.g. "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    const std::string part = target.rfind('/', 0) == 0 ? target.substr(1) : "xl/" + target;
    SkippedCells cells(*static_cast<Sheet *>(factory.get_sheet(book.chosen())));
    parsePart(archive, part, cells);
}

template <typename Filter>
void readPackage(std::string_view bytes, Book &book)
{
    // The zip checks run before the filter touches the bytes, so a refused package is never
    // parsed.
    checkPackage(bytes);
    // A package of the other kind (an .ods named .xlsx) is not read as if it were empty.
    if (!Filter::detect(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size()))
        throw Failure("a package of another kind than its name says");
    Factory factory(book);
    Filter filter(&factory);
    filter.read_stream(bytes);
    // The xlsx pass runs before applyDates, so both the 1904 origin and the formats of the re-read
    // cells are in place when numbers become dates.
    if constexpr (std::is_same_v<Filter, orcus::orcus_xlsx>)
        readXlsxExtras(bytes, factory, book);
    factory.applyDates();
}

} // namespace

void readXlsx(std::string_view bytes, Book &book)
{
    // Uses the xlsx filter, so the workbook part and the chosen sheet's part are also read a
    // second time.
    readPackage<orcus::orcus_xlsx>(bytes, book);
}

void readOds(std::string_view bytes, Book &book)
{
    // Uses the ods filter; no parts are read a second time.
    readPackage<orcus::orcus_ods>(bytes, book);
}

} // namespace sheetreader
