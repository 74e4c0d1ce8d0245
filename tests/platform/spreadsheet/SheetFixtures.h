#pragma once

// For tests: spreadsheet files made and read by independent libraries, through Debian's Python
// (python3-xlwt writes .xls fixtures, python3-openpyxl reads .xlsx workbooks back).

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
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

// One sheet of a workbook fixture: rows of cells from A1. A QString is a text cell, an int or a
// double a number cell, a QDate a date cell, a QDateTime a date cell with a time, a null QVariant
// an empty cell.
struct Sheet
{
    QString name;
    QList<QVariantList> rows;
};

// Writes book as the path's extension says: .xls by python3-xlwt, .xlsx by python3-openpyxl, .ods
// as a package holding the content part and nothing more (as a hand-made sheet may).
inline void writeBook(const QString &path, const QList<Sheet> &book)
{
    static const char script[] = R"(
import datetime, json, sys, zipfile
from xml.sax.saxutils import escape, quoteattr
path = sys.argv[1]
book = json.load(sys.stdin)
def value(kind, v):
    if kind == 'd':
        return datetime.date.fromisoformat(v)
    if kind == 'dt':
        return datetime.datetime.fromisoformat(v)
    return v
if path.endswith('.xls'):
    import xlwt
    out = xlwt.Workbook()
    styles = {'d': xlwt.easyxf(num_format_str='DD/MM/YYYY'), 'dt': xlwt.easyxf(num_format_str='DD/MM/YYYY HH:MM')}
    for name, rows in book:
        sheet = out.add_sheet(name)
        for r, row in enumerate(rows):
            for c, cell in enumerate(row):
                if cell is not None:
                    kind, v = next(iter(cell.items()))
                    if kind in styles:
                        sheet.write(r, c, value(kind, v), styles[kind])
                    else:
                        sheet.write(r, c, v)
    out.save(path)
elif path.endswith('.xlsx'):
    import openpyxl
    out = openpyxl.Workbook()
    out.remove(out.active)
    for name, rows in book:
        sheet = out.create_sheet(name)
        for r, row in enumerate(rows):
            for c, cell in enumerate(row):
                if cell is not None:
                    kind, v = next(iter(cell.items()))
                    target = sheet.cell(row=r + 1, column=c + 1)
                    target.value = value(kind, v)
                    if kind == 's':
                        target.data_type = 's'  # a text that looks like a formula stays text
                    elif kind == 'd':
                        target.number_format = 'DD/MM/YYYY'
                    elif kind == 'dt':
                        target.number_format = 'DD/MM/YYYY HH:MM'
    out.save(path)
else:
    def cell(c):
        if c is None:
            return '<table:table-cell/>'
        kind, v = next(iter(c.items()))
        if kind == 's':
            return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(v)
        if kind in ('d', 'dt'):
            return '<table:table-cell office:value-type="date" office:date-value=%s/>' % quoteattr(v)
        return '<table:table-cell office:value-type="float" office:value="%r"/>' % v
    tables = ''.join('<table:table table:name=%s>%s</table:table>' % (quoteattr(name), ''.join(
        '<table:table-row>%s</table:table-row>' % ''.join(cell(c) for c in row) for row in rows))
        for name, rows in book)
    content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content '
               'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
               'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
               'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
               '<office:body><office:spreadsheet>%s</office:spreadsheet></office:body></office:document-content>' % tables)
    manifest = ('<?xml version="1.0" encoding="UTF-8"?><manifest:manifest '
                'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">'
                '<manifest:file-entry manifest:full-path="/" '
                'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
                '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                '</manifest:manifest>')
    with zipfile.ZipFile(path, 'w') as out:
        out.writestr('mimetype', 'application/vnd.oasis.opendocument.spreadsheet', zipfile.ZIP_STORED)
        out.writestr('content.xml', content, zipfile.ZIP_DEFLATED)
        out.writestr('META-INF/manifest.xml', manifest, zipfile.ZIP_DEFLATED)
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

inline void writeXls(const QString &path, const QList<Sheet> &book)
{
    writeBook(path, book);
}

// A .csv of rows as a spreadsheet program saves it: each field quoted when it must be, fields
// joined by separator, lines ended by CRLF, in UTF-8.
inline QByteArray csvOf(const QList<QStringList> &rows, QChar separator = u',')
{
    QByteArray out;
    for (const QStringList &row : rows) {
        QStringList fields;
        for (QString field : row) {
            if (field.contains(separator) || field.contains(u'"') || field.contains(u'\n'))
                field = u'"' + field.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
            fields << field;
        }
        out += fields.join(separator).toUtf8() + "\r\n";
    }
    return out;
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

// A stand-in for the reader program while it lives: a shell script run in its place.
class FakeReader
{
public:
    explicit FakeReader(const QByteArray &script) : m_saved(qgetenv("PAYQUILL_BIN_DIR"))
    {
        QFile program(m_dir.filePath(QStringLiteral("payquill-sheetreader")));
        if (!program.open(QIODevice::WriteOnly))
            QTest::qFail("the stand-in reader cannot be written", __FILE__, __LINE__);
        program.write("#!/bin/sh\n" + script);
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PAYQUILL_BIN_DIR", QFile::encodeName(m_dir.path()));
    }
    ~FakeReader() { qputenv("PAYQUILL_BIN_DIR", m_saved); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

} // namespace sheets
