// payquill-sheetreader FILE [SHEET]
// Reads one spreadsheet file and writes the sheet named SHEET (default "Sheet1", case ignored),
// else the first sheet, to standard output as frames (SheetData.h). Exits 0 having written them
// all, 2 with a reason on standard error when the file cannot be read. The program runs it in a
// process of its own, under memory and time limits: a reading library's fault on a damaged file
// ends this process, never the program.
#include "SheetData.h"

#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// No spreadsheet the import reads comes near this; a larger file is refused unread.
constexpr std::uintmax_t MaxFileSize = 100ll * 1024 * 1024;

void checkSize(const std::string &path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        throw sheetreader::Failure("cannot open the file");
    if (size > MaxFileSize)
        throw sheetreader::Failure("the file is larger than 100 MB");
}

std::string readWhole(const std::string &path)
{
    checkSize(path);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        throw sheetreader::Failure("cannot read the file");
    return bytes;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string baseName(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The format named by the file's extension; a file with another extension is known by its content.
void readFile(const std::string &path, sheetreader::Book &book)
{
    const size_t dot = path.find_last_of('.');
    const std::string extension = dot == std::string::npos ? std::string() : lower(path.substr(dot + 1));
    if (extension == "xls") {
        checkSize(path); // FreeXL opens the file itself
        sheetreader::readXls(path, book);
        return;
    }
    const std::string bytes = readWhole(path);
    const auto *blob = reinterpret_cast<const unsigned char *>(bytes.data());
    if (extension == "xlsx")
        sheetreader::readXlsx(bytes, book);
    else if (extension == "ods")
        sheetreader::readOds(bytes, book);
    else if (extension == "csv")
        sheetreader::readCsv(bytes, baseName(path), book);
    else if (bytes.rfind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0) == 0)
        sheetreader::readXls(path, book);
    else if (orcus::orcus_xlsx::detect(blob, bytes.size()))
        sheetreader::readXlsx(bytes, book);
    else if (orcus::orcus_ods::detect(blob, bytes.size()))
        sheetreader::readOds(bytes, book);
    else
        sheetreader::readCsv(bytes, baseName(path), book);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: payquill-sheetreader FILE [SHEET]\n");
        return 2;
    }
    try {
        sheetreader::Book book(argc == 3 ? argv[2] : "Sheet1");
        readFile(argv[1], book);
        book.finish();
        if (book.chosen() < 0)
            throw sheetreader::Failure("the workbook has no sheet");
        static char buffer[1 << 16];
        std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
        sheetreader::writeFrames(book, stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unknown failure\n");
    }
    return 2;
}
