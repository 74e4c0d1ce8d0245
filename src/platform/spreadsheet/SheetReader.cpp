#include "platform/spreadsheet/SheetReader.h"

#include "platform/core/Error.h"
#include "platform/spreadsheet/SpreadsheetError.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>
#include <freexl.h>

namespace pq::spreadsheet {
namespace {

QString reasonOf(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("the file does not exist or cannot be read");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("there is not enough memory");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("its text is in a character set that cannot be read");
    default: return QStringLiteral("it is not an .xls workbook, or it is damaged (code %1)").arg(code);
    }
}

[[noreturn]] void cannotRead(const QString &path, const QString &reason, int code = CannotRead)
{
    throw Error(QStringLiteral("The workbook \"%1\" cannot be read: %2.").arg(path, reason), code);
}

QVariant cellValue(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT: return qlonglong(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE: return QDate::fromString(QLatin1String(cell.value.text_value), Qt::ISODate);
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QLatin1String(cell.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME: return QTime::fromString(QLatin1String(cell.value.text_value), Qt::ISODate);
    default: return {};
    }
}

} // namespace

SheetReader::SheetReader(const QString &path) : m_path(path)
{
    const int opened = freexl_open(QFile::encodeName(path).constData(), &m_handle);
    if (opened != FREEXL_OK) {
        freexl_close(m_handle);
        m_handle = nullptr;
        cannotRead(path, reasonOf(opened));
    }
    unsigned int protection = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
        && protection == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(m_handle);
        m_handle = nullptr;
        cannotRead(path, QStringLiteral("it is protected by a password"));
    }
}

SheetReader::~SheetReader()
{
    if (m_handle)
        freexl_close(m_handle);
}

QStringList SheetReader::sheetNames() const
{
    unsigned int count = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        cannotRead(m_path, QStringLiteral("its list of sheets is damaged"));
    QStringList names;
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(m_handle, (unsigned short)i, &name) != FREEXL_OK || !name)
            cannotRead(m_path, QStringLiteral("its list of sheets is damaged"));
        names << QString::fromUtf8(name);
    }
    return names;
}

QList<QVariantList> SheetReader::rows(const QString &name) const
{
    const QStringList names = sheetNames();
    qsizetype index = 0;
    while (index < names.size() && names[index].compare(name, Qt::CaseInsensitive) != 0)
        ++index;
    if (index == names.size())
        throw Error(QStringLiteral("The workbook \"%1\" has no sheet named \"%2\".").arg(m_path, name), NoSuchSheet);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(m_handle, (unsigned short)index) != FREEXL_OK
        || freexl_worksheet_dimensions(m_handle, &rowCount, &columnCount) != FREEXL_OK)
        cannotRead(m_path, QStringLiteral("the sheet \"%1\" is damaged").arg(name));

    QList<QVariantList> rows;
    rows.reserve(rowCount);
    for (unsigned int r = 0; r < rowCount; ++r) {
        QVariantList row;
        row.reserve(columnCount);
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            const int read = freexl_get_cell_value(m_handle, r, c, &cell);
            if (read != FREEXL_OK)
                cannotRead(m_path, QStringLiteral("the cell at row %1, column %2 of \"%3\" is damaged (code %4)")
                                       .arg(r + 1)
                                       .arg(c + 1)
                                       .arg(name)
                                       .arg(read));
            row << cellValue(cell);
        }
        rows << row;
    }
    return rows;
}

} // namespace pq::spreadsheet
