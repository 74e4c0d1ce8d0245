// .csv through liborcus's CSV parser: UTF-8 (with or without a byte-order mark, which the parser
// passes over), comma or semicolon separated, fields quoted with '"'. Each field is typed as a
// spreadsheet program types it on opening the file: numbers (with a decimal point), TRUE/FALSE,
// ISO dates, else text.
#include "SheetData.h"

#include <orcus/csv_parser.hpp>

#include <cstdlib>
#include <cstring>

namespace sheetreader {
namespace {

// Walks the bytes by lead byte: below 0x80 is one byte, and 110xxxxx, 1110xxxx and 11110xxx start
// sequences of 2, 3 and 4 bytes whose followers must each be 10xxxxxx. A NUL byte, any other lead
// byte, or a sequence cut off by the end fails the whole input.
bool validUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0)
            return false;
        // 9 marks a lead byte that fits no pattern; e.g. 0xC3 >> 5 is 0x6, so one continuation
        // byte must follow.
        const size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
        if (extra == 9 || i + extra >= s.size())
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        i += extra + 1;
    }
    return true;
}

// The separator of the first line, outside quotes: the more frequent of ';' and ','.
std::string separatorOf(std::string_view s)
{
    size_t commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : s) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '\n')
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    // A tie, including a line with neither character, gives ','; e.g. "a;b,c;d" has two semicolons
    // against one comma and gives ";". Separators inside a quoted field are not counted.
    return semicolons > commas ? ";" : ",";
}

bool digits(std::string_view s, size_t from, size_t count)
{
    if (from + count > s.size())
        return false;
    for (size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

int numberAt(std::string_view s, size_t from, size_t count)
{
    return std::atoi(std::string(s.substr(from, count)).c_str());
}

bool realDate(int y, int m, int d)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    // Gregorian rule: year 2000 is leap (divisible by 400) and 1900 is not, so day 29 of month 2
    // passes only in the former.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// "yyyy-MM-dd", with an optional " hh:mm:ss" (or "T"). A date such as "03/05/2027" stays text: its
// order is its writer's locale's, which the file does not say.
bool dateOf(std::string_view s, std::string &iso)
{
    if (!(digits(s, 0, 4) && s.size() >= 10 && s[4] == '-' && digits(s, 5, 2) && s[7] == '-' && digits(s, 8, 2)))
        return false;
    const int y = numberAt(s, 0, 4);
    const int m = numberAt(s, 5, 2);
    const int d = numberAt(s, 8, 2);
    const size_t end = 10;
    if (!realDate(y, m, d))
        return false;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    iso = text;
    if (end == s.size())
        return true;
    // After the ten date characters only a nine-character time may follow: ' ' or 'T', then
    // hh:mm:ss with hours below 24 and minutes and seconds below 60. A midnight time is dropped so
    // the date stands alone, a 'T' is written as a space, and anything else after the date makes
    // the field text.
    const std::string_view time = s.substr(end);
    if (time.size() == 9 && (time[0] == ' ' || time[0] == 'T') && digits(time, 1, 2) && time[3] == ':'
        && digits(time, 4, 2) && time[6] == ':' && digits(time, 7, 2) && numberAt(time, 1, 2) < 24
        && numberAt(time, 4, 2) < 60 && numberAt(time, 7, 2) < 60) {
        if (time.substr(1) != "00:00:00")
            iso += " " + std::string(time.substr(1));
        return true;
    }
    return false;
}

// Accepts an optional sign, digits with at most one '.', at least one digit, then an optional
// exponent with at least one digit. E.g. ".5" and "1.5e3" pass, while ".", "1e" and "1,5" stay
// text.
bool numberOf(std::string_view s)
{
    if (s.empty() || s.size() > 64)
        return false;
    size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    bool seen = false, point = false;
    for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || (s[i] == '.' && !point)); ++i) {
        point = point || s[i] == '.';
        seen = seen || s[i] != '.';
    }
    if (seen && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            ++i;
        if (!digits(s, i, 1))
            return false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
    }
    return seen && i == s.size();
}

bool equalsNoCase(std::string_view a, const char *b)
{
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

Cell typed(std::string_view raw)
{
    // Spaces and tabs around a field are ignored for typing, but a text cell keeps the raw,
    // untrimmed field, and a field of only blanks is an empty cell. A yyyy-MM-dd field never
    // passes the number test, because of the '-' after its first digits.
    std::string_view s = raw;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (s.empty())
        return {};
    std::string iso;
    if (numberOf(s))
        return {Kind::Number, numberText(std::strtod(std::string(s).c_str(), nullptr))};
    if (dateOf(s, iso))
        return {Kind::Date, iso};
    if (equalsNoCase(s, "TRUE") || equalsNoCase(s, "FALSE"))
        return {Kind::Bool, equalsNoCase(s, "TRUE") ? "1" : "0"};
    return {Kind::Text, std::string(raw)};
}

class Handler
{
public:
    explicit Handler(Book &book) : m_book(book) {}
    void begin_parse() {}
    void end_parse() {}
    void begin_row() { m_column = 0; }
    void end_row() { ++m_row; }
    // An empty cell is not stored but still advances the column, so "a,,b" puts b in column 2.
    void cell(const char *p, size_t n, bool)
    {
        Cell value = typed(std::string_view(p ? p : "", p ? n : 0));
        if (value.kind != Kind::Empty)
            m_book.set(m_row, m_column, std::move(value));
        ++m_column;
    }

private:
    Book &m_book;
    long m_row = 0;
    long m_column = 0;
};

} // namespace

void readCsv(std::string_view bytes, std::string_view sheetName, Book &book)
{
    if (!validUtf8(bytes))
        throw Failure("not UTF-8 text", Reason::NotUtf8);
    // The parser ends a line at '\n' only.
    std::string text;
    text.reserve(bytes.size());
    // Only a '\r' directly before '\n' is dropped; a lone '\r' stays in the text.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != '\r' || i + 1 >= bytes.size() || bytes[i + 1] != '\n')
            text += bytes[i];
    book.addSheet(sheetName);
    book.startStreaming();
    orcus::csv::parser_config config;
    config.delimiters = separatorOf(text);
    config.text_qualifier = '"';
    // typed does its own trimming and needs the raw field for text cells.
    config.trim_cell_value = false;
    Handler handler(book);
    orcus::csv_parser<Handler> parser(text.data(), text.size(), handler, config);
    parser.parse();
}

} // namespace sheetreader
