// payquill-sheetreader FILE [SHEET]
// Reads one spreadsheet file and writes the sheet named SHEET (default "Sheet1", case ignored),
// else the first sheet, to standard output as frames (SheetData.h). Exits 0 having written them
// all; 2 when the file cannot be read, having written why as an 'E' frame (and more on standard
// error). The program runs it in a process of its own, under memory and processor-time limits: a
// reading library's fault on a damaged file ends this process, never the program.
#include "SheetData.h"

#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <new>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using sheetreader::Failure;
using sheetreader::Reason;

void checkSize(const std::string &path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        throw Failure("cannot open the file");
    if (size > static_cast<std::uintmax_t>(sheetreader::MaxFileMegabytes) * 1024 * 1024)
        throw Failure("the file is larger than 100 MB", Reason::FileTooLarge);
}

std::string readWhole(const std::string &path)
{
    checkSize(path);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        throw Failure("cannot read the file");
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
    const bool compoundFile = bytes.rfind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0) == 0;
    if (compoundFile && (extension == "xlsx" || extension == "ods" || extension == "csv")) {
        // A workbook saved with a password is a compound file holding the encrypted package.
        const char16_t name[] = u"EncryptedPackage";
        if (std::search(bytes.begin(), bytes.end(), reinterpret_cast<const char *>(name),
                        reinterpret_cast<const char *>(name) + 2 * (std::size(name) - 1))
            != bytes.end())
            throw Failure("protected by a password", Reason::Protected);
        throw Failure("an .xls workbook under another extension", Reason::XlsNamedOtherwise);
    }
    if (extension == "csv" && bytes.rfind("PK\x03\x04", 0) == 0)
        throw Failure("a zip package named .csv");
    if (extension == "xlsx")
        sheetreader::readXlsx(bytes, book);
    else if (extension == "ods")
        sheetreader::readOds(bytes, book);
    else if (extension == "csv")
        sheetreader::readCsv(bytes, baseName(path), book);
    else if (compoundFile)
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
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    sheetreader::writeFrame(stdout, 'V', "2");
    Reason reason = Reason::Damaged;
    try {
        sheetreader::Book book(argc == 3 ? argv[2] : "Sheet1");
        book.allowStreaming(stdout);
        readFile(argv[1], book);
        book.finish();
        if (book.chosen() < 0)
            throw Failure("the workbook has no sheet", Reason::NoSheet);
        sheetreader::writeFrames(book, stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    } catch (const Failure &e) {
        reason = e.reason;
        std::fprintf(stderr, "%s\n", e.what());
    } catch (const std::bad_alloc &) {
        reason = Reason::Memory;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unknown failure\n");
    }
    sheetreader::writeFrame(stdout, 'E', sheetreader::reasonWord(reason));
    std::fflush(stdout);
    return 2;
}
