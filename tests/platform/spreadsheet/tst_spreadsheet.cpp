/*
 * Round-trips cells through WorkbookWriter and sheets::readXlsx. Each typed write must come back
 * with its kind, value and number format, and column widths must grow with their content. The
 * writer must also refuse to replace a taken path, leave nothing behind when never saved or when
 * its folder is missing, and refuse a cell for an earlier row once a later row has been written. A
 * taken or unreachable path makes the constructor itself throw, so failureOf wraps construction to
 * read the pq::Error code. Every file lives in one temporary directory shared by all test
 * functions, so each test uses its own file name.
 */
#include "SheetFixtures.h"

#include "platform/core/Error.h"
#include "platform/spreadsheet/SpreadsheetError.h"
#include "platform/spreadsheet/WorkbookWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace pq::spreadsheet;

namespace {

// The code of the pq::Error that step throws; nothing when it throws none.
template <typename Step>
std::optional<int> failureOf(Step step, QString *description = nullptr)
{
    // Only pq::Error is caught; any other exception leaves the test function and fails it. The
    // description is copied only when a pointer is given, so callers that want just the code pass
    // nothing.
    try {
        step();
    } catch (const pq::Error &e) {
        if (description)
            *description = e.description();
        return e.code();
    }
    return std::nullopt;
}

} // namespace

class TestSpreadsheet : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole test object and QTemporaryDir removes it with its contents
    // when the object is destroyed, so files from one test function are still present in the next.
    QTemporaryDir m_dir;
    QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void writtenCellsReadBackTyped();
    void columnsFitTheirLongestContent();
    void neverWritesOverAFile();
    void unsavedOrUnwritableLeavesNoFile();
    void cellsWrittenOutOfOrderAreRefused();
};

void TestSpreadsheet::writtenCellsReadBackTyped()
{
    const QString path = file(QStringLiteral("typed.xlsx"));
    WorkbookWriter writer(path);
    // An apostrophe, an ampersand and a non-ASCII sign, all of which must come back unchanged.
    writer.writeText(2, 1, QStringLiteral("O'Neil & Sons ₹"));
    writer.writeNumber(2, 2, 123);
    writer.writeAmount(2, 3, 1234.5);
    writer.writeDate(2, 4, QDate(2024, 3, 15));
    writer.writeBoolean(2, 5, true);
    writer.writeDate(3, 1, QDate(1900, 1, 1)); // before the spreadsheet's leap day
    writer.writeDate(3, 2, QDate(1800, 1, 1)); // before its first day: kept as text
    writer.save();

    // The writer is still alive here, so save() alone must have finished the file.
    const sheets::Workbook book = sheets::readXlsx(path);
    QCOMPARE(book.sheets.size(), 1);
    QCOMPARE(book.activeCell, QStringLiteral("A1"));
    // Three rows come back though only rows 2 and 3 were written, because the sheet counts from
    // row 1.
    QCOMPARE(book.rows.size(), 3);
    // The unwritten first row reads as five null values, as wide as row 2.
    QCOMPARE(sheets::values(book.rows[0]), QVariantList(5)); // row 1 untouched
    const QList<sheets::Cell> &row = book.rows[1];
    QCOMPARE(row[0].kind, QStringLiteral("text"));
    QCOMPARE(row[0].value.toString(), QStringLiteral("O'Neil & Sons ₹"));
    QCOMPARE(row[1].kind, QStringLiteral("number"));
    QCOMPARE(row[1].value.toDouble(), 123.0);
    QCOMPARE(row[2].kind, QStringLiteral("number"));
    QCOMPARE(row[2].value.toDouble(), 1234.5);
    // An amount stays a plain number and differs from writeNumber only by carrying the two-decimal
    // format.
    QCOMPARE(row[2].format, QStringLiteral("0.00"));
    QCOMPARE(row[3].kind, QStringLiteral("date"));
    QCOMPARE(row[3].value.toString(), QStringLiteral("2024-03-15"));
    QCOMPARE(row[4].kind, QStringLiteral("bool"));
    QCOMPARE(row[4].value.toBool(), true);
    // The date just before the leap day must read back as the same calendar date it was written
    // as.
    QCOMPARE(book.rows[2][0].value.toString(), QStringLiteral("1900-01-01"));
    QCOMPARE(book.rows[2][1].kind, QStringLiteral("text"));
    // Its text is the date in year-month-day form.
    QCOMPARE(book.rows[2][1].value.toString(), QStringLiteral("1800-01-01"));
}

void TestSpreadsheet::columnsFitTheirLongestContent()
{
    const QString path = file(QStringLiteral("widths.xlsx"));
    // Sixty characters, well past the default width, so column B has to grow.
    const QString longText(60, u'W');
    {
        WorkbookWriter writer(path);
        writer.writeText(1, 1, QStringLiteral("A"));
        writer.writeText(1, 2, QStringLiteral("Heading"));
        writer.writeText(2, 2, longText);
        writer.writeAmount(2, 3, 123456789012.25);
        writer.save();
    }
    const sheets::Workbook book = sheets::readXlsx(path);
    // A short column keeps at least the default width; the others grow with their text.
    QVERIFY(book.widths.value(QStringLiteral("A")) >= 8.43);
    QVERIFY2(book.widths.value(QStringLiteral("B")) >= longText.size(),
             qPrintable(QString::number(book.widths.value(QStringLiteral("B")))));
    // The width must cover the amount written out in full, all 15 characters of 123456789012.25.
    QVERIFY(book.widths.value(QStringLiteral("C")) >= QStringLiteral("123456789012.25").size());
    // Even the longest column stays within 255.
    QVERIFY(book.widths.value(QStringLiteral("B")) <= 255);
}

void TestSpreadsheet::neverWritesOverAFile()
{
    const QString path = file(QStringLiteral("taken.xlsx"));
    {
        // Scoped so the QFile closes and its bytes are on disk before the writer looks at the
        // path.
        QFile taken(path);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("the user's own");
    }
    QString description;
    // Constructing the writer is enough to fail: the path is checked before any cell is written,
    // and the message names the path.
    QCOMPARE(failureOf([&] { WorkbookWriter writer(path); }, &description), std::optional<int>(CannotWrite));
    QVERIFY2(description.contains(path), qPrintable(description));
    QFile taken(path);
    QVERIFY(taken.open(QIODevice::ReadOnly));
    // The existing bytes are untouched after the refusal.
    QCOMPARE(taken.readAll(), QByteArray("the user's own"));

    // Nor through a symbolic link that leads nowhere: its name is taken, and its target never made.
    const QString target = file(QStringLiteral("elsewhere.xlsx"));
    const QString link = file(QStringLiteral("link.xlsx"));
    // QFile::link makes a symbolic link to a target that does not exist yet, so the name is taken
    // by a dangling link.
    QVERIFY(QFile::link(target, link));
    QCOMPARE(failureOf([&] { WorkbookWriter writer(link); }, &description), std::optional<int>(CannotWrite));
    QVERIFY2(description.endsWith(QStringLiteral("a file of that name exists already.")), qPrintable(description));
    // Nothing was created through the link, and the link itself is left in place.
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(QFileInfo(link).isSymLink());
}

void TestSpreadsheet::unsavedOrUnwritableLeavesNoFile()
{
    const QString unsaved = file(QStringLiteral("unsaved.xlsx"));
    {
        WorkbookWriter writer(unsaved);
        writer.writeText(1, 1, QStringLiteral("x"));
    }
    // The writer was destroyed without save(), so nothing may exist at the path.
    QVERIFY(!QFile::exists(unsaved));

    // A path whose folder does not exist fails already at construction, with the full path in the
    // message.
    const QString nowhere = file(QStringLiteral("no such folder/book.xlsx"));
    QString description;
    QCOMPARE(failureOf([&] { WorkbookWriter writer(nowhere); }, &description), std::optional<int>(CannotWrite));
    QVERIFY2(description.contains(nowhere), qPrintable(description));
}

void TestSpreadsheet::cellsWrittenOutOfOrderAreRefused()
{
    const QString path = file(QStringLiteral("order.xlsx"));
    WorkbookWriter writer(path);
    writer.writeText(3, 1, QStringLiteral("third row"));
    // Row 2 after row 3 throws OutOfOrder, and the writer stays usable afterwards.
    QCOMPARE(failureOf([&] { writer.writeText(2, 1, QStringLiteral("too late")); }), std::optional<int>(OutOfOrder));
    writer.save();
    // The saved sheet still reaches row 3, the last row written before the refusal.
    QCOMPARE(sheets::readXlsx(path).rows.size(), 3);
}

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
