/*
 * Tests the import form by driving it as a user would and checking the list it shows, the messages
 * it raises and the rows it leaves in Bank_Entry. The helpers in the anonymous namespace read the
 * grid's model, run SQL in a separate sqlcipher shell, and browse the real file dialog. Before
 * each case, init adds two banks with their print layouts. Each case then opens the form from the
 * toolbar and writes a sheet file into m_files. It has the scripted dialogs answer the open-file
 * request, clicks Select File and then Import Records, and compares the results. Any message a
 * click raises needs its answer queued on m_dialogs before that click, because the message boxes
 * appear while the click runs.
 */
#include "FormTest.h"
#include "SheetFixtures.h"

#include "app/MDIForm1.h"
#include "data/ChequeBooks.h"
#include "data/Statements.h"
#include "exchange/frmImport.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "wording/LabelTextMeasurer.h"

#include "platform/db/Transaction.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <limits>

using pq::app::MDIForm1;
using pq::db::Connection;
using pq::db::Money;
using pq::db::Recordset;
using pq::exchange::frmImport;
using namespace pq::ui;
using formtest::click;
using formtest::twipsRect;

namespace {

// Every helper and case reaches the form through instance(), so the rows listed by one click are
// still there for the next click within the same case.
frmImport &form() { return frmImport::instance(); }

// Every sheet file gets this heading as row 1. Its five cells line up with grid columns 0 to 4,
// which is why the expected messages call the first data row "row 2".
const QVariantList Heading = {QStringLiteral("Bank"), QStringLiteral("Cheque"), QStringLiteral("Date"),
                              QStringLiteral("Payee"), QStringLiteral("Amount")};

// The first payee line and the first words line of the banks below, in twips.
constexpr int AxisPayee = 2000;
// These widths equal End minus Start for Axis Bank as init stores them: 1000 to 3000 for the payee
// line and 500 to 3500 for the words line. importedEntriesAreComplete measures Pay1 and Rupees1
// against them.
constexpr int AxisWords = 3000;

// What the message for an empty cell adds: the .xls reader gives a formula's cell as empty.
const QString FormulaHint = QStringLiteral(
    " A formula's value cannot be read from an .xls workbook: if that cell holds a formula, save the sheet as "
    ".xlsx or .ods and import that file.");

// Workbooks written by LibreOffice 7.4 (the .xls reader must meet what a spreadsheet program
// writes, formulas among it): each fixtures/<name>.fods, a flat sheet written by hand, was
// converted once with
//     soffice --headless --convert-to xls <name>.fods
// and both files are kept.
QString fixture(const char *name)
{
    // QFINDTESTDATA looks the relative path up beside the test's source and binary, so
    // fixture("amounts") resolves fixtures/amounts.xls wherever the test runs from.
    return QFINDTESTDATA(QStringLiteral("fixtures/%1.xls").arg(QLatin1String(name)));
}

// The list as the grid shows it, row by row, all seven columns.
QList<QStringList> gridRows()
{
    QList<QStringList> rows;
    // Reading the model rather than the painted cells also counts rows scrolled out of view. An
    // empty error column comes back as "", and an empty list gives no rows.
    const QAbstractItemModel *model = form().TDBGrid1->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data().toString();
        rows << row;
    }
    return rows;
}

QStringList gridColumn(int column)
{
    QStringList texts;
    // This re-reads the whole grid on each call. Column 5 is BankErr and column 6 is ChqNoErr, in
    // the caption order checked by opensFromTheToolbarAsDesigned.
    for (const QStringList &row : gridRows())
        texts << row[column];
    return texts;
}

// Runs statements on the database from another process, as a second desk or a backup would: the
// sqlcipher shell, without waiting for locks. Returns its output, or "failed: " and its errors.
QString otherProcess(const QString &database, const QString &statements)
{
    QProcess shell;
    // With -bail the shell stops at the first failing statement and exits nonzero, so a lock error
    // reaches the "failed: " branch below instead of printing and carrying on.
    shell.start(QStringLiteral("sqlcipher"), {QStringLiteral("-bail"), database});
    if (!shell.waitForStarted())
        return QStringLiteral("failed: the sqlcipher shell does not start");
    shell.write(QStringLiteral("PRAGMA key = '%1';\n%2\n").arg(TempDatabase::Password, statements).toUtf8());
    // Closing standard input ends the shell's script, so it exits after the last statement rather
    // than waiting for more input.
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    // A crash and a nonzero exit both count as failure. The caller can then match the trimmed
    // error text, for example its ending "database is locked".
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(shell.readAllStandardError()).trimmed();
    // The key pragma answers "ok" on newer shells.
    QString out = QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
    // For example, an output of "ok" followed by a line "1" becomes "1" after mid(2) and trimming.
    if (out.startsWith(QLatin1String("ok")))
        out = out.mid(2).trimmed();
    return out;
}

// In the open-file dialog on screen: types folder into its name box and presses Enter, as a user
// goes to a folder, waits until the dialog lists every file there with its type, then cancels.
void lookIntoFolder(const QString &folder)
{
    // The caller's click shows the dialog modally and blocks, so this runs from a zero-delay timer
    // queued before that click. activeModalWidget is the dialog only while it is open.
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    QVERIFY2(dialog, "no file dialog is shown");
    // The guard rejects the dialog on every exit, including an early return from a failed QVERIFY.
    // That lets the caller's blocked click return, so a failure cannot leave the test waiting
    // forever.
    const auto cancel = qScopeGuard([dialog] { dialog->reject(); });
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // Pasted, as a path copied from elsewhere.
    QGuiApplication::clipboard()->setText(folder);
    QTest::mouseClick(name, Qt::LeftButton);
    // Ctrl+V goes to the window handle while the mouse click has put the focus in the name box, so
    // the paste lands there. Return then makes the dialog go to that folder.
    QTest::keyClick(dialog->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    // The dialog offers spreadsheets first; the user turns to "All files" to see every file.
    auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    // One Down key moves the type box from its first entry to the second, which must be "All files
    // (*)". The case therefore depends on the order of the form's file filters.
    QTest::keyClick(types, Qt::Key_Down);
    QCOMPARE(types->currentText(), QStringLiteral("All files (*)"));
    auto *model = dialog->findChild<QFileSystemModel *>();
    QVERIFY(model);
    // The expected listing is read straight from the disk, so it covers every file present at this
    // moment, database files included.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QVERIFY(files.contains(QStringLiteral("mdac.dll")));
    // This is true only once the model lists exactly as many rows as the folder has files and each
    // row has text in column 2, the type column. Until then QTRY_VERIFY asks again.
    const auto listedWithTypes = [&] {
        const QModelIndex root = model->index(folder);
        if (model->rowCount(root) != files.size())
            return false;
        for (int row = 0; row < files.size(); ++row) {
            // The type column fills once the dialog has looked at the file.
            if (model->index(row, 2, root).data().toString().isEmpty())
                return false;
        }
        return true;
    };
    // QTRY_VERIFY runs the event loop while it polls, so the dialog's background listing can go
    // on. It fails after Qt's default five-second timeout.
    QTRY_VERIFY(listedWithTypes());
}

} // namespace

// Qt Test runs each private slot as a case, calling init before it and cleanup after it. FormTest,
// inherited privately, supplies m_cn, m_db, m_dialogs, startCase and endCase as they are used
// here.
class TestImport : public QObject, private formtest::FormTest
{
    Q_OBJECT

private:
    // All cases write their sheet files here for the life of the test object. A later case that
    // writes the same name, such as "good.xls", overwrites the earlier file.
    QTemporaryDir m_files;
    // These hold the bank ids that TempDatabase::addBank returned in init. They are used as BankId
    // in queries and in addEntry.
    int m_axis = 0;
    int m_baroda = 0;

    // Opens the form the way the toolbar does.
    void open() { formtest::openFromToolbar(MDIForm1::instance().Command1, form()); }
    // A file of the heading row and rows in the format its name's extension says; a .csv holds
    // each cell as a spreadsheet program writes it (a date in ISO form).
    QString sheetFile(const QString &name, const QList<QVariantList> &rows,
                      const QString &sheet = QStringLiteral("Sheet1"), QChar separator = u',')
    {
        // Any extension other than .csv goes to sheets::writeBook as a single sheet named sheet,
        // with Heading put in front of the rows.
        const QString path = m_files.filePath(name);
        if (!name.endsWith(QLatin1String(".csv"))) {
            sheets::writeBook(path, {{sheet, QList<QVariantList>{Heading} + rows}});
            return path;
        }
        QList<QStringList> texts;
        // Heading is prepended here as well, so the .csv's first line is the heading and data row
        // i lands on line i + 1, matching the row numbers in the messages.
        for (const QVariantList &row : QList<QVariantList>{Heading} + rows) {
            QStringList fields;
            for (const QVariant &cell : row) {
                // A QDate becomes ISO text such as "2024-03-15". A double prints in its shortest
                // round-trip form, so 1.005 stays "1.005". Integers and strings go through
                // toString.
                if (cell.typeId() == QMetaType::QDate)
                    fields << cell.toDate().toString(Qt::ISODate);
                else if (cell.typeId() == QMetaType::Double)
                    fields << QString::number(cell.toDouble(), 'g', QLocale::FloatingPointShortest);
                else
                    fields << cell.toString();
            }
            texts << fields;
        }
        QFile file(path);
        // Without its input file a case cannot mean anything, so a failed open or write stops the
        // whole test binary with qFatal instead of failing one case.
        if (!file.open(QIODevice::WriteOnly) || file.write(sheets::csvOf(texts, separator)) < 0)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // A workbook whose "Sheet1" holds the heading row and rows; returns its path.
    QString workbook(const QString &name, const QList<QVariantList> &rows) { return sheetFile(name, rows); }
    // The stored entries, one text a row in cheque number order, of the columns given as SQL.
    QStringList stored(const QString &columns)
    {
        // group_concat joins the expression for every row, in the ChequeNo order of the subquery,
        // with "; ". For example "Amount" gives "10100; 10100; 26800".
        const QString all = m_cn->scalar({QStringLiteral("SELECT group_concat(%1, '; ') FROM "
                                                         "(SELECT * FROM Bank_Entry ORDER BY ChequeNo)")
                                              .arg(columns),
                                          {}})
                                .toString();
        // With no rows group_concat yields NULL, which reads as an empty text. That maps to an
        // empty list, not to a list holding one empty string.
        return all.isEmpty() ? QStringList() : all.split(QStringLiteral("; "));
    }
    void selectFile(const QString &path)
    {
        // The scripted dialogs give path to the form's next open-file request.
        // aSecondFileReplacesTheRows passes an empty path to stand for the user cancelling the
        // dialog.
        m_dialogs->answerOpenFile(path);
        // Command1 is the "Select File" button, as opensFromTheToolbarAsDesigned checks.
        click(form().Command1);
    }
    // Command4 is the "Import Records" button. Clicking it runs the whole import before returning.
    void importRecords() { click(form().Command4); }
    // This counts every row in Bank_Entry, including those addEntry wrote before the form opened.
    int entryCount() { return m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry"), {}}).toInt(); }
    // Sets only the bank and cheque number on the entry; every other field keeps what
    // TempDatabase::Entry holds by default. Cases use it to take a cheque number so that the
    // import must mark it.
    void addEntry(int bankId, qint64 chequeNo)
    {
        TempDatabase::Entry e;
        e.bankId = bankId;
        e.chequeNo = chequeNo;
        TempDatabase::addEntry(*m_cn, e);
    }
    // Double-clicks a cell of the list and types over what it holds, as the user puts a value right.
    void typeIntoCell(int row, int column, const QString &typed)
    {
        pq::grid::DataGrid *grid = form().TDBGrid1;
        const QModelIndex index = grid->model()->index(row, column);
        // Scrolling first makes visualRect return a rectangle inside the viewport, even for a row
        // below the visible part.
        grid->scrollTo(index);
        const QPoint cell = grid->visualRect(index).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY2(editor && editor != grid, "the cell opens no editor");
        // Ctrl+A selects the editor's whole text, so the typed value replaces the old one instead
        // of being inserted into it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // Return commits the edit. QTRY waits until the model holds exactly the typed text, which
        // also checks that the column keeps a value such as "16/03/2024" as typed.
        QTRY_COMPARE(index.data().toString(), typed);
    }
    // Imports, and returns the messages that the run showed, each answered OK.
    QStringList importAnswering(int messages)
    {
        // Clearing first makes messageTexts return only this run's messages. One Ok is queued for
        // each expected message, because the boxes appear while the click runs.
        m_dialogs->clearMessages();
        for (int i = 0; i < messages; ++i)
            m_dialogs->answer(MsgAnswer::Ok);
        importRecords();
        return m_dialogs->messageTexts();
    }
    // Double-clicks a bank name in the list and types a name there, as the user puts it right.
    void correctBankName(int row, const QString &typed)
    {
        pq::grid::DataGrid *grid = form().TDBGrid1;
        const QPoint cell = grid->visualRect(grid->model()->index(row, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        // The list or its edit part has the focus.
        QWidget *focused = QApplication::focusWidget();
        // The cell's editor may be a combo box or the line edit inside it, so when the focus is on
        // the edit part, its parent is tried.
        auto *editor = qobject_cast<QComboBox *>(focused);
        if (!editor && focused)
            editor = qobject_cast<QComboBox *>(focused->parentWidget());
        QVERIFY2(editor, "the bank name cell opens no list");
        // init added exactly two banks, so the list offers exactly two names.
        QCOMPARE(editor->count(), 2); // the known banks
        // Each key goes to whichever widget has the focus at that moment, since the focus may sit
        // in the combo box or in its edit part.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        // The QPointer turns null if the editor is deleted once its value is committed, so the
        // wait below ends whether the editor is deleted or only hidden.
        QPointer<QComboBox> open(editor);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The grid takes the value once the event loop runs, as it does after a real key.
        QTRY_VERIFY(!open || !open->isVisible());
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensFromTheToolbarAsDesigned();
    void aValidRowBecomesOneEntry();
    void importedEntriesAreComplete();
    void unknownBankIsMarkedThenImportedWhenPutRight();
    void usedChequeNumbersAreMarked();
    // Each _data slot declares columns and rows. Qt Test runs the slot of the same name once per
    // row, and QFETCH reads that row's values.
    void unreadableRowStopsTheRun_data();
    void unreadableRowStopsTheRun();
    void unreadableFilesAreReported_data();
    void unreadableFilesAreReported();
    void aSecondFileReplacesTheRows();
    void amountsAreRoundedOnceToTheCent();
    void amountsAboveZeroOnlyNamingTheCell();
    void formulaCellsAreNeverImportedEmpty();
    void textDatesAndAHeadingBelowEmptyRows();
    void theFileDialogLeavesTheDatabaseLocksAlone();
    void aCancelledImportCommitsNothing_data();
    void aCancelledImportCommitsNothing();

    void amountsAsTheSheetShowsThem_data();
    void amountsAsTheSheetShowsThem();
    void aCommaThatDoesNotGroupStopsTheRun_data();
    void aCommaThatDoesNotGroupStopsTheRun();
    void chequeNumbersOutsideTheLeavesRange_data();
    void chequeNumbersOutsideTheLeavesRange();
    void datesBeforeMarch1900_data();
    void datesBeforeMarch1900();
    void chequeNumbersTheBooksRefuseAreMarked_data();
    void chequeNumbersTheBooksRefuseAreMarked();
    void textDatesAreReadInTheColumnsOrder_data();
    void textDatesAreReadInTheColumnsOrder();
    void aCellLongerThanTheListKeepsIsRefusedAtOnce();
    void theSheetIsReadInTheBackgroundAndCanBeCancelled();
    void theReadersReasonIsShown();
    void aWorkbookWithoutSheet1SaysWhichSheetWasRead();
};

void TestImport::initTestCase()
{
    // This runs once before all cases. open() goes through the main window's toolbar, so the
    // window must already be shown.
    formtest::showMainWindow();
}

void TestImport::init()
{
    // startCase runs before any query, because the bank rows below are written through m_cn.
    startCase();
    m_axis = TempDatabase::addBank(*m_cn, QStringLiteral("Axis Bank"));
    m_baroda = TempDatabase::addBank(*m_cn, QStringLiteral("Bank of Baroda"));
    // One statement is reused for both banks. Its positional parameters bind in order: payee start
    // and end, words start and end, ForName, Signature, and the BankId of the WHERE clause.
    const QString layout = QStringLiteral(
        "UPDATE Bank_Master SET Pay1StartX = ?, Pay1EndX = ?, Rupees1StartX = ?, Rupees1EndX = ?, "
        "ForName = ?, Signature = ? WHERE BankId = ?");
    m_cn->execute({layout, {1000, 1000 + AxisPayee, 500, 500 + AxisWords, QStringLiteral("For Axis Traders"),
                            QStringLiteral("Partner"), m_axis}});
    m_cn->execute({layout, {1000, 9000, 500, 9500, QStringLiteral("For Baroda"), QString(), m_baroda}});
}

void TestImport::cleanup()
{
    // The form is handed to endCase, so each case ends through FormTest whatever state the form
    // was left in.
    endCase(form());
}

void TestImport::opensFromTheToolbarAsDesigned()
{
    open();
    QCOMPARE(form().form()->windowTitle(), QStringLiteral("Import from  Excel"));
    QCOMPARE(form().Command1->text(), QStringLiteral("Select File"));
    QCOMPARE(form().Command1->geometry(), twipsRect(3300, 180, 915, 315));
    QCOMPARE(form().TDBGrid1->geometry(), twipsRect(60, 720, 9375, 3615));
    QCOMPARE(form().Command4->text(), QStringLiteral("Import Records"));
    QCOMPARE(form().Command4->geometry(), twipsRect(7500, 4440, 1635, 375));
    // The labels are compared by position only. The zero width and height serve just to build the
    // corner point.
    QCOMPARE(form().Label1->pos(), twipsRect(120, 4440, 0, 0).topLeft());
    QCOMPARE(form().Label4->pos(), twipsRect(120, 4680, 0, 0).topLeft());
    // Both labels stay hidden until an import marks a row. Later cases show that Label1 comes with
    // an unknown bank and Label4 with a used cheque number.
    QVERIFY(!form().Label1->isVisible());
    QVERIFY(!form().Label4->isVisible());
    QStringList captions;
    for (int c = 0; c < form().TDBGrid1->columnCount(); ++c)
        captions << form().TDBGrid1->caption(c);
    QCOMPARE(captions, (QStringList{"Bank Name", "Cheque No", "Cheque Date", "Payee Name", "Amount", "BankErr",
                                    "ChqNoErr"}));
    // filterCell(0) may return null. Either no filter cell or one hidden within the form passes.
    QLineEdit *filter = form().TDBGrid1->filterCell(0);
    QVERIFY(!filter || !filter->isVisibleTo(form().form()));
    // Importing before a file was chosen does nothing.
    importRecords();
    QCOMPARE(entryCount(), 0);
}

void TestImport::aValidRowBecomesOneEntry()
{
    open();
    // The single data row lands on sheet row 2, below the heading.
    selectFile(workbook(QStringLiteral("one.xls"),
                        {{QStringLiteral("Axis Bank"), 123, QDate(2024, 3, 15), QStringLiteral("Ram"), 500}}));
    // A whole number shows as it was typed, the date as every date box shows one, the amount as it
    // will be stored.
    QCOMPARE(gridRows(), (QList<QStringList>{{"Axis Bank", "123", "15/03/2024", "Ram", "500.00", "", ""}}));
    // The row is valid, so it is stored and leaves the list. A fully imported sheet therefore
    // leaves an empty list and both error labels hidden.
    importRecords();
    QCOMPARE(entryCount(), 1);
    QCOMPARE(gridRows(), QList<QStringList>());
    QVERIFY(!form().Label1->isVisible());
    QVERIFY(!form().Label4->isVisible());
}

void TestImport::importedEntriesAreComplete()
{
    // This payee is too long for Axis Bank's 2000-twip first payee line, so the split between Pay1
    // and Pay2 gets tested.
    const QString longPayee = QStringLiteral("Ramakrishnan Venkataraman Subramaniam Iyer");
    open();
    // The text "000123" reads as cheque 123, and 1234.556 rounds to 1234.56. The lower-case "bank
    // of baroda" still maps to Baroda's id, as entry 1 below checks.
    selectFile(workbook(
        QStringLiteral("complete.xls"),
        {{QStringLiteral("Axis Bank"), QStringLiteral("000123"), QDate(2024, 3, 15), longPayee, 1234.556},
         // A date cell left in the General format reads as its day count; a time is dropped.
         {QStringLiteral("bank of baroda"), 7, 45366, QStringLiteral("Sita"), 0.1 + 0.2},
         {QStringLiteral("Bank of Baroda"), 8, QDateTime(QDate(2024, 3, 16), QTime(10, 30)), QStringLiteral("Gita"),
          100000}}));
    // No answer is queued, so the run must show no message at all.
    importRecords();
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(gridRows(), QList<QStringList>());

    Recordset entries;
    // The checks below expect EntryId order to follow the sheet's row order: Axis first, then the
    // two Baroda rows.
    entries.open(*m_cn, {QStringLiteral("SELECT * FROM Bank_Entry ORDER BY EntryId"), {}});
    QCOMPARE(entries.recordCount(), 3);
    const auto value = [&](const char *column) { return entries.value(QLatin1String(column)); };
    // Whatever the sheet holds, every imported entry gets these values: the home currency, PayesAC
    // 1, an entry date equal to the cheque date, the three flags at 0 and PrintCheque false.
    for (int row = 0; row < 3; ++row) {
        entries.moveTo(row);
        QCOMPARE(value("CurrencyId").toInt(), pq::data::HomeCurrencyId);
        QCOMPARE(value("PayesAC").toInt(), 1);
        QCOMPARE(value("EntryDate"), value("ChequeDate"));
        for (const char *flag : {"ChkAmount", "ChkNonNegotiable", "CancledFlag"})
            QCOMPARE(value(flag), QVariant(0));
        QCOMPARE(value("PrintCheque"), QVariant(false));
    }

    entries.moveTo(0);
    QCOMPARE(value("BankId").toInt(), m_axis);
    QCOMPARE(value("ChequeNo").toInt(), 123);
    QCOMPARE(value("ChequeDate").toDate(), QDate(2024, 3, 15));
    // Money counts ten-thousandths of a unit. 1234.556 rounds to 1234.56, and 1234.56 × 10000
    // gives 12345600.
    QCOMPARE(value("Amount").value<Money>(), Money::fromRaw(12345600)); // to the cent
    QCOMPARE(value("AccountNo").toString(), QStringLiteral("AC-Axis Bank"));
    // For and Signature carry what init stored for Axis Bank.
    QCOMPARE(value("For").toString(), QStringLiteral("For Axis Traders"));
    QCOMPARE(value("Signature").toString(), QStringLiteral("Partner"));
    // The payee split after a word so that line 1 fits the bank's first payee line.
    const pq::wording::LabelTextMeasurer measurer;
    const QString pay1 = value("Pay1").toString();
    const QString pay2 = value("Pay2").toString();
    QVERIFY2(pay1.endsWith(u' ') && measurer.widthTwips(pay1) <= AxisPayee, qPrintable(pay1));
    // Joining the two parts gives back the payee with only two trailing spaces added, so no
    // character is lost at the split. The Baroda row shows the same pattern as "Sita " and " ".
    QCOMPARE(pay1 + pay2, longPayee + QStringLiteral("  "));
    const QString nextWord = pay2.section(u' ', 0, 0);
    QVERIFY(measurer.widthTwips(pay1 + nextWord + u' ') > AxisPayee);
    // Indian words keep "Paise"; line 1 fits the first words line.
    const QString rupees1 = value("Rupees1").toString();
    QVERIFY2(measurer.widthTwips(rupees1) <= AxisWords, qPrintable(rupees1));
    // simplified collapses runs of spaces, so this check ignores where the words broke between
    // Rupees1 and Rupees2.
    QCOMPARE((rupees1 + value("Rupees2").toString()).simplified(),
             QStringLiteral("One Thousand Two Hundred Thirty Four and Paise Fifty Six Only"));

    entries.moveTo(1);
    QCOMPARE(value("BankId").toInt(), m_baroda);
    QCOMPARE(value("ChequeDate").toDate(), QDate(2024, 3, 15));
    // As a double, 0.1 + 0.2 is 0.30000000000000004. Rounded to the cent it is 0.30, stored as
    // 0.30 × 10000 = 3000.
    QCOMPARE(value("Amount").value<Money>(), Money::fromRaw(3000));
    QCOMPARE(value("Pay1").toString(), QStringLiteral("Sita "));
    QCOMPARE(value("Pay2").toString(), QStringLiteral(" "));
    QCOMPARE(value("Rupees1").toString(), QStringLiteral(" Paise Thirty Only "));
    QCOMPARE(value("Signature").toString(), QString());

    entries.moveTo(2);
    QCOMPARE(value("ChequeDate").toDate(), QDate(2024, 3, 16));
    // The time 10:30 of the date-time cell is dropped, leaving 16 March. 100000 is worded in
    // lakhs.
    QCOMPARE(value("Rupees1").toString(), QStringLiteral(" One Lakh Only "));
}

void TestImport::unknownBankIsMarkedThenImportedWhenPutRight()
{
    open();
    // "Axis" matches no bank name, so the run marks the row in BankErr, shows Label1 and stores
    // nothing.
    selectFile(workbook(QStringLiteral("unknown.xls"),
                        {{QStringLiteral("Axis"), 5, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}}));
    importRecords();
    QCOMPARE(entryCount(), 0);
    QCOMPARE(gridRows(), (QList<QStringList>{{"Axis", "5", "15/03/2024", "Ram", "100.00", "Error", ""}}));
    QVERIFY(form().Label1->isVisible());
    QVERIFY(!form().Label4->isVisible());

    // The list offers the known names: typing the start of one completes it.
    correctBankName(0, QStringLiteral("Axis B"));
    QCOMPARE(gridColumn(0), QStringList(QStringLiteral("Axis Bank")));
    importRecords();
    // The second run imports the corrected row without any message.
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(entryCount(), 1);
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT BankId FROM Bank_Entry"), {}}).toInt(), m_axis);
    QCOMPARE(gridRows(), QList<QStringList>());
    // The label stays until the form is closed.
    QVERIFY(form().Label1->isVisible());
}

void TestImport::usedChequeNumbersAreMarked()
{
    // Axis cheque 7 and Baroda cheque 9 are stored beforehand, so the sheet's Axis 7 is taken
    // while its Baroda 7 is free.
    addEntry(m_axis, 7);
    addEntry(m_baroda, 9);
    open();
    selectFile(workbook(QStringLiteral("used.xls"),
                        {{QStringLiteral("Axis Bank"), 7, QDate(2024, 3, 15), QStringLiteral("Ram"), 100},
                         // Another bank's cheque 7 is a different cheque.
                         {QStringLiteral("Bank of Baroda"), 7, QDate(2024, 3, 15), QStringLiteral("Ram"), 100},
                         // The second of two rows with one bank and number.
                         {QStringLiteral("Axis Bank"), 8, QDate(2024, 3, 15), QStringLiteral("Ram"), 100},
                         {QStringLiteral("Axis Bank"), 8, QDate(2024, 3, 16), QStringLiteral("Sita"), 200}}));
    // No message is expected. A used number is marked in the list; it does not stop the run.
    importRecords();
    // Four entries: the two stored beforehand, Baroda 7 and the first Axis 8. A number repeated
    // within the same sheet conflicts like one already stored.
    QCOMPARE(entryCount(), 4);
    QCOMPARE(gridRows(), (QList<QStringList>{{"Axis Bank", "7", "15/03/2024", "Ram", "100.00", "", "Error"},
                                             {"Axis Bank", "8", "16/03/2024", "Sita", "200.00", "", "Error"}}));
    QVERIFY(!form().Label1->isVisible());
    QVERIFY(form().Label4->isVisible());
    // The stored Axis 8 carries Ram, the earlier of the two rows, so the first row of a duplicate
    // pair wins and the later one is marked.
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT Pay1 FROM Bank_Entry WHERE BankId = ? AND ChequeNo = 8"),
                           {m_axis}}),
             QVariant(QStringLiteral("Ram ")));
}

void TestImport::unreadableRowStopsTheRun_data()
{
    QTest::addColumn<QVariantList>("bad");
    QTest::addColumn<QString>("message");
    const QString bank = QStringLiteral("Axis Bank");
    const QDate date(2024, 3, 15);
    const QString ram = QStringLiteral("Ram");
    // The bad row is the sheet's row 3, below the heading and one good row.
    QTest::newRow("date text") << QVariantList{bank, 2, QStringLiteral("31/02/2024"), ram, 100}
                               << "The cheque date \"31/02/2024\" in row 3, column C of the sheet is not a date.";
    QTest::newRow("no date") << QVariantList{bank, 2, QVariant(), ram, 100}
                             << "Row 3 of the sheet has no cheque date in column C." + FormulaHint;
    QTest::newRow("amount text") << QVariantList{bank, 2, date, ram, QStringLiteral("Rs. 100")}
                                 << "The amount \"Rs. 100\" in row 3, column E of the sheet is not an amount.";
    QTest::newRow("no amount") << QVariantList{bank, 2, date, ram, QVariant()}
                               << "Row 3 of the sheet has no amount in column E." + FormulaHint;
    QTest::newRow("cheque 12A") << QVariantList{bank, QStringLiteral("12A"), date, ram, 100}
                                << "The cheque number \"12A\" in row 3, column B of the sheet is not a whole number.";
    // 12.5 is a number, but one with a fraction, so it is refused like text.
    QTest::newRow("cheque 12.5") << QVariantList{bank, 12.5, date, ram, 100}
                                 << "The cheque number \"12.5\" in row 3, column B of the sheet is not a whole number.";
    QTest::newRow("no cheque") << QVariantList{bank, QVariant(), date, ram, 100}
                               << "Row 3 of the sheet has no cheque number in column B." + FormulaHint;
    // A payee of spaces only counts as no payee.
    QTest::newRow("no payee") << QVariantList{bank, 2, date, QStringLiteral("  "), 100}
                              << "Row 3 of the sheet has no payee in column D." + FormulaHint;
    // A single word wider than Axis Bank's 2000-twip payee line cannot be split at a space, so the
    // row is refused.
    QTest::newRow("payee word too wide")
        << QVariantList{bank, 2, date, QStringLiteral("Venkataramanasubramaniamswamy & Co"), 100}
        << "Row 3, column D of the sheet: \"Venkataramanasubramaniamswamy & Co\" cannot be split to fit the first "
           "line: its first word is wider than the line.";
}

void TestImport::unreadableRowStopsTheRun()
{
    QFETCH(QVariantList, bad);
    QFETCH(QString, message);
    open();
    // The sheet's rows 2, 3 and 4 hold cheque 1, the bad row and cheque 3.
    selectFile(workbook(QStringLiteral("bad.xls"),
                        {{QStringLiteral("Axis Bank"), 1, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}, bad,
                         {QStringLiteral("Axis Bank"), 3, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}}));
    // One Ok is queued for the single message the bad row raises.
    m_dialogs->answer(MsgAnswer::Ok);
    importRecords();
    QCOMPARE(m_dialogs->messageTexts(), QStringList(message));
    // The row before is kept; the bad row and the rest wait in the list, unmarked.
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT group_concat(ChequeNo) FROM Bank_Entry"), {}}),
             QVariant(QStringLiteral("1")));
    // The run stops at the bad row. Cheque 1 is stored, and the bad row and cheque 3 remain with
    // empty BankErr cells; QStringList(2) is two empty strings.
    QCOMPARE(gridColumn(1).size(), 2);
    QCOMPARE(gridColumn(1).last(), QStringLiteral("3"));
    QCOMPARE(gridColumn(5), QStringList(2));
}

void TestImport::unreadableFilesAreReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // A tab-separated text file with an .xls name, which must be refused as not a spreadsheet.
    QTest::newRow("not a workbook") << QStringLiteral("notes.xls")
                                    << QStringLiteral("The file \"%1\" cannot be read: it is damaged or not a spreadsheet.");
    QTest::newRow("cut short") << QStringLiteral("cut.xls")
                               << QStringLiteral("The file \"%1\" cannot be read: it is damaged or not a spreadsheet.");
}

void TestImport::unreadableFilesAreReported()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString path = m_files.filePath(name);
    // notes.xls gets plain text, while cut.xls starts as a real .xls workbook.
    if (name == QStringLiteral("notes.xls")) {
        QFile notes(path);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("Bank\tCheque\nAxis Bank\t1\n");
    } else {
        sheets::writeXls(path, {{QStringLiteral("Sheet1"), {Heading}}});
        QFile cut(path);
        // Cutting the file to half its size leaves the workbook's structure incomplete.
        QVERIFY(cut.resize(cut.size() / 2));
    }
    open();
    // A good file is listed first, so the case can check that it survives the failed read.
    selectFile(workbook(QStringLiteral("good.xls"),
                        {{QStringLiteral("Axis Bank"), 1, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}}));
    m_dialogs->answer(MsgAnswer::Ok);
    selectFile(path);
    // Exactly one message with an Ok button only. startsWith leaves room for further text after
    // the path, such as the reader's own reason.
    QCOMPARE(m_dialogs->messages().size(), 1);
    QVERIFY2(m_dialogs->messageTexts()[0].startsWith(message.arg(path)), qPrintable(m_dialogs->messageTexts()[0]));
    QCOMPARE(m_dialogs->messages()[0].buttons, MsgButtons::Ok);
    // The rows read before stay, and can still be imported.
    QCOMPARE(gridColumn(0), QStringList(QStringLiteral("Axis Bank")));
    importRecords();
    QCOMPARE(entryCount(), 1);
}

void TestImport::aSecondFileReplacesTheRows()
{
    open();
    // "Axis" is unknown and will be marked. The all-empty QVariantList(5) row is skipped, so the
    // list shows cheques 1 and 2.
    selectFile(workbook(QStringLiteral("first.xls"),
                        {{QStringLiteral("Axis"), 1, QDate(2024, 3, 15), QStringLiteral("Ram"), 100},
                         QVariantList(5), // a blank line is no payment
                         {QStringLiteral("Axis Bank"), 2, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}}));
    QCOMPARE(gridColumn(1), (QStringList{"1", "2"}));
    importRecords();
    // Cheque 2 is stored; cheque 1 stays in the list, marked for its unknown bank.
    QCOMPARE(gridColumn(1), QStringList(QStringLiteral("1")));
    // Cancelling the file dialog keeps the list.
    selectFile(QString());
    QCOMPARE(gridColumn(1), QStringList(QStringLiteral("1")));
    // A newly chosen file replaces every listed row, including the marked cheque 1.
    selectFile(workbook(QStringLiteral("second.xls"),
                        {{QStringLiteral("Bank of Baroda"), 7, QDate(2024, 4, 1), QStringLiteral("Sita"), 250.75}}));
    QCOMPARE(gridRows(), (QList<QStringList>{{"Bank of Baroda", "7", "01/04/2024", "Sita", "250.75", "", ""}}));
    importRecords();
    // Two entries: cheque 2 from the first file and cheque 7 from the second.
    QCOMPARE(entryCount(), 2);
    QCOMPARE(gridRows(), QList<QStringList>());
}

void TestImport::amountsAreRoundedOnceToTheCent()
{
    open();
    selectFile(fixture("amounts"));
    // The sheet holds 10.00495 as 10.0049499999..., 0.30000000000000004 as it is typed, 0.125
    // exactly and 2.675 as 2.67499999...; the sixth is the text "10.00495". Each is taken as the
    // spreadsheet shows it (2.675), and the list shows it as it will be stored.
    QCOMPARE(gridColumn(4), (QStringList{"10.00", "1234.56", "0.30", "0.13", "2.68", "10.00"}));
    // No message is due: all six amounts are above zero and within range.
    QCOMPARE(importAnswering(0), QStringList());
    QCOMPARE(gridRows(), QList<QStringList>());
    QStringList stored;
    Recordset entries;
    entries.open(*m_cn, {QStringLiteral("SELECT Amount, Rupees1, Rupees2 FROM Bank_Entry ORDER BY ChequeNo"), {}});
    for (int row = 0; row < entries.recordCount(); ++row) {
        entries.moveTo(row);
        stored << entries.value(0).value<Money>().toString();
    }
    QCOMPARE(stored, (QStringList{"10.00", "1234.56", "0.30", "0.13", "2.68", "10.00"}));
    // The words say the stored amount.
    entries.moveTo(1);
    QCOMPARE((entries.value(1).toString() + entries.value(2).toString()).simplified(),
             QStringLiteral("One Thousand Two Hundred Thirty Four and Paise Fifty Six Only"));
}

void TestImport::amountsAboveZeroOnlyNamingTheCell()
{
    open();
    selectFile(fixture("refused"));
    // The list shows even the amounts it will refuse. The check comes at import, one row at a
    // time.
    QCOMPARE(gridColumn(4), (QStringList{"-500.00", "0.00", "922337203685477.58"}));
    QCOMPARE(importAnswering(1), QStringList("The amount \"-500.00\" in row 2, column E of the sheet is not more "
                                             "than zero."));
    QCOMPARE(entryCount(), 0);

    // Each imported row leaves the list, so list row 0 is always the row that stopped the last
    // run. After this fix, -500 becomes 500 and is stored, and the run stops at the zero on sheet
    // row 3.
    typeIntoCell(0, 4, QStringLiteral("500"));
    QCOMPARE(importAnswering(1), QStringList("The amount \"0.00\" in row 3, column E of the sheet is not more "
                                             "than zero."));
    // Less than half a cent is no amount either.
    typeIntoCell(0, 4, QStringLiteral("0.004"));
    QCOMPARE(importAnswering(1), QStringList("The amount \"0.004\" in row 3, column E of the sheet is not more "
                                             "than zero."));
    typeIntoCell(0, 4, QStringLiteral("5"));
    // Too many digits for a cheque (and for a count of ten-thousandths): refused before any sum.
    QCOMPARE(importAnswering(1), QStringList("The amount \"922337203685477.58\" in row 4, column E of the sheet "
                                             "is not an amount of at most 12 whole digits."));
    // Grouping commas are accepted, and twelve whole digits is the largest size allowed.
    typeIntoCell(0, 4, QStringLiteral("999,999,999,999.99"));
    QCOMPARE(importAnswering(0), QStringList());
    // The amounts are stored as ten-thousandths: 500 becomes 5000000, 5 becomes 50000, and
    // 999999999999.99 becomes 9999999999999900.
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT group_concat(Amount, ' ') FROM "
                                          "(SELECT Amount FROM Bank_Entry ORDER BY ChequeNo)"),
                           {}})
                 .toString(),
             QStringLiteral("5000000 50000 9999999999999900"));
    QCOMPARE(gridRows(), QList<QStringList>());
}

void TestImport::formulaCellsAreNeverImportedEmpty()
{
    open();
    // Rows 2 to 6 each have one cell filled by a formula: the payee, the cheque number, the date,
    // the amount, the bank. The .xls reader gives each as an empty cell.
    selectFile(fixture("formulas"));
    // The formula cells list as empty without any message; each one stops the import in turn.
    QCOMPARE(gridRows(), (QList<QStringList>{{"Axis Bank", "21", "15/03/2024", "", "100.00", "", ""},
                                             {"Axis Bank", "", "15/03/2024", "Sita", "200.00", "", ""},
                                             {"Axis Bank", "23", "", "Gita", "300.00", "", ""},
                                             {"Axis Bank", "24", "15/03/2024", "Hari", "", "", ""},
                                             {"", "25", "15/03/2024", "Ravi", "400.00", "", ""}}));
    QCOMPARE(importAnswering(1), QStringList("Row 2 of the sheet has no payee in column D." + FormulaHint));
    QCOMPARE(entryCount(), 0);
    // Each cell put right in the list, the run goes on to the next.
    typeIntoCell(0, 3, QStringLiteral("Ram Kumar"));
    QCOMPARE(importAnswering(1), QStringList("Row 3 of the sheet has no cheque number in column B." + FormulaHint));
    typeIntoCell(0, 1, QStringLiteral("22"));
    QCOMPARE(importAnswering(1), QStringList("Row 4 of the sheet has no cheque date in column C." + FormulaHint));
    typeIntoCell(0, 2, QStringLiteral("16/03/2024"));
    QCOMPARE(importAnswering(1), QStringList("Row 5 of the sheet has no amount in column E." + FormulaHint));
    typeIntoCell(0, 4, QStringLiteral("250"));
    // A row without a bank name is marked, as one whose bank is unknown.
    QCOMPARE(importAnswering(0), QStringList());
    // An empty bank name does not stop the run. Like an unknown name, it is marked in BankErr and
    // the row stays.
    QCOMPARE(gridRows(), (QList<QStringList>{{"", "25", "15/03/2024", "Ravi", "400.00", "Error", ""}}));
    QVERIFY(form().Label1->isVisible());
    // ChequeDate is stored as ISO text and Amount as ten-thousandths: 100 gives 1000000, and the
    // typed 250 gives 2500000.
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT group_concat(ChequeNo || ' ' || ChequeDate || ' ' || Pay1 || "
                                          "Amount, '; ') FROM (SELECT * FROM Bank_Entry ORDER BY ChequeNo)"),
                           {}})
                 .toString(),
             QStringLiteral("21 2024-03-15 Ram Kumar 1000000; 22 2024-03-15 Sita 2000000; "
                            "23 2024-03-16 Gita 3000000; 24 2024-03-15 Hari 2500000"));
}

void TestImport::textDatesAndAHeadingBelowEmptyRows()
{
    open();
    // Row 1 is empty, row 2 holds the headings; rows 3 and 5 have dates typed as text.
    selectFile(fixture("textdates"));
    // The heading is found on row 2 below the empty row 1. The invalid date 31/02/2024 still lists
    // as typed.
    QCOMPARE(gridRows(), (QList<QStringList>{{"Axis Bank", "31", "15/03/2024", "Ram", "100.00", "", ""},
                                             {"Axis Bank", "32", "16/03/2024", "Sita", "200.00", "", ""},
                                             {"Axis Bank", "33", "31/02/2024", "Gita", "300.00", "", ""}}));
    // The message names sheet row 5, so row numbers count the empty first row.
    QCOMPARE(importAnswering(1), QStringList("The cheque date \"31/02/2024\" in row 5, column C of the sheet is "
                                             "not a date."));
    // The list takes a date as every date box does, leading zeros or not.
    typeIntoCell(0, 2, QStringLiteral("29/2/2024"));
    QCOMPARE(importAnswering(0), QStringList());
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT group_concat(ChequeNo || ' ' || ChequeDate, '; ') FROM "
                                          "(SELECT * FROM Bank_Entry ORDER BY ChequeNo)"),
                           {}})
                 .toString(),
             QStringLiteral("31 2024-03-15; 32 2024-03-16; 33 2024-02-29"));
}

void TestImport::theFileDialogLeavesTheDatabaseLocksAlone()
{
    open();
    {
        // A save under way in this program while the user looks for a sheet in the program's
        // folder with the real file dialog.
        pq::db::Transaction save(*m_cn);
        addEntry(m_axis, 1);
        {
            // Installing nullptr takes the scripted dialogs out, so Command1 shows the real
            // QFileDialog. The guard puts them back even when a check inside fails.
            Dialogs *scripted = Dialogs::install(nullptr);
            const auto restore = qScopeGuard([scripted] { Dialogs::install(scripted); });
            // The zero-delay timer fires once the modal dialog's own event loop is running. It
            // browses the folder that holds the database's files.
            QTimer::singleShot(0, this, [this] { lookIntoFolder(m_db->dir()); });
            click(form().Command1);
        }
        // The dialog was cancelled, so nothing is listed.
        QCOMPARE(gridRows(), QList<QStringList>());
        // Nor is a file of the database read as a sheet when the user picks one.
        m_dialogs->answerOpenFile(m_db->path() + QStringLiteral("-wal"));
        m_dialogs->answer(MsgAnswer::Ok);
        click(form().Command1);
        QCOMPARE(m_dialogs->messageTexts(),
                 QStringList(QStringLiteral("\"%1-wal\" is a file of the program's database, not a workbook.")
                                 .arg(m_db->path())));
        // No other process can write meanwhile.
        const QString write = otherProcess(m_db->path(), QStringLiteral("BEGIN IMMEDIATE;"));
        QVERIFY2(write.startsWith(QLatin1String("failed: ")) && write.endsWith(QLatin1String("database is locked")),
                 qPrintable(write));
        save.commit();
    }
    // Another process reads the file while this program has it open, and goes: nothing saved here
    // before or after is lost.
    QCOMPARE(otherProcess(m_db->path(), QStringLiteral("SELECT count(*) FROM Bank_Entry;")), QStringLiteral("1"));
    addEntry(m_axis, 2);
    QCOMPARE(otherProcess(m_db->path(), QStringLiteral("SELECT group_concat(ChequeNo) FROM Bank_Entry;")),
             QStringLiteral("1,2"));
}

void TestImport::aCancelledImportCommitsNothing_data()
{
    QTest::addColumn<int>("cancelAt");
    // The values are progress steps: 0 is before any row, 2 comes after row 20 is stored and
    // "Axis" is marked, and 3 is at the last row.
    QTest::newRow("before the first row") << 0;
    QTest::newRow("after an entry and a mark") << 2;
    QTest::newRow("at the last row") << 3;
}

// Cancel takes the whole run back: the list and the database stay as they were, and the next run
// imports as if the first had never been.
void TestImport::aCancelledImportCommitsNothing()
{
    QFETCH(int, cancelAt);
    // Cheque 7 is stored beforehand, so the sheet's third data row will be marked as used.
    addEntry(m_axis, 7);
    open();
    // The rows are a good cheque 20, the unknown bank "Axis", the used cheque 7, and cheque 20
    // repeated.
    selectFile(workbook(QStringLiteral("cancel.xls"),
                        {{QStringLiteral("Axis Bank"), 20, QDate(2024, 3, 15), QStringLiteral("Ram"), 100},
                         {QStringLiteral("Axis"), 21, QDate(2024, 3, 15), QStringLiteral("Sita"), 200},
                         {QStringLiteral("Axis Bank"), 7, QDate(2024, 3, 15), QStringLiteral("Gita"), 300},
                         {QStringLiteral("Axis Bank"), 20, QDate(2024, 3, 16), QStringLiteral("Hari"), 400}}));
    const QList<QStringList> before = gridRows();

    // The scripted progress dialog reports Cancel once the run reaches step cancelAt.
    m_dialogs->cancelProgressAt(cancelAt);
    QCOMPARE(importAnswering(1), QStringList{QStringLiteral("The import was cancelled: nothing was imported.")});
    const ScriptedDialogs::ProgressRun &run = m_dialogs->progressRuns().last();
    QCOMPARE(run.label, QStringLiteral("Importing records"));
    // The total is 4, one step per listed row.
    QCOMPARE(run.total, 4);
    QCOMPARE(run.steps.last(), cancelAt);
    QVERIFY(run.cancelled);
    // Only the entry stored beforehand remains, so the cancelled run's own entry was rolled back.
    QCOMPARE(entryCount(), 1);
    QCOMPARE(gridRows(), before);
    QVERIFY(!form().Label1->isVisible());
    QVERIFY(!form().Label4->isVisible());

    // A run without cancelling stores cheque 20 and marks "Axis" in BankErr. It also marks cheque
    // 7 and the second cheque 20 in ChqNoErr.
    QCOMPARE(importAnswering(0), QStringList());
    QCOMPARE(entryCount(), 2);
    QCOMPARE(gridColumn(3), (QStringList{"Sita", "Gita", "Hari"}));
    QCOMPARE(gridColumn(5), (QStringList{"Error", "", ""}));
    QCOMPARE(gridColumn(6), (QStringList{"", "Error", "Error"}));
}

void TestImport::amountsAsTheSheetShowsThem_data()
{
    QTest::addColumn<QString>("name");
    // The same rows are written as .xls, .xlsx, .ods and .csv, so every reader must agree.
    for (const char *name : {"amounts.xls", "amounts.xlsx", "amounts.ods", "amounts.csv"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A number cell rounds as the spreadsheet shows it, like its text twin: 1.005 held as
// 1.00499999... is 1.01. Grouping commas group, in threes or the Indian way.
void TestImport::amountsAsTheSheetShowsThem()
{
    QFETCH(QString, name);
    const QString bank = QStringLiteral("Axis Bank");
    const QDate date(2024, 3, 15);
    const QString ram = QStringLiteral("Ram");
    open();
    // Each number is paired with its text twin, plus two grouped texts: one grouped in the Indian
    // way, one in threes.
    selectFile(sheetFile(name, {{bank, 1, date, ram, 1.005},
                                {bank, 2, date, ram, QStringLiteral("1.005")},
                                {bank, 3, date, ram, 2.675},
                                {bank, 4, date, ram, QStringLiteral("2.675")},
                                {bank, 5, date, ram, QStringLiteral("12,34,567.00")},
                                {bank, 6, date, ram, QStringLiteral("1,234.50")}}));
    // "12,34,567.00" is read with Indian grouping as 1234567.00.
    const QStringList amounts = {"1.01", "1.01", "2.68", "2.68", "1234567.00", "1234.50"};
    QCOMPARE(gridColumn(4), amounts);
    QCOMPARE(importAnswering(0), QStringList());
    // In ten-thousandths: 1.01 is 10100, 1234567.00 is 12345670000, and 1234.50 is 12345000.
    QCOMPARE(stored(QStringLiteral("Amount")),
             (QStringList{"10100", "10100", "26800", "26800", "12345670000", "12345000"}));
    // The first row, 1.01, is worded as one rupee and one paisa.
    QCOMPARE(stored(QStringLiteral("Rupees1 || Rupees2")).first().simplified(),
             QStringLiteral("One and Paise One Only"));
}

void TestImport::aCommaThatDoesNotGroupStopsTheRun_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("amount");
    // Saved where the locale writes decimal commas: ";" between the fields.
    QTest::newRow("csv 1234,50") << QStringLiteral("comma.csv") << QStringLiteral("1234,50");
    QTest::newRow("csv 1,23") << QStringLiteral("comma.csv") << QStringLiteral("1,23");
    QTest::newRow("csv 1,2345.00") << QStringLiteral("comma.csv") << QStringLiteral("1,2345.00");
    QTest::newRow("csv 123,45,678") << QStringLiteral("comma.csv") << QStringLiteral("123,45,678");
    QTest::newRow("xlsx text 1234,50") << QStringLiteral("comma.xlsx") << QStringLiteral("1234,50");
    QTest::newRow("ods text 0,5") << QStringLiteral("comma.ods") << QStringLiteral("0,5");
}

void TestImport::aCommaThatDoesNotGroupStopsTheRun()
{
    QFETCH(QString, name);
    QFETCH(QString, amount);
    open();
    // The ';' separator keeps the comma inside the .csv field. In .xlsx and .ods the amount is
    // written as a text cell.
    selectFile(sheetFile(name, {{QStringLiteral("Axis Bank"), 1, QDate(2024, 3, 15), QStringLiteral("Ram"), amount}},
                         QStringLiteral("Sheet1"), u';'));
    // The list still shows the text exactly as written; the refusal comes at import.
    QCOMPARE(gridColumn(4), QStringList(amount));
    QCOMPARE(importAnswering(1),
             QStringList(QStringLiteral("The amount \"%1\" in row 2, column E of the sheet is not an amount. The "
                                        "decimal mark must be a point, and a comma may only group digits: 1,234.50 "
                                        "or 12,34,567.00.")
                             .arg(amount)));
    QCOMPARE(entryCount(), 0);
}

void TestImport::chequeNumbersOutsideTheLeavesRange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("chequeNo");
    QTest::addColumn<QString>("message"); // empty: imported
    const QString small = QStringLiteral("The cheque number \"%1\" in row 2, column B of the sheet is too small. "
                                         "Cheque numbers run from 1 to 2147483647.");
    const QString large = QStringLiteral("The cheque number \"%1\" in row 2, column B of the sheet is too large. "
                                         "Cheque numbers run from 1 to 2147483647.");
    // -5 and 0 fall below the lowest cheque number, 1. Text and number cells are checked alike
    // across formats.
    QTest::newRow("xls -5") << QStringLiteral("n.xls") << QVariant(-5) << small.arg(-5);
    QTest::newRow("xlsx 0") << QStringLiteral("n.xlsx") << QVariant(0) << small.arg(0);
    QTest::newRow("ods text -1") << QStringLiteral("n.ods") << QVariant(QStringLiteral("-1")) << small.arg(-1);
    QTest::newRow("csv 0") << QStringLiteral("n.csv") << QVariant(QStringLiteral("0")) << small.arg(0);
    // 2147483648 is one above 2147483647, the largest cheque number. The 20-digit text is too
    // large even for a 64-bit count.
    QTest::newRow("xls 2^31") << QStringLiteral("n.xls") << QVariant(2147483648.0) << large.arg(2147483648);
    QTest::newRow("csv 2^31") << QStringLiteral("n.csv") << QVariant(QStringLiteral("2147483648"))
                              << large.arg(2147483648);
    QTest::newRow("xlsx text, 20 digits") << QStringLiteral("n.xlsx") << QVariant(QStringLiteral("99999999999999999999"))
                                          << large.arg(QStringLiteral("99999999999999999999"));
    // An empty message marks the row as imported, so this largest value must be stored as
    // "2147483647".
    QTest::newRow("xlsx 2^31 - 1") << QStringLiteral("n.xlsx") << QVariant(2147483647) << QString();
}

void TestImport::chequeNumbersOutsideTheLeavesRange()
{
    QFETCH(QString, name);
    QFETCH(QVariant, chequeNo);
    QFETCH(QString, message);
    open();
    selectFile(sheetFile(name, {{QStringLiteral("Axis Bank"), chequeNo, QDate(2024, 3, 15), QStringLiteral("Ram"), 5}}));
    // One Ok is queued only when a message is expected.
    QCOMPARE(importAnswering(message.isEmpty() ? 0 : 1), message.isEmpty() ? QStringList() : QStringList(message));
    QCOMPARE(stored(QStringLiteral("ChequeNo")), message.isEmpty() ? QStringList(chequeNo.toString()) : QStringList());
}

void TestImport::datesBeforeMarch1900_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"old.xls", "old.xlsx", "old.ods"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The 1900 date system's 29 February 1900 that never was shifts nothing.
void TestImport::datesBeforeMarch1900()
{
    QFETCH(QString, name);
    open();
    const QString bank = QStringLiteral("Axis Bank");
    const QString ram = QStringLiteral("Ram");
    selectFile(sheetFile(name, {{bank, 1, QDate(1900, 1, 1), ram, 5},
                                {bank, 2, QDate(1900, 2, 28), ram, 5},
                                {bank, 3, QDate(1900, 3, 1), ram, 5}}));
    QCOMPARE(gridColumn(2), (QStringList{"01/01/1900", "28/02/1900", "01/03/1900"}));
    QCOMPARE(importAnswering(0), QStringList());
    QCOMPARE(stored(QStringLiteral("ChequeDate")), (QStringList{"1900-01-01", "1900-02-28", "1900-03-01"}));
}

void TestImport::chequeNumbersTheBooksRefuseAreMarked_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("xlsx") << QStringLiteral("books.xlsx");
    QTest::newRow("csv") << QStringLiteral("books.csv");
}

// As the payment form refuses them: a number outside the bank's books, a spoiled leaf.
void TestImport::chequeNumbersTheBooksRefuseAreMarked()
{
    QFETCH(QString, name);
    // Axis Bank gets one book of leaves 500001 to 500010, with leaf 500003 spoiled.
    pq::data::ChequeBooks books(*m_cn);
    books.addBook(m_axis, 500001, 500010, std::nullopt);
    books.spoilBlankLeaf(m_axis, 500003, QStringLiteral("torn"), QDate(2024, 3, 1));
    open();
    const QString bank = QStringLiteral("Axis Bank");
    const QDate date(2024, 3, 15);
    // Cheque 7 lies outside Axis Bank's book, 500003 is the spoiled leaf, 500002 is valid, and
    // Bank of Baroda has no books.
    selectFile(sheetFile(name, {{bank, 7, date, QStringLiteral("Ram"), 100},
                                {bank, 500003, date, QStringLiteral("Sita"), 200},
                                {bank, 500002, date, QStringLiteral("Gita"), 300},
                                // A bank without books takes any number.
                                {QStringLiteral("Bank of Baroda"), 7, date, QStringLiteral("Hari"), 400}}));
    QCOMPARE(importAnswering(0), QStringList());
    // In ChequeNo order: Baroda's 7 with Hari, then Axis Bank's 500002 with Gita.
    QCOMPARE(stored(QStringLiteral("ChequeNo || ' ' || Pay1")), (QStringList{"7 Hari ", "500002 Gita "}));
    QCOMPARE(gridColumn(3), (QStringList{"Ram", "Sita"}));
    // ChqNoErr holds the reason itself, not just "Error". The number is shown padded to six
    // digits, so 7 reads 000007.
    QCOMPARE(gridColumn(6), (QStringList{"Cheque No 000007 is not in a cheque book of Axis Bank (books: 500001 to "
                                         "500010).",
                                         "Cheque No 500003 is a spoiled leaf of Axis Bank."}));
}

void TestImport::textDatesAreReadInTheColumnsOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QString>("answer"); // to the question, if one is due: "Yes", "No" or "Cancel"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("listed"); // empty: the file is not taken
    // "03/05/2027" can be read either way. A later day above 12 settles the column's order; when
    // nothing settles it, the user is asked.
    const QString both = QStringLiteral("The dates in column C can be read two ways: row 2 \"03/05/2027\" is 3 May "
                                        "2027 with the day first, 5 March 2027 with the month first.\n\nAre the dates "
                                        "written with the day first?");
    const QStringList may = {"03/05/2027", "04/06/2027"};
    QTest::newRow("a day above 12 first") << QStringLiteral("d.csv") << QStringList{"03/05/2027", "25/12/2027"}
                                          << QString() << QString() << QStringList{"03/05/2027", "25/12/2027"};
    // LibreOffice's default .csv, an en-US profile.
    QTest::newRow("a day above 12 second") << QStringLiteral("d.csv") << QStringList{"03/05/2027", "12/25/2027"}
                                           << QString() << QString() << QStringList{"05/03/2027", "25/12/2027"};
    QTest::newRow("undecided, month first") << QStringLiteral("d.csv") << may << QStringLiteral("No") << both
                                            << QStringList{"05/03/2027", "06/04/2027"};
    QTest::newRow("undecided, day first") << QStringLiteral("d.csv") << may << QStringLiteral("Yes") << both << may;
    // Cancel at the question leaves the file untaken and the list empty.
    QTest::newRow("undecided, cancelled") << QStringLiteral("d.csv") << may << QStringLiteral("Cancel") << both
                                          << QStringList();
    // Typed as text into a workbook: the program's own order.
    QTest::newRow("undecided text in .xlsx") << QStringLiteral("d.xlsx") << may << QString() << QString() << may;
    // 13/05 can only be day first and 05/13 only month first, so the column is refused outright.
    QTest::newRow("contradicted") << QStringLiteral("d.csv") << QStringList{"13/05/2027", "01/01/2027", "05/13/2027"}
                                  << QString()
                                  << QStringLiteral("The dates in column C are written both ways: row 2 \"13/05/2027\" "
                                                    "and row 4 \"05/13/2027\" cannot both have the day first, nor "
                                                    "both the month. Write them one way and select the file again.")
                                  << QStringList();
}

void TestImport::textDatesAreReadInTheColumnsOrder()
{
    QFETCH(QString, name);
    QFETCH(QStringList, dates);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QFETCH(QStringList, listed);
    QList<QVariantList> rows;
    for (int i = 0; i < dates.size(); ++i)
        rows.append({QStringLiteral("Axis Bank"), i + 1, dates[i], QStringLiteral("Ram"), 100});
    open();
    // The answer is queued only when a message is due, and before selectFile, because the question
    // comes while the file is read.
    if (!message.isEmpty())
        m_dialogs->answer(answer == u"Yes" ? MsgAnswer::Yes
                          : answer == u"No" ? MsgAnswer::No
                          : answer == u"Cancel" ? MsgAnswer::Cancel
                                                : MsgAnswer::Ok);
    selectFile(sheetFile(name, rows));
    QCOMPARE(m_dialogs->messageTexts(), message.isEmpty() ? QStringList() : QStringList(message));
    QCOMPARE(gridColumn(2), listed);
    if (listed.isEmpty())
        return;
    QCOMPARE(importAnswering(0), QStringList());
    QStringList iso;
    for (const QString &date : listed)
        iso << QDate::fromString(date, QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate);
    QCOMPARE(stored(QStringLiteral("ChequeDate")), iso);
}

// No step of the import is slowed by a huge cell: it is refused unread, without quoting it.
void TestImport::aCellLongerThanTheListKeepsIsRefusedAtOnce()
{
    open();
    selectFile(sheetFile(QStringLiteral("good.csv"),
                         {{QStringLiteral("Axis Bank"), 1, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}}));
    // 180000 characters, far more than the 255 a payee keeps.
    const QString longPayee = QString(180000, u'x');
    m_dialogs->answer(MsgAnswer::Ok);
    // The 255-character payee is within the limit. Still, the 180000-character cell refuses the
    // whole file, so neither row is listed and Ram remains.
    selectFile(sheetFile(QStringLiteral("long.csv"),
                         {{QStringLiteral("Axis Bank"), 2, QDate(2024, 3, 15), QString(255, u'y'), 100},
                          {QStringLiteral("Axis Bank"), 3, QDate(2024, 3, 15), longPayee, 100}}));
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList("The payee in row 3, column D of the sheet is 180000 characters long: at most 255 are kept."));
    QCOMPARE(gridColumn(3), QStringList(QStringLiteral("Ram")));

    // Nor is one typed into the list.
    typeIntoCell(0, 3, QString(256, u'z'));
    QCOMPARE(importAnswering(1),
             QStringList("The payee in row 2, column D of the sheet is 256 characters long: at most 255 are kept."));
    QCOMPARE(entryCount(), 0);
}

void TestImport::theSheetIsReadInTheBackgroundAndCanBeCancelled()
{
    open();
    selectFile(sheetFile(QStringLiteral("good.xlsx"),
                         {{QStringLiteral("Axis Bank"), 1, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}}));
    const QList<ScriptedDialogs::ProgressRun> runs = m_dialogs->progressRuns();
    // A successful select makes two progress runs, reading the sheet and then listing its rows.
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].label, QStringLiteral("Reading the sheet"));
    QCOMPARE(runs[1].label, QStringLiteral("Listing the rows"));

    // Cancel while the rows are listed keeps the list as it was.
    m_dialogs->cancelProgressAt(std::numeric_limits<int>::max());
    // The cancelled run leaves the list as it was: Ram stays and other.xlsx's Sita never replaces
    // it.
    m_dialogs->cancelProgressAt(1);
    selectFile(sheetFile(QStringLiteral("other.xlsx"),
                         {{QStringLiteral("Axis Bank"), 2, QDate(2024, 3, 15), QStringLiteral("Sita"), 100}}));
    QVERIFY(m_dialogs->progressRuns().last().cancelled);
    QCOMPARE(gridColumn(3), QStringList(QStringLiteral("Ram")));

    // A reader that never ends: the window goes on, and Cancel stops it.
    const sheets::FakeReader reader("exec sleep 600\n");
    // Cancel comes at step 3 of the reading run, so the progress window must keep stepping while
    // the reader hangs. Cancelling it shows no message.
    m_dialogs->cancelProgressAt(3);
    // other.xlsx was written earlier in this case, so the file exists; only the reader hangs.
    selectFile(m_files.filePath(QStringLiteral("other.xlsx")));
    const ScriptedDialogs::ProgressRun &run = m_dialogs->progressRuns().last();
    QCOMPARE(run.label, QStringLiteral("Reading the sheet"));
    QVERIFY(run.cancelled);
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(gridColumn(3), QStringList(QStringLiteral("Ram")));
}

// The message says what the reader found; the list read before stays.
void TestImport::theReadersReasonIsShown()
{
    open();
    selectFile(sheetFile(QStringLiteral("good.xls"),
                         {{QStringLiteral("Axis Bank"), 1, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}}));
    const QString path = m_files.filePath(QStringLiteral("latin1.csv"));
    QFile latin1(path);
    QVERIFY(latin1.open(QIODevice::WriteOnly));
    // 0xFC can never appear in UTF-8, so the reader must refuse this file.
    latin1.write("Bank,Payee\r\nAxis Bank,M\xFCller\r\n");
    latin1.close();
    m_dialogs->answer(MsgAnswer::Ok);
    selectFile(path);
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList(QStringLiteral("The file \"%1\" cannot be read: it is not UTF-8 text. Save it again as a "
                                        ".csv with the character set \"Unicode (UTF-8)\".")
                             .arg(path)));
    QCOMPARE(gridColumn(3), QStringList(QStringLiteral("Ram")));
}

void TestImport::aWorkbookWithoutSheet1SaysWhichSheetWasRead()
{
    open();
    const QList<QVariantList> row = {{QStringLiteral("Axis Bank"), 1, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}};
    // The workbook's only sheet is named "Payments", so there is no "Sheet1" to read.
    selectFile(sheetFile(QStringLiteral("payments.xlsx"), row, QStringLiteral("Payments")));
    // lblSheet says which sheet was read instead of "Sheet1".
    QVERIFY(form().lblSheet->isVisible());
    QCOMPARE(form().lblSheet->text(),
             QStringLiteral("Rows of the sheet \"Payments\": the workbook has no sheet \"Sheet1\"."));
    QCOMPARE(gridColumn(3), QStringList(QStringLiteral("Ram")));
    // An .ods that has a Sheet1 hides the label again.
    selectFile(sheetFile(QStringLiteral("sheet1.ods"), row));
    QVERIFY(!form().lblSheet->isVisible());
}

// QTEST_MAIN creates the application object that widgets need and runs every private slot. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestImport)
#include "tst_import.moc"
