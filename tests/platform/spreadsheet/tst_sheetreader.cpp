/*
 * Tests SheetReader, which turns .xls, .xlsx, .ods and .csv files into rows of QVariant cells. The
 * inputs are fixed fixtures, packages rewritten by a Python script, files made during the test,
 * and shell scripts run in place of the separate reader program. Every failure must come out of
 * the SheetReader constructor as a pq::Error with code CannotRead and a text built from Message,
 * the path and a reason. failureOf turns that error into one string, so each data row compares a
 * single expected text. FakeReader replaces the program through an environment variable for its
 * lifetime, which lets readerFaults and the cancellation test check how exits, signals and answer
 * bytes become reasons.
 */
#include "SheetFixtures.h"

#include "platform/core/Error.h"
#include "platform/spreadsheet/SheetReader.h"
#include "platform/spreadsheet/SpreadsheetError.h"
#include "platform/spreadsheet/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace pq::spreadsheet;

// fixtures/payments.* hold one table saved by LibreOffice 7.4 in each format, and
// fixtures/formula.* a row whose amount is the formula =100*2+0.5 (and a yes/no formula): both
// sources were written by fixtures/make-sources.py (python3-openpyxl), then converted once with
//   soffice --headless --convert-to xls|xlsx|ods SOURCE.xlsx
//   soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' SOURCE.xlsx
// (comma separated, '"' quotes, UTF-8). fixtures/protected.xls and .ods are payments-source.xlsx
// saved with the password "secret" by a LibreOffice Basic macro (storeToURL with the properties
// FilterName "MS Excel 97" or "calc8", and Password). A protected .xlsx is such a compound file
// too, which ".xls named .xlsx" stands for: LibreOffice 7.4 saves .xlsx unprotected that way.

namespace {

// %1 is the file's path and %2 the reason. Damaged is the reason used whenever no more specific
// one applies.
const QString Message = QStringLiteral("The file \"%1\" cannot be read: %2");
const QString Damaged = QStringLiteral("it is damaged or not a spreadsheet.");

QString fixture(const QString &name)
{
    // SHEET_FIXTURES must expand to a string literal, because it is joined to "/" by literal
    // concatenation.
    return QStringLiteral(SHEET_FIXTURES "/") + name;
}

// Row 0 holds the headings. Whole numbers are expected as qlonglong and fractional ones as double.
// The payee names carry a quote, a comma, an ampersand, a semicolon, non-ASCII letters and a line
// break, so every format's quoting is exercised. The dates include 29 February of a leap year.
QList<QVariantList> paymentsTable()
{
    using S = QString;
    return {
        {S("Bank Name"), S("Cheque No"), S("Cheque Date"), S("Payee Name"), S("Amount")},
        {S("Axis Bank"), qlonglong(100001), QDate(2024, 3, 15), S("Ram Kumar"), qlonglong(1500)},
        {S("Axis Bank"), qlonglong(100002), QDate(2024, 2, 29), S("O'Brien, Sons & Co"), 1234.5},
        {S("State Bank"), qlonglong(200010), QDate(2023, 12, 31), S("The \"Best\" Traders; Pune"), 150000.75},
        {S("State Bank"), qlonglong(200011), QDate(2024, 1, 2), S("Müller Café\nsecond line"), 0.05},
    };
}

// The description of the pq::Error that step throws, after checking its code; empty when none.
template <typename Step>
QString failureOf(Step step)
{
    // An error with a code other than CannotRead is returned with the code in front, so the
    // comparison fails and shows the code. A step that throws nothing returns an empty string,
    // which never equals an expected message.
    try {
        step();
    } catch (const pq::Error &e) {
        if (e.code() != CannotRead)
            return QStringLiteral("code %1: %2").arg(e.code()).arg(e.description());
        return e.description();
    }
    return QString();
}

void writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions = {})
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    // An empty permission set leaves the file with its default permissions.
    if (permissions)
        f.setPermissions(permissions);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rewrites a package (.xlsx, .ods): each part through change(name, bytes), then adds extra parts.
const char RewritePackage[] = R"(
import re, struct, sys, zipfile
source, target, kind = sys.argv[1:4]
laughs = '<!DOCTYPE lolz [<!ENTITY lol "lololololololololololol">' + ''.join(
    '<!ENTITY lol%d "%s">' % (i, ('&lol%d;' % (i - 1) if i > 1 else '&lol;') * 10) for i in range(1, 10)) + ']>'
def change(name, data):
    text = data.decode('utf-8', 'replace')
    if kind == 'entity' and name == 'xl/sharedStrings.xml':
        return text.replace('?>', '?>' + laughs, 1).replace('Ram Kumar', '&lol9;').encode()
    if kind == 'nosheet' and name == 'xl/workbook.xml':
        return re.sub(r'<sheets>.*</sheets>', '<sheets/>', text, flags=re.S).encode()
    if kind == 'variants' and name == 'xl/worksheets/sheet1.xml':
        # A1 an inline string; B2 covered by a merge of A2:B2 though it holds a value; E2 an error.
        text = re.sub(r'<c r="A1"[^>]*>.*?</c>', '<c r="A1" t="inlineStr"><is><t>Inline</t></is></c>', text, flags=re.S)
        text = re.sub(r'<c r="E2"[^>]*>.*?</c>', '<c r="E2" t="e"><v>#DIV/0!</v></c>', text, flags=re.S)
        return text.replace('</sheetData>', '</sheetData><mergeCells count="1"><mergeCell ref="A2:B2"/></mergeCells>').encode()
    if kind == 'variants' and name == 'xl/workbook.xml':
        return re.sub(r'<workbookPr[^>]*/>', '<workbookPr date1904="true"/>', text).encode()
    # E2, the amount 1500, beyond any double; C2, a date cell, past 31 December 9999.
    if kind == 'infinite' and name == 'xl/worksheets/sheet1.xml':
        return re.sub(r'(<c r="E2"[^>]*>)<v>[^<]*</v>', r'\1<v>1e309</v>', text).encode()
    if kind == 'far date' and name == 'xl/worksheets/sheet1.xml':
        return re.sub(r'(<c r="C2"[^>]*>)<v>[^<]*</v>', r'\1<v>2958466</v>', text).encode()
    # C2 a formula with a date result, which the ods filter gives after the cells that follow it.
    if kind == 'date formula' and name == 'content.xml':
        return text.replace('office:value-type="date" office:date-value="2024-03-15"',
                            'table:formula="of:=DATE(2024;3;15)' '" office:value-type="date" '
                            'office:date-value="2024-03-15"', 1).encode()
    # A character reference beyond Unicode: liborcus's XML decoding asserts, and the reader dies.
    if kind == 'char ref' and name in ('xl/sharedStrings.xml', 'content.xml'):
        return text.replace('Ram Kumar', 'Ram&#x110000;Kumar').encode()
    if kind == 'year 0' and name == 'content.xml':
        return text.replace('office:date-value="2024-03-15"', 'office:date-value="0000-03-15"').encode()
    return data
with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        zout.writestr(item, change(item.filename, zin.read(item.filename)))
    if kind == 'bomb':
        zout.writestr('xl/media/filler.bin', b'\0' * (101 * 1024 * 1024))
if kind == 'lying':
    # The sheet's part says, in both its headers, that it unpacks to half its size.
    with zipfile.ZipFile(target) as z:
        info = z.getinfo('xl/worksheets/sheet1.xml')
    data = bytearray(open(target, 'rb').read())
    small = info.file_size // 2
    struct.pack_into('<I', data, info.header_offset + 22, small)
    at = data.find(b'PK\x01\x02')
    while at >= 0:
        length = struct.unpack_from('<H', data, at + 28)[0]
        if bytes(data[at + 46:at + 46 + length]) == info.filename.encode():
            struct.pack_into('<I', data, at + 24, small)
        at = data.find(b'PK\x01\x02', at + 4)
    open(target, 'wb').write(data)
)";

// The source is only read, and the rewritten package is written to target. kind chooses the
// change: for example "variants" edits sheet1.xml and workbook.xml, "bomb" adds a 101 MiB part of
// zeros, and "lying" rewrites the sheet part's uncompressed size to half in both the local and the
// central ZIP header.
void rewritePackage(const QString &source, const QString &target, const QString &kind)
{
    sheets::runPython(RewritePackage, {}, {source, target, kind});
}

// The frames of a one-sheet answer with one text cell, as the reader program writes them.
const QByteArray GoodAnswer = "printf 'V\\1\\0\\0\\0\\62N\\1\\0\\0\\0SC\\1\\0\\0\\0SR\\0\\0\\0\\0t\\2\\0\\0\\0okZ\\0\\0\\0\\0'\n";

} // namespace

class TestSheetReader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Each private slot runs once per row of its _data function, and the QFETCH names must match
    // the added columns.
    void sameTableInEveryFormat_data();
    void sameTableInEveryFormat();
    void formulaValues_data();
    void formulaValues();
    void xlsxVariants();
    void odsCellPassedOver();
    void readsBackWhatTheWriterWrote();
    void sheetByNameElseTheFirst();
    void csvFields_data();
    void csvFields();
    void badFiles_data();
    void badFiles();
    void readerFaults_data();
    void readerFaults();
    void aReadingIsStoppedOnlyWhenAsked();
};

void TestSheetReader::sameTableInEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    // One LibreOffice save of the same table in each format, so every format must read back
    // identical rows.
    for (const char *name : {"payments.xls", "payments.xlsx", "payments.ods", "payments.csv"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestSheetReader::sameTableInEveryFormat()
{
    QFETCH(QString, name);
    QList<QVariantList> table = paymentsTable();
    // A .csv holds texts: which part of "15/03/2024" is the day is for its reader to say.
    if (name.endsWith(QLatin1String(".csv"))) {
        // The loop starts at row 1 so the heading row is left alone. Only column 2, the cheque
        // date, is turned into text.
        for (qsizetype r = 1; r < table.size(); ++r)
            table[r][2] = table[r][2].toDate().toString(QStringLiteral("dd/MM/yyyy"));
    }
    const SheetReader reader(fixture(name));
    // Asking for "Sheet1" and asking for no name must give the same table.
    QCOMPARE(reader.rows(QStringLiteral("Sheet1")), table);
    QCOMPARE(reader.rows(), table);
}

void TestSheetReader::formulaValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<QVariant>("paid");
    QTest::newRow("xlsx") << QStringLiteral("formula.xlsx") << QVariant(200.5) << QVariant(true);
    // The ods filter gives a yes/no result as a number.
    QTest::newRow("ods") << QStringLiteral("formula.ods") << QVariant(200.5) << QVariant(qlonglong(1));
    // FreeXL passes over formula cells: they read as empty.
    QTest::newRow("xls") << QStringLiteral("formula.xls") << QVariant() << QVariant();
}

void TestSheetReader::formulaValues()
{
    QFETCH(QString, name);
    QFETCH(QVariant, amount);
    QFETCH(QVariant, paid);
    const QList<QVariantList> rows = SheetReader(fixture(name)).rows();
    QCOMPARE(rows.size(), 2);
    // Row 1 must still read its plain cells correctly, whatever the reader makes of the formula
    // cells.
    QCOMPARE(rows[1].mid(0, 4), (QVariantList{QStringLiteral("Axis Bank"), qlonglong(7), QDate(2024, 3, 15),
                                              QStringLiteral("Ram")}));
    // QList::value gives a null QVariant beyond the row's end, so an .xls row cut short before its
    // formula cells also matches the empty expectation.
    QCOMPARE(rows[1].value(4), amount);
    QCOMPARE(rows[1].value(5), paid);
}

// Inline strings, merged cells holding values, an error value, the 1904 date system, a formula
// without a value.
void TestSheetReader::xlsxVariants()
{
    const QString path = file(QStringLiteral("variants.xlsx"));
    rewritePackage(fixture(QStringLiteral("payments.xlsx")), path, QStringLiteral("variants"));
    const QList<QVariantList> rows = SheetReader(path).rows();
    // A1 was replaced by an inline string cell, which must read like any other text.
    QCOMPARE(rows[0][0], QVariant(QStringLiteral("Inline")));
    QCOMPARE(rows[1][0], QVariant(QStringLiteral("Axis Bank")));
    // B2 keeps its value in the XML, but the merge of A2:B2 covers it, so it must read as null.
    QVERIFY(rows[1][1].isNull());
    // The same serial day counts from 1 January 1904: four years and a day later.
    QCOMPARE(rows[1][2], QVariant(QDate(2028, 3, 16)));
    // Column index 4 is E2, where an error cell of type "e" becomes a CellError carrying its text.
    QCOMPARE(rows[1][4], QVariant::fromValue(CellError{QStringLiteral("#DIV/0!")}));

    const QString noValue = file(QStringLiteral("novalue.xlsx"));
    // openpyxl saves a formula without a stored result, so the only cell reads as
    // UnreadableFormula and not as empty.
    sheets::runPython("import openpyxl, sys\n"
                      "book = openpyxl.Workbook()\n"
                      "book.active['A1'] = '=1+1'\n"
                      "book.save(sys.argv[1])\n",
                      {}, {noValue});
    QCOMPARE(SheetReader(noValue).rows(), QList<QVariantList>{{QVariant::fromValue(UnreadableFormula{})}});

    // openpyxl's streaming writer: inline strings, and numbers marked t="n".
    const QString streamed = file(QStringLiteral("streamed.xlsx"));
    sheets::runPython("import datetime, openpyxl, sys\n"
                      "book = openpyxl.Workbook(write_only=True)\n"
                      "book.create_sheet('Sheet1').append(['Axis', 7, datetime.date(2024, 3, 15), 12.5])\n"
                      "book.save(sys.argv[1])\n",
                      {}, {streamed});
    QCOMPARE(SheetReader(streamed).rows(),
             (QList<QVariantList>{{QStringLiteral("Axis"), qlonglong(7), QDate(2024, 3, 15), 12.5}}));
}

// The shown text of a formula cell, given late by the ods filter, is no line of the next cell.
void TestSheetReader::odsCellPassedOver()
{
    const QString path = file(QStringLiteral("dateformula.ods"));
    rewritePackage(fixture(QStringLiteral("payments.ods")), path, QStringLiteral("date formula"));
    QList<QVariantList> table = paymentsTable();
    // Only C2 becomes UnreadableFormula. D2 and the rest of row 1 must keep their own values
    // instead of taking the formula's late shown text.
    table[1][2] = QVariant::fromValue(UnreadableFormula{});
    QCOMPARE(SheetReader(path).rows(), table);
}

void TestSheetReader::readsBackWhatTheWriterWrote()
{
    const QString path = file(QStringLiteral("written.xlsx"));
    {
        WorkbookWriter writer(path);
        // Rows and columns are counted from 1 here, so (1, 1) comes back as rows[0][0].
        writer.writeText(1, 1, QStringLiteral("O'Neil & Sons ₹"));
        writer.writeAmount(1, 2, 1234.5);
        writer.writeDate(1, 3, QDate(2024, 3, 15));
        writer.writeBoolean(1, 4, true);
        writer.writeDate(2, 1, QDate(1900, 1, 1)); // before the 1900 system's leap day that never was
        // 1 March 1900 comes after the 29 February 1900 that the 1900 date system counts, so a
        // serial number off by one day would show here.
        writer.writeDate(2, 2, QDate(1900, 3, 1));
        writer.save();
    }
    // Row 2 has two cells, but it comes back padded to the width of the widest row, which is four.
    QCOMPARE(SheetReader(path).rows(), (QList<QVariantList>{
                                           {QStringLiteral("O'Neil & Sons ₹"), 1234.5, QDate(2024, 3, 15), true},
                                           {QDate(1900, 1, 1), QDate(1900, 3, 1), QVariant(), QVariant()},
                                       }));
}

void TestSheetReader::sheetByNameElseTheFirst()
{
    const QString path = file(QStringLiteral("typed.xls"));
    // The second sheet is named "SHEET1", so matching by name must ignore case.
    sheets::writeXls(path, {{QStringLiteral("Other"), {{QStringLiteral("not this one")}}},
                            {QStringLiteral("SHEET1"),
                             {{QStringLiteral("Heading"), QVariant(), QStringLiteral("last")},
                              {QStringLiteral("Ram Kumar"), 123, 12.5, QDate(2024, 3, 15),
                               QDateTime(QDate(2024, 3, 16), QTime(10, 30))}}}});
    const SheetReader reader(path);
    QCOMPARE(reader.sheetNames(), (QStringList{QStringLiteral("Other"), QStringLiteral("SHEET1")}));
    // With no name given, the sheet matching "Sheet1" is chosen over the first one.
    QCOMPARE(reader.sheetName(), QStringLiteral("SHEET1"));
    const QList<QVariantList> rows = reader.rows(QStringLiteral("Sheet1"));
    // The heading row is padded with nulls to five cells. The QDateTime cell keeps its time, while
    // the QDate cell stays a plain date.
    QCOMPARE(rows, (QList<QVariantList>{
                       {QStringLiteral("Heading"), QVariant(), QStringLiteral("last"), QVariant(), QVariant()},
                       {QStringLiteral("Ram Kumar"), qlonglong(123), 12.5, QDate(2024, 3, 15),
                        QDateTime(QDate(2024, 3, 16), QTime(10, 30))},
                   }));
    QCOMPARE(reader.rows(QStringLiteral("other")), QList<QVariantList>{{QStringLiteral("not this one")}});
    // No sheet of that name: the first.
    QCOMPARE(reader.rows(QStringLiteral("Sheet2")), QList<QVariantList>{{QStringLiteral("not this one")}});

    const QString noSheet1 = file(QStringLiteral("payments.xls"));
    sheets::writeXls(noSheet1, {{QStringLiteral("Payments"), {{QStringLiteral("first")}}},
                                {QStringLiteral("Other"), {{QStringLiteral("second")}}}});
    const SheetReader first(noSheet1);
    QCOMPARE(first.sheetName(), QStringLiteral("Payments"));
    // With no sheet matching "Sheet1", both sheetName() and rows("Sheet1") fall back to the first
    // sheet.
    QCOMPARE(first.rows(QStringLiteral("Sheet1")), QList<QVariantList>{{QStringLiteral("first")}});
}

void TestSheetReader::csvFields_data()
{
    using S = QString;
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<QVariantList>>("rows");
    // The separator must be detected as the semicolon. "1234,50" stays text, because a decimal
    // comma is not read as a number, while "-12.5" becomes a double. The byte-order mark must not
    // reach the first heading.
    QTest::newRow("semicolons, byte-order mark, CRLF")
        << QByteArray("\xEF\xBB\xBF"
                      "Bank;Amount\r\nAxis;1234,50\r\nState;-12.5\r\n")
        << QList<QVariantList>{{S("Bank"), S("Amount")}, {S("Axis"), S("1234,50")}, {S("State"), -12.5}};
    QTest::newRow("quoted separators, quotes, line breaks")
        << QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"x;y\"\n")
        << QList<QVariantList>{{S("a,b"), S("say \"hi\""), S("two\nlines"), S("x;y")}};
    // Only an ISO date is a date: "03/05/2027" is 3 May or 5 March by its writer's locale.
    QTest::newRow("dates") << QByteArray("15/03/2024,2024-03-15,03/05/2027,2024-03-15 10:30:00,2024-02-30\n")
                           << QList<QVariantList>{{S("15/03/2024"), QDate(2024, 3, 15), S("03/05/2027"),
                                                   QDateTime(QDate(2024, 3, 15), QTime(10, 30)), S("2024-02-30")}};
    // "007" and "1e3" become whole qlonglong numbers, TRUE and false in any case become booleans,
    // " 5 " is trimmed to 5, and "12a" stays text. The empty line becomes a row of nulls, and
    // every row is padded to the seven columns of the first.
    QTest::newRow("numbers, marks, empty fields")
        << QByteArray("007,1e3,TRUE,false,,12a, 5 \n\n3\n")
        << QList<QVariantList>{{qlonglong(7), qlonglong(1000), true, false, QVariant(), S("12a"), qlonglong(5)},
                               {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                               {qlonglong(3), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}};
}

void TestSheetReader::csvFields()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<QVariantList>, rows);
    const QString path = file(QStringLiteral("fields.csv"));
    writeFile(path, content);
    QCOMPARE(SheetReader(path).rows(), rows);
}

void TestSheetReader::badFiles_data()
{
    QTest::addColumn<QString>("name");
    // An empty from means no file is made at all, which is the "missing" row.
    QTest::addColumn<QString>("from"); // a fixture, or how the file is made
    QTest::addColumn<QString>("why");
    const QString password = QStringLiteral("it is protected by a password. Save a copy without the password and "
                                            "import that.");
    const QString notUtf8 = QStringLiteral("it is not UTF-8 text. Save it again as a .csv with the character set "
                                           "\"Unicode (UTF-8)\".");
    // A missing file gets the same reason as a damaged one.
    QTest::newRow("missing") << QStringLiteral("missing.xlsx") << QString() << Damaged;
    QTest::newRow("empty") << QStringLiteral("empty.xlsx") << QStringLiteral("empty") << Damaged;
    QTest::newRow("password .xls") << QStringLiteral("protected.xls") << QStringLiteral("protected.xls") << password;
    QTest::newRow("password .ods") << QStringLiteral("protected.ods") << QStringLiteral("protected.ods") << password;
    QTest::newRow("truncated .xls") << QStringLiteral("cut.xls") << QStringLiteral("half payments.xls") << Damaged;
    QTest::newRow("truncated .xlsx") << QStringLiteral("cut.xlsx") << QStringLiteral("half payments.xlsx") << Damaged;
    QTest::newRow("truncated .ods") << QStringLiteral("cut.ods") << QStringLiteral("half payments.ods") << Damaged;
    QTest::newRow(".xlsx named .xls") << QStringLiteral("named.xls") << QStringLiteral("payments.xlsx") << Damaged;
    // Only an .xls package under a .xlsx name gets its own advice. The other wrong names are
    // reported as damaged.
    QTest::newRow(".xls named .xlsx") << QStringLiteral("named.xlsx") << QStringLiteral("payments.xls")
                                      << QStringLiteral("it is an .xls workbook under another name. Rename it to "
                                                        "end in .xls.");
    QTest::newRow(".ods named .xlsx") << QStringLiteral("named2.xlsx") << QStringLiteral("payments.ods") << Damaged;
    QTest::newRow(".xlsx named .csv") << QStringLiteral("named.csv") << QStringLiteral("payments.xlsx") << Damaged;
    QTest::newRow("text named .xls") << QStringLiteral("notes.xls") << QStringLiteral("payments.csv") << Damaged;
    QTest::newRow("no sheet") << QStringLiteral("nosheet.xlsx") << QStringLiteral("package nosheet")
                              << QStringLiteral("it holds no sheet.");
    QTest::newRow("zip bomb") << QStringLiteral("bomb.xlsx") << QStringLiteral("package bomb")
                              << QStringLiteral("it unpacks to more than 100 MB.");
    QTest::newRow("lying zip bomb") << QStringLiteral("lying.xlsx") << QStringLiteral("package lying")
                                    << QStringLiteral("a part of it unpacks larger than the file says: it is "
                                                      "damaged, or made to do harm.");
    // This package declares nested entities in sharedStrings.xml and uses the deepest one in place
    // of a name. Reading it must end as Damaged rather than expanding them.
    QTest::newRow("entity expansion") << QStringLiteral("entity.xlsx") << QStringLiteral("package entity") << Damaged;
    // Files that made the reader program crash (the program only sees it end).
    QTest::newRow("crash: .xlsx character beyond Unicode") << QStringLiteral("charref.xlsx")
                                                           << QStringLiteral("package char ref") << Damaged;
    QTest::newRow("crash: .ods character beyond Unicode") << QStringLiteral("charref.ods")
                                                          << QStringLiteral("ods char ref") << Damaged;
    QTest::newRow("Latin-1 .csv") << QStringLiteral("latin1.csv") << QStringLiteral("bytes Axis,M\xFCller\r\n")
                                  << notUtf8;
    QTest::newRow("UTF-16 .csv") << QStringLiteral("utf16.csv")
                                 << QStringLiteral("bytes \xFF\xFE" "A\0x\0,\0" "1\0\r\0\n\0") << notUtf8;
    // The size and shape limits are checked before or while reading: 100 MB of file, 16,384
    // columns and 1,048,576 rows.
    QTest::newRow("over 100 MB") << QStringLiteral("large.csv") << QStringLiteral("sparse")
                                 << QStringLiteral("it is larger than 100 MB.");
    QTest::newRow("past the last column") << QStringLiteral("wide.csv") << QStringLiteral("wide")
                                          << QStringLiteral("a row runs past the last column a sheet has (16,384).");
    QTest::newRow("past the last row") << QStringLiteral("long.csv") << QStringLiteral("long")
                                       << QStringLiteral("the sheet is larger than 1,048,576 rows.");
    QTest::newRow("number beyond a double") << QStringLiteral("infinite.xlsx") << QStringLiteral("package infinite")
                                            << QStringLiteral("it holds a number larger than a spreadsheet can hold.");
    QTest::newRow("date past 9999") << QStringLiteral("far.xlsx") << QStringLiteral("package far date")
                                    << QStringLiteral("it holds a date outside the years 1 to 9999.");
    QTest::newRow("date in the year 0") << QStringLiteral("year0.ods") << QStringLiteral("ods year 0")
                                        << QStringLiteral("it holds a date outside the years 1 to 9999.");
}

void TestSheetReader::badFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, from);
    QFETCH(QString, why);
    const QString path = file(name);
    if (from == QStringLiteral("empty")) {
        writeFile(path, {});
    } else if (from.startsWith(QStringLiteral("bytes "))) {
        // toLatin1 turns each character of the rest of the string into one byte, so the exact
        // bytes, NULs included, reach the file.
        writeFile(path, from.mid(6).toLatin1());
    } else if (from == QStringLiteral("sparse")) {
        writeFile(path, "Bank,Amount\n");
        // resize extends the file to 101 MiB, past the 100 MB limit, without writing the data
        // itself.
        QVERIFY(QFile(path).resize(101ll * 1024 * 1024));
    } else if (from == QStringLiteral("wide")) {
        // "1," repeated 16385 times makes 16386 fields counting the empty last one, two past the
        // 16,384-column limit.
        writeFile(path, QByteArray("1,").repeated(16385) + "\n");
    } else if (from == QStringLiteral("long")) {
        // 1048577 lines is one row more than the limit.
        writeFile(path, QByteArray("1\n").repeated(1048577));
    } else if (from.startsWith(QStringLiteral("half "))) {
        // chopped removes the second half, so only the first half of the fixture is kept.
        writeFile(path, readFile(fixture(from.mid(5))).chopped(readFile(fixture(from.mid(5))).size() / 2));
    } else if (from.startsWith(QStringLiteral("package "))) {
        rewritePackage(fixture(QStringLiteral("payments.xlsx")), path, from.mid(8));
    } else if (from.startsWith(QStringLiteral("ods "))) {
        rewritePackage(fixture(QStringLiteral("payments.ods")), path, from.mid(4));
    } else if (!from.isEmpty()) {
        writeFile(path, readFile(fixture(from)));
    }
    // Constructing the reader alone must throw. The reason depends on the file, never on reading
    // rows.
    QCOMPARE(failureOf([&] { SheetReader reader(path); }), Message.arg(path, why));
}

void TestSheetReader::readerFaults_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("why");
    // An empty why marks the one script whose answer must be read successfully.
    QTest::newRow("answers") << GoodAnswer << QString();
    QTest::newRow("crashes") << QByteArray("kill -SEGV $$\n") << Damaged;
    // The answer is cut just before its first "Z", the printf quote is closed and the script exits
    // 0. A clean exit with an incomplete answer still counts as damage.
    QTest::newRow("aborts midway") << GoodAnswer.left(GoodAnswer.indexOf("Z")) + "'\nexit 0\n" << Damaged;
    QTest::newRow("garbage") << QByteArray("head -c 4096 /dev/urandom\n") << Damaged;
    QTest::newRow("fails") << QByteArray("exit 2\n") << Damaged;
    // A reason this program does not know is no reason.
    QTest::newRow("unknown reason") << QByteArray("printf 'V\\1\\0\\0\\0\\62E\\3\\0\\0\\0odd'; exit 2\n") << Damaged;
    // Above the memory limit; without it the allocation succeeds and the answer follows.
    QTest::newRow("out of memory") << QByteArray("/usr/bin/python3 -c 'bytearray(1 << 30)' || exit 1\n") + GoodAnswer
                                   << Damaged;
    QTest::newRow("out of memory, said") << QByteArray("printf 'V\\1\\0\\0\\0\\62E\\6\\0\\0\\0memory'; exit 2\n")
                                         << QStringLiteral("reading the sheet needs more than 512 MB of memory.");
    // SIGXCPU is the signal sent when a process exceeds its processor-time limit, so ending by it
    // is reported as the 60-second limit.
    QTest::newRow("out of processor time") << QByteArray("kill -XCPU $$\n")
                                           << QStringLiteral("reading the sheet takes more than 60 seconds of "
                                                             "processor time.");
}

void TestSheetReader::readerFaults()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, why);
    // The fake program stays in place only while reader lives, so it must outlive every
    // SheetReader made below.
    const sheets::FakeReader reader(script);
    const QString path = fixture(QStringLiteral("payments.csv"));
    if (why.isEmpty()) {
        // The fixture's own contents play no part here: whatever the fake program answers is what
        // rows() returns.
        QCOMPARE(SheetReader(path).rows(), QList<QVariantList>{{QStringLiteral("ok")}});
        return;
    }
    QCOMPARE(failureOf([&] { SheetReader sheet(path); }), Message.arg(path, why));
}

// A reader that never ends is stopped by the one who waits for it, and by nothing else: a slow
// reading on a busy machine is no fault.
void TestSheetReader::aReadingIsStoppedOnlyWhenAsked()
{
    // exec makes the sleep the process itself, so stopping it does not leave a shell child behind.
    const sheets::FakeReader reader("exec sleep 600\n");
    const QString path = fixture(QStringLiteral("payments.csv"));
    std::atomic_bool stop = false;
    // After 300 ms the stopper sets the flag that SheetReader was given.
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    // This must return only because stop was set, and well before the 600-second sleep ends.
    const QString failure = failureOf([&] { SheetReader sheet(path, &stop); });
    stopper.join();
    // Cancellation uses its own code, ReadCancelled, and its own text, so failureOf puts the code
    // in front and the expected string does the same.
    QCOMPARE(failure, QStringLiteral("code %1: The reading of \"%2\" was stopped.").arg(ReadCancelled).arg(path));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
