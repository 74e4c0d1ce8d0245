// Arbitrary bytes through one of the sheet reader program's readers (SHEET_FORMAT: xls, xlsx, ods
// or csv), in-process, under the sanitizers. A reader refusing the input with an exception is the
// expected end of a bad file; a sanitizer report or a crash is a finding (in the program it costs a
// message, since the reader runs in a process of its own, but it is still a fault to know of).

#include "SheetData.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

#define STRINGIFY2(x) #x
#define STRINGIFY(x) STRINGIFY2(x)
const std::string Format = STRINGIFY(SHEET_FORMAT);

void read(std::string_view bytes, sheetreader::Book &book)
{
    if (Format == "xlsx") {
        sheetreader::readXlsx(bytes, book);
    } else if (Format == "ods") {
        sheetreader::readOds(bytes, book);
    } else if (Format == "csv") {
        sheetreader::readCsv(bytes, "fuzz", book);
    } else {
        // FreeXL reads from a file only.
        static const std::string path = "/tmp/fuzz_sheet_xls." + std::to_string(getpid()) + ".xls";
        if (std::FILE *f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        sheetreader::readXls(path, book);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    sheetreader::Book book("Sheet1");
    try {
        read(std::string_view(reinterpret_cast<const char *>(data), size), book);
        book.finish();
        if (std::FILE *null = std::fopen("/dev/null", "wb")) {
            sheetreader::writeFrames(book, null);
            std::fclose(null);
        }
    } catch (const std::exception &) {
    }
    return 0;
}
