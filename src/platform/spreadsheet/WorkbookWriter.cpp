#include "platform/spreadsheet/WorkbookWriter.h"

#include "platform/core/Error.h"
#include "platform/spreadsheet/SpreadsheetError.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace pq::spreadsheet {

struct WorkbookWriter::Data
{
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *amount = nullptr;
    lxw_format *date = nullptr;
    // The longest content of each column so far, in characters.
    std::vector<qsizetype> widths;
    std::string utf8; // reused for every text cell
};

namespace {

// Excel's built-in short date: shown in the reader's own date order.
constexpr uint8_t ShortDateFormat = 14;
constexpr double MaxColumnWidth = 255;

// Days since the spreadsheet's epoch; 0 for dates it cannot hold (before 1900).
double dateSerial(const QDate &date)
{
    // The spreadsheet counts 29 February 1900, which never was, so later dates are one day on.
    static const QDate leapDay(1900, 3, 1);
    if (date >= leapDay)
        return double(QDate(1899, 12, 30).daysTo(date));
    if (date.year() == 1900)
        return double(QDate(1899, 12, 31).daysTo(date));
    return 0;
}

// The characters of a number as shown; without allocating, as every number cell asks.
qsizetype shownLength(double value, std::chars_format format, int precision)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    return result.ec == std::errc() ? result.ptr - text : 0;
}

// text in UTF-8 into out, whose room is kept from cell to cell.
void toUtf8(QStringView text, std::string &out)
{
    out.resize(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            out = text.toUtf8().toStdString();
            return;
        }
        out[size_t(i)] = char(c);
    }
}

QString describe(const QString &path, const QString &reason)
{
    return QStringLiteral("The workbook \"%1\" could not be written: %2.").arg(path, reason);
}

} // namespace

WorkbookWriter::WorkbookWriter(const QString &path) : m_path(path), d(std::make_unique<Data>())
{
    // Claiming the name first is what keeps an existing file safe: the library would overwrite it.
    QFile claim(path);
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(describe(path, claim.exists() ? QStringLiteral("a file of that name exists already")
                                                  : claim.errorString()),
                    CannotWrite);
    claim.close();

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    d->workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (d->workbook)
        d->sheet = workbook_add_worksheet(d->workbook, nullptr);
    if (!d->sheet) {
        if (d->workbook)
            lxw_workbook_free(d->workbook);
        d->workbook = nullptr;
        QFile::remove(path);
        throw Error(describe(path, QStringLiteral("the workbook could not be started")), CannotWrite);
    }
    d->amount = workbook_add_format(d->workbook);
    format_set_num_format(d->amount, "0.00");
    d->date = workbook_add_format(d->workbook);
    format_set_num_format_index(d->date, ShortDateFormat);
}

WorkbookWriter::~WorkbookWriter()
{
    if (!d->workbook)
        return;
    lxw_workbook_free(d->workbook);
    QFile::remove(m_path);
}

void WorkbookWriter::check(int error, int row, int column)
{
    if (error == LXW_NO_ERROR)
        return;
    const QString reason = QString::fromUtf8(lxw_strerror(lxw_error(error)));
    throw Error(describe(m_path, QStringLiteral("cell at row %1, column %2: %3").arg(row).arg(column).arg(reason)),
                error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE ? OutOfOrder : CannotWrite);
}

void WorkbookWriter::widen(int column, qsizetype characters)
{
    if (size_t(column) > d->widths.size())
        d->widths.resize(size_t(column), 0);
    qsizetype &width = d->widths[size_t(column - 1)];
    width = std::max(width, characters);
}

void WorkbookWriter::writeText(int row, int column, QStringView text)
{
    toUtf8(text, d->utf8);
    check(worksheet_write_string(d->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), d->utf8.c_str(), nullptr),
          row, column);
    widen(column, text.size());
}

void WorkbookWriter::writeNumber(int row, int column, double value)
{
    check(worksheet_write_number(d->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, nullptr), row, column);
    widen(column, shownLength(value, std::chars_format::general, 11));
}

void WorkbookWriter::writeAmount(int row, int column, double value)
{
    check(worksheet_write_number(d->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, d->amount), row,
          column);
    widen(column, shownLength(value, std::chars_format::fixed, 2));
}

void WorkbookWriter::writeDate(int row, int column, const QDate &date)
{
    const double serial = date.isValid() ? dateSerial(date) : 0;
    if (serial <= 0) {
        if (date.isValid())
            writeText(row, column, date.toString(Qt::ISODate));
        return;
    }
    check(worksheet_write_number(d->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), serial, d->date), row, column);
    widen(column, 10);
}

void WorkbookWriter::writeBoolean(int row, int column, bool value)
{
    check(worksheet_write_boolean(d->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, nullptr), row,
          column);
    widen(column, 5);
}

void WorkbookWriter::save()
{
    if (!d->workbook)
        throw Error(describe(m_path, QStringLiteral("it was saved already")), CannotWrite);
    // The library has no fitting of its own: a column is as wide as its longest content, with a
    // little room either side, and never narrower than the default.
    for (size_t i = 0; i < d->widths.size(); ++i) {
        const double width = std::clamp(double(d->widths[i]) * 1.1 + 2, LXW_DEF_COL_WIDTH, MaxColumnWidth);
        worksheet_set_column(d->sheet, lxw_col_t(i), lxw_col_t(i), width, nullptr);
    }
    worksheet_set_selection(d->sheet, 0, 0, 0, 0);
    const lxw_error error = workbook_close(d->workbook);
    d->workbook = nullptr;
    if (error != LXW_NO_ERROR) {
        QFile::remove(m_path);
        throw Error(describe(m_path, QString::fromUtf8(lxw_strerror(error))), CannotWrite);
    }
}

} // namespace pq::spreadsheet
