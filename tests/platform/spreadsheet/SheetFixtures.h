#pragma once

// For tests: spreadsheet files made and read by independent libraries, through Debian's Python
// (python3-xlwt writes .xls fixtures, python3-openpyxl reads .xlsx workbooks back).

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QVariant>
#include <QtTest>

namespace sheets {

// Runs script with input on its standard input; returns what it printed, or fails the test.
inline QByteArray runPython(const char *script, const QByteArray &input, const QStringList &args = {})
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    if (!python.waitForStarted()) {
        QTest::qFail("/usr/bin/python3 does not start", __FILE__, __LINE__);
        return {};
    }
    python.write(input);
    python.closeWriteChannel();
    python.waitForFinished(60000);
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        QTest::qFail(python.readAllStandardError().constData(), __FILE__, __LINE__);
        return {};
    }
    return python.readAllStandardOutput();
}

// One sheet of an .xls fixture: rows of cells from A1. A QString is a text cell, an int or a
// double a number cell, a QDate a date cell, a QDateTime a date cell with a time, a null QVariant
// an empty cell.
struct Sheet
{
    QString name;
    QList<QVariantList> rows;
};

inline void writeXls(const QString &path, const QList<Sheet> &book)
{
    static const char script[] = R"(
import datetime, json, sys, xlwt
book = xlwt.Workbook()
date = xlwt.easyxf(num_format_str='DD/MM/YYYY')
stamp = xlwt.easyxf(num_format_str='DD/MM/YYYY HH:MM')
for name, rows in json.load(sys.stdin):
    sheet = book.add_sheet(name)
    for r, row in enumerate(rows):
        for c, cell in enumerate(row):
            if cell is None:
                continue
            kind, value = next(iter(cell.items()))
            if kind == 'd':
                sheet.write(r, c, datetime.date.fromisoformat(value), date)
            elif kind == 'dt':
                sheet.write(r, c, datetime.datetime.fromisoformat(value), stamp)
            else:
                sheet.write(r, c, value)
book.save(sys.argv[1])
)";
    QJsonArray sheets;
    for (const Sheet &sheet : book) {
        QJsonArray rows;
        for (const QVariantList &row : sheet.rows) {
            QJsonArray cells;
            for (const QVariant &v : row) {
                switch (v.typeId()) {
                case QMetaType::UnknownType: cells.append(QJsonValue::Null); break;
                case QMetaType::QString: cells.append(QJsonObject{{"s", v.toString()}}); break;
                case QMetaType::QDate: cells.append(QJsonObject{{"d", v.toDate().toString(Qt::ISODate)}}); break;
                case QMetaType::QDateTime:
                    cells.append(QJsonObject{{"dt", v.toDateTime().toString(Qt::ISODate)}});
                    break;
                default: cells.append(QJsonObject{{"n", v.toDouble()}}); break;
                }
            }
            rows.append(cells);
        }
        sheets.append(QJsonArray{sheet.name, rows});
    }
    runPython(script, QJsonDocument(sheets).toJson(), {path});
}

// An .xlsx workbook as openpyxl reads it.
struct Cell
{
    QString kind; // "text", "number", "date", "bool"; empty for an empty cell
    QVariant value;
    QString format;
};

struct Workbook
{
    QStringList sheets;
    QString activeCell;
    QList<QList<Cell>> rows;          // the first sheet, from row 1, column A
    QHash<QString, double> widths;    // by column letter, where set
};

inline Workbook readXlsx(const QString &path)
{
    static const char script[] = R"(
import datetime, json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
def cell(c):
    v = c.value
    if v is None:
        return None
    if isinstance(v, bool):
        return ['bool', v, c.number_format]
    if isinstance(v, (datetime.date, datetime.datetime)):
        return ['date', v.date().isoformat() if isinstance(v, datetime.datetime) else v.isoformat(), c.number_format]
    if isinstance(v, (int, float)):
        return ['number', v, c.number_format]
    return ['text', v, c.number_format]
print(json.dumps({
    'sheets': book.sheetnames,
    'active': sheet.sheet_view.selection[0].activeCell,
    'rows': [[cell(c) for c in row] for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row)],
    'widths': {k: d.width for k, d in sheet.column_dimensions.items() if d.width},
}))
)";
    const QJsonObject json = QJsonDocument::fromJson(runPython(script, {}, {path})).object();
    Workbook book;
    for (const QJsonValue &name : json[u"sheets"].toArray())
        book.sheets << name.toString();
    book.activeCell = json[u"active"].toString();
    for (const QJsonValue &row : json[u"rows"].toArray()) {
        QList<Cell> cells;
        for (const QJsonValue &c : row.toArray()) {
            const QJsonArray a = c.toArray();
            cells.append(c.isNull() ? Cell{} : Cell{a[0].toString(), a[1].toVariant(), a[2].toString()});
        }
        book.rows << cells;
    }
    const QJsonObject widths = json[u"widths"].toObject();
    for (auto it = widths.begin(); it != widths.end(); ++it)
        book.widths.insert(it.key(), it.value().toDouble());
    return book;
}

// The values of a row read back, empty cells as null (for comparing whole rows at once).
inline QVariantList values(const QList<Cell> &row)
{
    QVariantList out;
    for (const Cell &c : row)
        out << c.value;
    return out;
}

} // namespace sheets
