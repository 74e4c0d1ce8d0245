// .xls (the older binary format) through FreeXL.
#include "SheetData.h"

#include <freexl.h>

#include <memory>

namespace sheetreader {
namespace {

struct Closer
{
    // Deleter for the FreeXL handle, so it is closed on every way out of readXls, throws included;
    // unique_ptr calls it only for a non-null handle.
    void operator()(const void *handle) const { freexl_close(handle); }
};

void check(int result)
{
    // Out of memory maps to Reason::Memory; any other result but FREEXL_OK fails as Damaged, with
    // the code in the message.
    if (result == FREEXL_INSUFFICIENT_MEMORY)
        throw Failure("FreeXL is out of memory", Reason::Memory);
    if (result != FREEXL_OK)
        throw Failure("FreeXL error " + std::to_string(result));
}

Cell cellOf(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    // Integers are written in decimal; doubles go through numberText, which throws on an infinite
    // or NaN value.
    case FREEXL_CELL_INT: return {Kind::Number, std::to_string(cell.value.int_value)};
    case FREEXL_CELL_DOUBLE: return {Kind::Number, numberText(cell.value.double_value)};
    case FREEXL_CELL_TEXT:
    // A null text pointer reads as empty text.
    case FREEXL_CELL_SST_TEXT: return {Kind::Text, cell.value.text_value ? cell.value.text_value : ""};
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        // "yyyy-mm-dd": FreeXL writes a year outside 1 to 9999 with more or fewer digits.
        const std::string text = cell.value.text_value ? cell.value.text_value : "";
        // Accepts only text with a '-' at index 4, that is a four-digit year, and not year 0000; a
        // longer or shorter year or a short string is refused.
        if (text.size() < 10 || text[4] != '-' || text.rfind("0000", 0) == 0)
            throw Failure("a date lies outside the years 1 to 9999", Reason::Date);
        return {Kind::Date, text};
    }
    // Times pass through as FreeXL gives them.
    case FREEXL_CELL_TIME: return {Kind::Date, cell.value.text_value ? cell.value.text_value : ""};
    // Any other type becomes Empty, which readXls skips.
    default: return {};
    }
}

} // namespace

void readXls(const std::string &path, Book &book)
{
    const void *raw = nullptr;
    const int opened = freexl_open(path.c_str(), &raw);
    // The handle is wrapped before check, so it is closed even when opening fails after giving
    // one.
    std::unique_ptr<const void, Closer> handle(raw);
    check(opened);
    // FreeXL opens a workbook saved with a password without error, and without a handle.
    if (!raw)
        throw Failure("protected by a password", Reason::Protected);
    unsigned int protection = 0;
    check(freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &protection));
    if (protection == FREEXL_BIFF_OBFUSCATED)
        throw Failure("protected by a password", Reason::Protected);
    unsigned int count = 0;
    check(freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count));
    // Sheet indices are passed as unsigned short, so a count above 65535 is refused.
    if (count > 65535)
        throw Failure("too many sheets");
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        check(freexl_get_worksheet_name(raw, static_cast<unsigned short>(i), &name));
        // Every sheet is added for its name; which one is kept is left to the Book.
        book.addSheet(name ? name : "");
    }
    if (book.chosen() < 0)
        return;
    // addSheet left the last sheet current; this sends the cells to the chosen one.
    book.selectSheet(book.chosen());
    unsigned int rows = 0;
    unsigned short columns = 0;
    check(freexl_select_active_worksheet(raw, static_cast<unsigned short>(book.chosen())));
    check(freexl_worksheet_dimensions(raw, &rows, &columns));
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            check(freexl_get_cell_value(raw, r, c, &cell));
            Cell value = cellOf(cell);
            // Empty cells are skipped so rows stay short; set throws past MaxRows or MaxColumns.
            if (value.kind != Kind::Empty)
                book.set(r, c, std::move(value));
        }
}

} // namespace sheetreader
