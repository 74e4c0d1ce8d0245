/*
 * Tests the payment-list export: exportPaymentList writes a workbook of the payment query,
 * optionally narrowed by a list filter, into the user's documents folder and hands it to the
 * desktop shell. Each case starts with three payments at two banks from init, a RecordingShell
 * that records what it is handed, and scripted dialogs. exportWith runs the export and reads back
 * the handed-over workbook with sheets::readXlsx. HOME points into a temporary folder for the
 * whole run, so documents() is where workbooks land, and cleanup deletes that folder so every case
 * starts with no earlier workbook. Cases cover layout, filtering and order, naming, failures,
 * cancelling and a failing opener.
 */
#include "FormTest.h"
#include "SheetFixtures.h"

#include "app/MDIForm1.h"
#include "data/Statements.h"
#include "exchange/ExportRecordsetToExcel.h"
#include "payments/frmPayment.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/RecordingShell.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

using pq::app::MDIForm1;
using pq::db::Connection;
using pq::payments::frmPayment;
using pq::exchange::exportPaymentList;
using namespace pq::ui;

namespace {

// The desktop's opener, xdg-open, as a script of the test's own first on the path: it notes the
// file it was given beside itself and exits with exitCode (3: no application for the file's type).
class FakeOpener
{
public:
    // The old PATH is kept to restore in the destructor. If the script cannot be created, PATH is
    // left as it was and the system's own opener would be found.
    explicit FakeOpener(int exitCode) : m_path(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        if (!script.open(QIODevice::WriteOnly))
            return;
        // For exitCode 3 the script ends with "exit 3"; $0 is the script's own path, so its note
        // lands in m_dir as xdg-open.file.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.file\"\nexit %1\n").arg(exitCode).toUtf8());
        // Without the owner execute bit, a lookup on PATH would pass over the script.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        // Putting m_dir first on PATH makes this script found before any xdg-open installed on the
        // machine.
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
    }
    // Restoring PATH here holds even when a case fails part way.
    ~FakeOpener() { qputenv("PATH", m_path); }

    // The file it was asked to open, once it has run.
    QString opened() const
    {
        QFile file(m_dir.filePath(QStringLiteral("xdg-open.file")));
        // Empty when the script never ran or could not write its note.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

// Nothing the desktop's shell started is still running.
bool openersDone()
{
    return qApp->findChildren<QProcess *>().isEmpty();
}

// The column headings as row index 1 of the sheet shows them; row 0 is blank. The cells used below
// are 1 cheque number, 3 amount, 5 payee, 6 bank and 8 the print tick.
const QStringList Headings = {"EntryDate", "ChequeNo",  "ChequeDate",  "Amount",     "Symbol",
                              "PayName",   "BankName", "CancledFlag", "PrintCheque", "Printed"};

// The shell is handed file URLs; the tests read them as local paths.
QString pathOf(const QString &url) { return QUrl(url).toLocalFile(); }

QStringList texts(const QList<sheets::Cell> &row)
{
    QStringList out;
    for (const sheets::Cell &c : row)
        out << c.value.toString();
    return out;
}

// The cheque numbers of the exported rows, top to bottom.
QList<int> chequeNumbers(const sheets::Workbook &book)
{
    QList<int> numbers;
    // Data rows start at index 2, after the blank row and the headings; column 1 holds the cheque
    // number.
    for (qsizetype r = 2; r < book.rows.size(); ++r)
        numbers << book.rows[r][1].value.toInt();
    return numbers;
}

} // namespace

class TestExport : public QObject, private formtest::FormTest
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Remade in each init; resetting it leaves the export to the desktop's own shell.
    std::unique_ptr<RecordingShell> m_shell;

    QString documents() const { return QDir(m_home.path()).filePath(QStringLiteral("Documents")); }
    // Exports as the payment list's button does; the workbook handed to the user.
    sheets::Workbook exportWith(const QString &filter)
    {
        // A pass needs both a true result and exactly one new file handed over. QFAIL returns with
        // no value, which this function cannot do, so the failure is recorded with QTest::qFail
        // and an empty workbook is returned.
        const qsizetype before = m_shell->opened().size();
        if (!exportPaymentList(*m_cn, filter, nullptr) || m_shell->opened().size() != before + 1) {
            QTest::qFail("no workbook was handed over", __FILE__, __LINE__);
            return {};
        }
        return sheets::readXlsx(pathOf(m_shell->opened().last()));
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutOfTheSheet();
    void onlyTheFilteredRowsInQueryOrder_data();
    void onlyTheFilteredRowsInQueryOrder();
    void eachExportIsANewWorkbook();
    void anUnopenedWorkbookIsNamedWithItsFolder_data();
    void anUnopenedWorkbookIsNamedWithItsFolder();
    void aNameTakenByAnythingIsPassedOver();
    void failuresAreReportedNamingTheFile();
    void anUnreadableFilterExportsNothing();
    void theListsButtonExportsWhatItsFilterLeaves();
    void aCancelledExportLeavesNoFile_data();
    void aCancelledExportLeavesNoFile();

private:
    // The payment form from the toolbar; its banks need their layouts to show a cheque.
    frmPayment &openPaymentForm();
};

void TestExport::initTestCase()
{
    // The user's documents folder lies in a home of the test's own.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // Unsetting XDG_CONFIG_HOME stops the documents location from following settings outside the
    // test's home; the compare confirms it is HOME/Documents.
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents());
    formtest::showMainWindow();
}

void TestExport::init()
{
    // The payments are 101 at Axis on 1 March, 102 at Axis on 3 March, and 201 at Baroda on 2
    // March. Because e is reused, 201 keeps 102's undated cheque, amount 0.05 and payee, while
    // only 102 has print set. Newest entry date first, the query gives 102, 201, 101.
    startCase();
    m_shell = std::make_unique<RecordingShell>();
    const int axis = TempDatabase::addBank(*m_cn, QStringLiteral("Axis Bank"));
    const int baroda = TempDatabase::addBank(*m_cn, QStringLiteral("Bank of Baroda"));
    TempDatabase::Entry e;
    e.bankId = axis;
    e.chequeNo = 101;
    e.entryDate = QDate(2024, 3, 1);
    e.chequeDate = QDate(2024, 3, 5);
    e.amount = QStringLiteral("1234.50");
    e.pay1 = QStringLiteral("Ram");
    e.pay2 = QStringLiteral("Kumar");
    TempDatabase::addEntry(*m_cn, e);
    e.chequeNo = 102;
    e.entryDate = QDate(2024, 3, 3);
    e.chequeDate = QVariant(); // an undated cheque
    e.amount = QStringLiteral("0.05");
    e.print = true;
    TempDatabase::addEntry(*m_cn, e);
    e.bankId = baroda;
    e.chequeNo = 201;
    e.entryDate = QDate(2024, 3, 2);
    e.print = false;
    TempDatabase::addEntry(*m_cn, e);
}

void TestExport::cleanup()
{
    // The documents folder is removed last, so every case finds Payments.xlsx free.
    m_shell.reset();
    endCase(frmPayment::instance());
    QDir(documents()).removeRecursively();
}

void TestExport::layoutOfTheSheet()
{
    const sheets::Workbook book = exportWith(QString());
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(QFileInfo(pathOf(m_shell->opened().last())).absolutePath(), documents());
    QCOMPARE(book.activeCell, QStringLiteral("A1"));
    // Five rows: the blank row, the headings and three payments.
    QCOMPARE(book.rows.size(), 5);
    // QVariantList(Headings.size()) is ten null values, so row 0 must be blank in every column.
    QCOMPARE(sheets::values(book.rows[0]), QVariantList(Headings.size()));
    QCOMPARE(texts(book.rows[1]), Headings);

    // Newest entry date first, as the query gives them.
    QCOMPARE(chequeNumbers(book), (QList<int>{102, 201, 101}));
    // Index 4 is cheque 101, the oldest entry date.
    const QList<sheets::Cell> &last = book.rows[4];
    QCOMPARE(last[0].kind, QStringLiteral("date"));
    QCOMPARE(last[0].value.toString(), QStringLiteral("2024-03-01"));
    QCOMPARE(last[1].kind, QStringLiteral("number"));
    QCOMPARE(last[2].value.toString(), QStringLiteral("2024-03-05"));
    QCOMPARE(last[3].kind, QStringLiteral("number"));
    QCOMPARE(last[3].value.toDouble(), 1234.5);
    // "1234.50" is stored as the number 1234.5 and shown with two places through the format
    // "0.00".
    QCOMPARE(last[3].format, QStringLiteral("0.00"));
    QCOMPARE(last[5].value.toString(), QStringLiteral("Ram Kumar"));
    QCOMPARE(last[6].value.toString(), QStringLiteral("Axis Bank"));
    QCOMPARE(last[7].kind, QStringLiteral("number"));
    QCOMPARE(last[8].kind, QStringLiteral("bool"));
    QCOMPARE(last[8].value.toBool(), false);
    const QList<sheets::Cell> &first = book.rows[2];
    QCOMPARE(first[2].kind, QString()); // the undated cheque's date cell stays empty
    QCOMPARE(first[3].value.toDouble(), 0.05);
    QCOMPARE(first[8].value.toBool(), true);
    // The payee column is wide enough for its longest name.
    QVERIFY(book.widths.value(QStringLiteral("G")) >= QStringLiteral("Bank of Baroda").size());
}

void TestExport::onlyTheFilteredRowsInQueryOrder_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("chequeNos");
    // An empty filter keeps all three payments in query order.
    QTest::newRow("none") << QString() << QList<int>{102, 201, 101};
    // 'axis*' still matches "Axis Bank" although the case differs, and * acts as the wildcard, so
    // Baroda's 201 drops out.
    QTest::newRow("bank") << QStringLiteral("BankName LIKE 'axis*'") << QList<int>{102, 101};
    QTest::newRow("two columns") << QStringLiteral("BankName LIKE 'Axis*' AND ChequeNo LIKE '101*'")
                                 << QList<int>{101};
    // Only 102 was saved with print set, so it alone is left.
    QTest::newRow("ticked") << QStringLiteral("PrintCheque=-1") << QList<int>{102};
    // The list filters cheque numbers and dates as the details show them; the export follows it.
    QTest::newRow("cheque number as shown") << QStringLiteral("ChequeNoShown LIKE '00010*'") << QList<int>{102, 101};
    // The list's Printed column can be filtered too; these cheques were never printed.
    QTest::newRow("printed") << QStringLiteral("Printed LIKE '2*'") << QList<int>{};
    // Nothing left: the headings alone.
    QTest::newRow("nothing") << QStringLiteral("PayName LIKE 'Nobody*'") << QList<int>{};
}

void TestExport::onlyTheFilteredRowsInQueryOrder()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, chequeNos);
    const sheets::Workbook book = exportWith(filter);
    // value(1) gives an empty row when the sheet is short, so a missing headings row fails the
    // compare instead of reading past the end.
    QCOMPARE(texts(book.rows.value(1)), Headings);
    QCOMPARE(chequeNumbers(book), chequeNos);
}

void TestExport::eachExportIsANewWorkbook()
{
    exportWith(QString());
    const QString first = pathOf(m_shell->opened().last());
    const QDateTime written = QFileInfo(first).lastModified();
    // The 20 ms pause gives a rewrite of the first file a chance to show as a changed modification
    // time.
    QTest::qWait(20);
    // 'Bank*' matches only "Bank of Baroda", so the second workbook holds 201 alone.
    const sheets::Workbook second = exportWith(QStringLiteral("BankName LIKE 'Bank*'"));
    QCOMPARE(m_shell->opened().size(), 2);
    QVERIFY(pathOf(m_shell->opened().last()) != first);
    QCOMPARE(QFileInfo(first).lastModified(), written);
    QCOMPARE(chequeNumbers(sheets::readXlsx(first)), (QList<int>{102, 201, 101}));
    QCOMPARE(chequeNumbers(second), (QList<int>{201}));
}

void TestExport::anUnopenedWorkbookIsNamedWithItsFolder_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("told");
    // Exit code 0 opens quietly; 3 and 4 must both produce the message.
    QTest::newRow("opened") << 0 << false;
    QTest::newRow("no application") << 3 << true;
    QTest::newRow("opener failed") << 4 << true;
}

void TestExport::anUnopenedWorkbookIsNamedWithItsFolder()
{
    QFETCH(int, exitCode);
    QFETCH(bool, told);
    // The opener is made before the shell is reset, so PATH already leads to the script when the
    // desktop's shell runs xdg-open.
    const FakeOpener opener(exitCode);
    m_shell.reset(); // the desktop's own shell
    if (told)
        m_dialogs->answer(MsgAnswer::Ok);
    QVERIFY(exportPaymentList(*m_cn, QString(), nullptr));
    // The opener runs as a separate process; waiting until none is left means its note is in place
    // before opened() reads it.
    QTRY_VERIFY(openersDone());
    // The case's first export takes the plain name.
    const QString workbook = QDir(documents()).filePath(QStringLiteral("Payments.xlsx"));
    QCOMPARE(opener.opened(), workbook);
    // The workbook stays for the user to open some other way.
    QCOMPARE(chequeNumbers(sheets::readXlsx(workbook)), (QList<int>{102, 201, 101}));
    const QStringList expected(QStringLiteral("The workbook \"Payments.xlsx\" was saved in the folder \"%1\", but no "
                                              "application could open it. Open it from that folder with a "
                                              "spreadsheet program.")
                                   .arg(documents()));
    QCOMPARE(m_dialogs->messageTexts(), told ? expected : QStringList());
}

void TestExport::aNameTakenByAnythingIsPassedOver()
{
    // A link to a workbook that is gone, and a folder with a workbook's name.
    QVERIFY(QDir().mkpath(documents() + QStringLiteral("/Payments (2).xlsx")));
    // Payments.xlsx is left as a link to a file that does not exist and Payments (2).xlsx is a
    // folder, so both names must be passed over. Finding gone still absent at the end shows that
    // nothing was written through the link.
    const QString gone = QDir(m_home.path()).filePath(QStringLiteral("gone.xlsx"));
    QVERIFY(QFile::link(gone, QDir(documents()).filePath(QStringLiteral("Payments.xlsx"))));
    const sheets::Workbook book = exportWith(QString());
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(QFileInfo(pathOf(m_shell->opened().last())).fileName(), QStringLiteral("Payments (3).xlsx"));
    QCOMPARE(chequeNumbers(book), (QList<int>{102, 201, 101}));
    QVERIFY(!QFileInfo::exists(gone));
}

void TestExport::failuresAreReportedNamingTheFile()
{
    // A documents folder that cannot be made: nothing is written and nothing opened.
    QDir(documents()).removeRecursively();
    // An empty file at the Documents path means the folder can never be created there.
    QFile blocker(documents());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_dialogs->answer(MsgAnswer::Ok);
    QVERIFY(!exportPaymentList(*m_cn, QString(), nullptr));
    QCOMPARE(m_shell->opened(), QStringList());
    QCOMPARE(m_dialogs->messageTexts().size(), 1);
    const QString message = m_dialogs->messageTexts()[0];
    QVERIFY2(message.startsWith(QStringLiteral("The workbook \"%1\" could not be written")
                                    .arg(QDir(documents()).filePath(QStringLiteral("Payments.xlsx")))),
             qPrintable(message));
    // The blocking file is removed so that later cases find the path free.
    QFile::remove(documents());
}

void TestExport::anUnreadableFilterExportsNothing()
{
    m_dialogs->answer(MsgAnswer::Ok);
    // A filter naming a column the query lacks must fail before anything is written, with one
    // message showing only OK.
    QVERIFY(!exportPaymentList(*m_cn, QStringLiteral("NoSuchColumn LIKE 'x*'"), nullptr));
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].buttons, MsgButtons::Ok);
    QCOMPARE(m_shell->opened(), QStringList());
    QVERIFY(QDir(documents()).isEmpty());
}

frmPayment &TestExport::openPaymentForm()
{
    // Each bank row is visited, given the default layout and updated in place through the same
    // recordset.
    pq::db::Recordset banks;
    banks.open(*m_cn, pq::data::Statements::bankList());
    for (int row = 0; row < banks.recordCount(); ++row) {
        banks.moveTo(row);
        pq::chequebook::writeLayout(banks, pq::chequebook::ChequeLayout::defaults());
        banks.update();
    }
    frmPayment &form = frmPayment::instance();
    formtest::openFromToolbar(MDIForm1::instance().cmdPayment, form);
    return form;
}

void TestExport::theListsButtonExportsWhatItsFilterLeaves()
{
    frmPayment &form = openPaymentForm();

    // Sorted by cheque number, then narrowed to one bank by typing into its filter cell.
    pq::grid::DataGrid *grid = form.TDBGrid1;
    QHeaderView *header = grid->horizontalHeader();
    // The click lands 10 pixels inside the header of column 2, the cheque number column as shown,
    // which sorts the list by it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 10, 5));
    // Column 7's filter cell narrows by bank; typing "Axis" leaves 101 and 102.
    QTest::mouseClick(grid->filterCell(7), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Axis"));
    QCOMPARE(grid->model()->rowCount(), 2);
    // Sorted ascending, 101 comes first, shown padded with zeros to six digits.
    QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("000101"));

    QTest::mouseClick(form.Command2, Qt::LeftButton);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(m_shell->opened().size(), 1);
    // The filter's rows in the query's order, newest entry date first.
    QCOMPARE(chequeNumbers(sheets::readXlsx(pathOf(m_shell->opened()[0]))), (QList<int>{102, 101}));
}

void TestExport::aCancelledExportLeavesNoFile_data()
{
    QTest::addColumn<int>("cancelAt");
    QTest::newRow("before the first row") << 0;
    QTest::newRow("after two rows") << 2;
}

void TestExport::aCancelledExportLeavesNoFile()
{
    QFETCH(int, cancelAt);
    frmPayment &form = openPaymentForm();
    // The progress dialog cancels when it reaches step cancelAt; with three payments its total is
    // 3.
    m_dialogs->cancelProgressAt(cancelAt);
    m_dialogs->answer(MsgAnswer::Ok);
    QTest::mouseClick(form.Command2, Qt::LeftButton);

    QCOMPARE(m_dialogs->progressRuns().size(), 1);
    const ScriptedDialogs::ProgressRun &run = m_dialogs->progressRuns()[0];
    QCOMPARE(run.total, 3);
    // The last step reported is where the cancel fell: 0 before any row, 2 after two rows.
    QCOMPARE(run.steps.last(), cancelAt);
    QVERIFY(run.cancelled);
    QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("The export was cancelled: no workbook was written.")});
    QCOMPARE(m_shell->opened(), QStringList());
    // Hidden entries are listed too, so no partial or temporary file may remain.
    QCOMPARE(QDir(documents()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // The next export runs to its end under the first free name.
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    // The second run reports steps 0, 1 and 2, one per payment, and, since nothing was kept, it
    // still gets the plain name Payments.xlsx.
    QCOMPARE(m_dialogs->progressRuns()[1].steps, (QList<int>{0, 1, 2}));
    QCOMPARE(QFileInfo(pathOf(m_shell->opened().value(0))).fileName(), QStringLiteral("Payments.xlsx"));
}

// QTEST_MAIN creates a full application, which the cases need for the main window and the payment
// form's widgets.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
