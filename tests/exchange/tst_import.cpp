#include "FormTest.h"
#include "SheetFixtures.h"

#include "app/MDIForm1.h"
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

using pq::app::MDIForm1;
using pq::db::Connection;
using pq::db::Money;
using pq::db::Recordset;
using pq::exchange::frmImport;
using namespace pq::ui;
using formtest::click;
using formtest::twipsRect;

namespace {

frmImport &form() { return frmImport::instance(); }

const QVariantList Heading = {QStringLiteral("Bank"), QStringLiteral("Cheque"), QStringLiteral("Date"),
                              QStringLiteral("Payee"), QStringLiteral("Amount")};

// The first payee line and the first words line of the banks below, in twips.
constexpr int AxisPayee = 2000;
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
    return QFINDTESTDATA(QStringLiteral("fixtures/%1.xls").arg(QLatin1String(name)));
}

// The list as the grid shows it, row by row, all seven columns.
QList<QStringList> gridRows()
{
    QList<QStringList> rows;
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
    for (const QStringList &row : gridRows())
        texts << row[column];
    return texts;
}

// Runs statements on the database from another process, as a second desk or a backup would: the
// sqlcipher shell, without waiting for locks. Returns its output, or "failed: " and its errors.
QString otherProcess(const QString &database, const QString &statements)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlcipher"), {QStringLiteral("-bail"), database});
    if (!shell.waitForStarted())
        return QStringLiteral("failed: the sqlcipher shell does not start");
    shell.write(QStringLiteral("PRAGMA key = '%1';\n%2\n").arg(TempDatabase::Password, statements).toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(shell.readAllStandardError()).trimmed();
    // The key pragma answers "ok" on newer shells.
    QString out = QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
    if (out.startsWith(QLatin1String("ok")))
        out = out.mid(2).trimmed();
    return out;
}

// In the open-file dialog on screen: types folder into its name box and presses Enter, as a user
// goes to a folder, waits until the dialog lists every file there with its type, then cancels.
void lookIntoFolder(const QString &folder)
{
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    QVERIFY2(dialog, "no file dialog is shown");
    const auto cancel = qScopeGuard([dialog] { dialog->reject(); });
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // Pasted, as a path copied from elsewhere.
    QGuiApplication::clipboard()->setText(folder);
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    // The dialog offers spreadsheets first; the user turns to "All files" to see every file.
    auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QTest::keyClick(types, Qt::Key_Down);
    QCOMPARE(types->currentText(), QStringLiteral("All files (*)"));
    auto *model = dialog->findChild<QFileSystemModel *>();
    QVERIFY(model);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QVERIFY(files.contains(QStringLiteral("mdac.dll")));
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
    QTRY_VERIFY(listedWithTypes());
}

} // namespace

class TestImport : public QObject, private formtest::FormTest
{
    Q_OBJECT

private:
    QTemporaryDir m_files;
    int m_axis = 0;
    int m_baroda = 0;

    // Opens the form the way the toolbar does.
    void open() { formtest::openFromToolbar(MDIForm1::instance().Command1, form()); }
    // Writes a workbook whose "Sheet1" holds the heading row and rows; returns its path.
    QString workbook(const QString &name, const QList<QVariantList> &rows)
    {
        const QString path = m_files.filePath(name);
        sheets::writeXls(path, {{QStringLiteral("Sheet1"), QList<QVariantList>{Heading} + rows}});
        return path;
    }
    void selectFile(const QString &path)
    {
        m_dialogs->answerOpenFile(path);
        click(form().Command1);
    }
    void importRecords() { click(form().Command4); }
    int entryCount() { return m_cn->scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry"), {}}).toInt(); }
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
        grid->scrollTo(index);
        const QPoint cell = grid->visualRect(index).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY2(editor && editor != grid, "the cell opens no editor");
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(index.data().toString(), typed);
    }
    // Imports, and returns the messages that the run showed, each answered OK.
    QStringList importAnswering(int messages)
    {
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
        auto *editor = qobject_cast<QComboBox *>(focused);
        if (!editor && focused)
            editor = qobject_cast<QComboBox *>(focused->parentWidget());
        QVERIFY2(editor, "the bank name cell opens no list");
        QCOMPARE(editor->count(), 2); // the known banks
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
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
};

void TestImport::initTestCase()
{
    formtest::showMainWindow();
}

void TestImport::init()
{
    startCase();
    m_axis = TempDatabase::addBank(*m_cn, QStringLiteral("Axis Bank"));
    m_baroda = TempDatabase::addBank(*m_cn, QStringLiteral("Bank of Baroda"));
    const QString layout = QStringLiteral(
        "UPDATE Bank_Master SET Pay1StartX = ?, Pay1EndX = ?, Rupees1StartX = ?, Rupees1EndX = ?, "
        "ForName = ?, Signature = ? WHERE BankId = ?");
    m_cn->execute({layout, {1000, 1000 + AxisPayee, 500, 500 + AxisWords, QStringLiteral("For Axis Traders"),
                            QStringLiteral("Partner"), m_axis}});
    m_cn->execute({layout, {1000, 9000, 500, 9500, QStringLiteral("For Baroda"), QString(), m_baroda}});
}

void TestImport::cleanup()
{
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
    QCOMPARE(form().Label1->pos(), twipsRect(120, 4440, 0, 0).topLeft());
    QCOMPARE(form().Label4->pos(), twipsRect(120, 4680, 0, 0).topLeft());
    QVERIFY(!form().Label1->isVisible());
    QVERIFY(!form().Label4->isVisible());
    QStringList captions;
    for (int c = 0; c < form().TDBGrid1->columnCount(); ++c)
        captions << form().TDBGrid1->caption(c);
    QCOMPARE(captions, (QStringList{"Bank Name", "Cheque No", "Cheque Date", "Payee Name", "Amount", "BankErr",
                                    "ChqNoErr"}));
    QLineEdit *filter = form().TDBGrid1->filterCell(0);
    QVERIFY(!filter || !filter->isVisibleTo(form().form()));
    // Importing before a file was chosen does nothing.
    importRecords();
    QCOMPARE(entryCount(), 0);
}

void TestImport::aValidRowBecomesOneEntry()
{
    open();
    selectFile(workbook(QStringLiteral("one.xls"),
                        {{QStringLiteral("Axis Bank"), 123, QDate(2024, 3, 15), QStringLiteral("Ram"), 500}}));
    // A whole number shows as it was typed, the date as every date box shows one, the amount as it
    // will be stored.
    QCOMPARE(gridRows(), (QList<QStringList>{{"Axis Bank", "123", "15/03/2024", "Ram", "500.00", "", ""}}));
    importRecords();
    QCOMPARE(entryCount(), 1);
    QCOMPARE(gridRows(), QList<QStringList>());
    QVERIFY(!form().Label1->isVisible());
    QVERIFY(!form().Label4->isVisible());
}

void TestImport::importedEntriesAreComplete()
{
    const QString longPayee = QStringLiteral("Ramakrishnan Venkataraman Subramaniam Iyer");
    open();
    selectFile(workbook(
        QStringLiteral("complete.xls"),
        {{QStringLiteral("Axis Bank"), QStringLiteral("000123"), QDate(2024, 3, 15), longPayee, 1234.556},
         // A date cell left in the General format reads as its day count; a time is dropped.
         {QStringLiteral("bank of baroda"), 7, 45366, QStringLiteral("Sita"), 0.1 + 0.2},
         {QStringLiteral("Bank of Baroda"), 8, QDateTime(QDate(2024, 3, 16), QTime(10, 30)), QStringLiteral("Gita"),
          100000}}));
    importRecords();
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(gridRows(), QList<QStringList>());

    Recordset entries;
    entries.open(*m_cn, {QStringLiteral("SELECT * FROM Bank_Entry ORDER BY EntryId"), {}});
    QCOMPARE(entries.recordCount(), 3);
    const auto value = [&](const char *column) { return entries.value(QLatin1String(column)); };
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
    QCOMPARE(value("Amount").value<Money>(), Money::fromRaw(12345600)); // to the cent
    QCOMPARE(value("AccountNo").toString(), QStringLiteral("AC-Axis Bank"));
    QCOMPARE(value("For").toString(), QStringLiteral("For Axis Traders"));
    QCOMPARE(value("Signature").toString(), QStringLiteral("Partner"));
    // The payee split after a word so that line 1 fits the bank's first payee line.
    const pq::wording::LabelTextMeasurer measurer;
    const QString pay1 = value("Pay1").toString();
    const QString pay2 = value("Pay2").toString();
    QVERIFY2(pay1.endsWith(u' ') && measurer.widthTwips(pay1) <= AxisPayee, qPrintable(pay1));
    QCOMPARE(pay1 + pay2, longPayee + QStringLiteral("  "));
    const QString nextWord = pay2.section(u' ', 0, 0);
    QVERIFY(measurer.widthTwips(pay1 + nextWord + u' ') > AxisPayee);
    // Indian words keep "Paise"; line 1 fits the first words line.
    const QString rupees1 = value("Rupees1").toString();
    QVERIFY2(measurer.widthTwips(rupees1) <= AxisWords, qPrintable(rupees1));
    QCOMPARE((rupees1 + value("Rupees2").toString()).simplified(),
             QStringLiteral("One Thousand Two Hundred Thirty Four and Paise Fifty Six Only"));

    entries.moveTo(1);
    QCOMPARE(value("BankId").toInt(), m_baroda);
    QCOMPARE(value("ChequeDate").toDate(), QDate(2024, 3, 15));
    QCOMPARE(value("Amount").value<Money>(), Money::fromRaw(3000));
    QCOMPARE(value("Pay1").toString(), QStringLiteral("Sita "));
    QCOMPARE(value("Pay2").toString(), QStringLiteral(" "));
    QCOMPARE(value("Rupees1").toString(), QStringLiteral(" Paise Thirty Only "));
    QCOMPARE(value("Signature").toString(), QString());

    entries.moveTo(2);
    QCOMPARE(value("ChequeDate").toDate(), QDate(2024, 3, 16));
    QCOMPARE(value("Rupees1").toString(), QStringLiteral(" One Lakh Only "));
}

void TestImport::unknownBankIsMarkedThenImportedWhenPutRight()
{
    open();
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
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(entryCount(), 1);
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT BankId FROM Bank_Entry"), {}}).toInt(), m_axis);
    QCOMPARE(gridRows(), QList<QStringList>());
    // The label stays until the form is closed.
    QVERIFY(form().Label1->isVisible());
}

void TestImport::usedChequeNumbersAreMarked()
{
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
    importRecords();
    QCOMPARE(entryCount(), 4);
    QCOMPARE(gridRows(), (QList<QStringList>{{"Axis Bank", "7", "15/03/2024", "Ram", "100.00", "", "Error"},
                                             {"Axis Bank", "8", "16/03/2024", "Sita", "200.00", "", "Error"}}));
    QVERIFY(!form().Label1->isVisible());
    QVERIFY(form().Label4->isVisible());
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
    QTest::newRow("cheque 12.5") << QVariantList{bank, 12.5, date, ram, 100}
                                 << "The cheque number \"12.5\" in row 3, column B of the sheet is not a whole number.";
    QTest::newRow("no cheque") << QVariantList{bank, QVariant(), date, ram, 100}
                               << "Row 3 of the sheet has no cheque number in column B." + FormulaHint;
    QTest::newRow("no payee") << QVariantList{bank, 2, date, QStringLiteral("  "), 100}
                              << "Row 3 of the sheet has no payee in column D." + FormulaHint;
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
    selectFile(workbook(QStringLiteral("bad.xls"),
                        {{QStringLiteral("Axis Bank"), 1, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}, bad,
                         {QStringLiteral("Axis Bank"), 3, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}}));
    m_dialogs->answer(MsgAnswer::Ok);
    importRecords();
    QCOMPARE(m_dialogs->messageTexts(), QStringList(message));
    // The row before is kept; the bad row and the rest wait in the list, unmarked.
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT group_concat(ChequeNo) FROM Bank_Entry"), {}}),
             QVariant(QStringLiteral("1")));
    QCOMPARE(gridColumn(1).size(), 2);
    QCOMPARE(gridColumn(1).last(), QStringLiteral("3"));
    QCOMPARE(gridColumn(5), QStringList(2));
}

void TestImport::unreadableFilesAreReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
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
    if (name == QStringLiteral("notes.xls")) {
        QFile notes(path);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("Bank\tCheque\nAxis Bank\t1\n");
    } else {
        sheets::writeXls(path, {{QStringLiteral("Sheet1"), {Heading}}});
        QFile cut(path);
        QVERIFY(cut.resize(cut.size() / 2));
    }
    open();
    selectFile(workbook(QStringLiteral("good.xls"),
                        {{QStringLiteral("Axis Bank"), 1, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}}));
    m_dialogs->answer(MsgAnswer::Ok);
    selectFile(path);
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
    selectFile(workbook(QStringLiteral("first.xls"),
                        {{QStringLiteral("Axis"), 1, QDate(2024, 3, 15), QStringLiteral("Ram"), 100},
                         QVariantList(5), // a blank line is no payment
                         {QStringLiteral("Axis Bank"), 2, QDate(2024, 3, 15), QStringLiteral("Ram"), 100}}));
    QCOMPARE(gridColumn(1), (QStringList{"1", "2"}));
    importRecords();
    QCOMPARE(gridColumn(1), QStringList(QStringLiteral("1")));
    // Cancelling the file dialog keeps the list.
    selectFile(QString());
    QCOMPARE(gridColumn(1), QStringList(QStringLiteral("1")));
    selectFile(workbook(QStringLiteral("second.xls"),
                        {{QStringLiteral("Bank of Baroda"), 7, QDate(2024, 4, 1), QStringLiteral("Sita"), 250.75}}));
    QCOMPARE(gridRows(), (QList<QStringList>{{"Bank of Baroda", "7", "01/04/2024", "Sita", "250.75", "", ""}}));
    importRecords();
    QCOMPARE(entryCount(), 2);
    QCOMPARE(gridRows(), QList<QStringList>());
}

void TestImport::amountsAreRoundedOnceToTheCent()
{
    open();
    selectFile(fixture("amounts"));
    // The sheet holds 10.00495 as 10.0049499999..., 0.30000000000000004 as it is typed, 0.125
    // exactly and 2.675 as 2.67499999...; the sixth is the text "10.00495". The list shows each as it
    // will be stored.
    QCOMPARE(gridColumn(4), (QStringList{"10.00", "1234.56", "0.30", "0.13", "2.67", "10.00"}));
    QCOMPARE(importAnswering(0), QStringList());
    QCOMPARE(gridRows(), QList<QStringList>());
    QStringList stored;
    Recordset entries;
    entries.open(*m_cn, {QStringLiteral("SELECT Amount, Rupees1, Rupees2 FROM Bank_Entry ORDER BY ChequeNo"), {}});
    for (int row = 0; row < entries.recordCount(); ++row) {
        entries.moveTo(row);
        stored << entries.value(0).value<Money>().toString();
    }
    QCOMPARE(stored, (QStringList{"10.00", "1234.56", "0.30", "0.13", "2.67", "10.00"}));
    // The words say the stored amount.
    entries.moveTo(1);
    QCOMPARE((entries.value(1).toString() + entries.value(2).toString()).simplified(),
             QStringLiteral("One Thousand Two Hundred Thirty Four and Paise Fifty Six Only"));
}

void TestImport::amountsAboveZeroOnlyNamingTheCell()
{
    open();
    selectFile(fixture("refused"));
    QCOMPARE(gridColumn(4), (QStringList{"-500.00", "0.00", "922337203685477.58"}));
    QCOMPARE(importAnswering(1), QStringList("The amount \"-500.00\" in row 2, column E of the sheet is not more "
                                             "than zero."));
    QCOMPARE(entryCount(), 0);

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
    typeIntoCell(0, 4, QStringLiteral("999,999,999,999.99"));
    QCOMPARE(importAnswering(0), QStringList());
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
    QCOMPARE(gridRows(), (QList<QStringList>{{"", "25", "15/03/2024", "Ravi", "400.00", "Error", ""}}));
    QVERIFY(form().Label1->isVisible());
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
    QCOMPARE(gridRows(), (QList<QStringList>{{"Axis Bank", "31", "15/03/2024", "Ram", "100.00", "", ""},
                                             {"Axis Bank", "32", "16/03/2024", "Sita", "200.00", "", ""},
                                             {"Axis Bank", "33", "31/02/2024", "Gita", "300.00", "", ""}}));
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
            Dialogs *scripted = Dialogs::install(nullptr);
            const auto restore = qScopeGuard([scripted] { Dialogs::install(scripted); });
            QTimer::singleShot(0, this, [this] { lookIntoFolder(m_db->dir()); });
            click(form().Command1);
        }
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
    QTest::newRow("before the first row") << 0;
    QTest::newRow("after an entry and a mark") << 2;
    QTest::newRow("at the last row") << 3;
}

// Cancel takes the whole run back: the list and the database stay as they were, and the next run
// imports as if the first had never been.
void TestImport::aCancelledImportCommitsNothing()
{
    QFETCH(int, cancelAt);
    addEntry(m_axis, 7);
    open();
    selectFile(workbook(QStringLiteral("cancel.xls"),
                        {{QStringLiteral("Axis Bank"), 20, QDate(2024, 3, 15), QStringLiteral("Ram"), 100},
                         {QStringLiteral("Axis"), 21, QDate(2024, 3, 15), QStringLiteral("Sita"), 200},
                         {QStringLiteral("Axis Bank"), 7, QDate(2024, 3, 15), QStringLiteral("Gita"), 300},
                         {QStringLiteral("Axis Bank"), 20, QDate(2024, 3, 16), QStringLiteral("Hari"), 400}}));
    const QList<QStringList> before = gridRows();

    m_dialogs->cancelProgressAt(cancelAt);
    QCOMPARE(importAnswering(1), QStringList{QStringLiteral("The import was cancelled: nothing was imported.")});
    const ScriptedDialogs::ProgressRun &run = m_dialogs->progressRuns().last();
    QCOMPARE(run.label, QStringLiteral("Importing records"));
    QCOMPARE(run.total, 4);
    QCOMPARE(run.steps.last(), cancelAt);
    QVERIFY(run.cancelled);
    QCOMPARE(entryCount(), 1);
    QCOMPARE(gridRows(), before);
    QVERIFY(!form().Label1->isVisible());
    QVERIFY(!form().Label4->isVisible());

    QCOMPARE(importAnswering(0), QStringList());
    QCOMPARE(entryCount(), 2);
    QCOMPARE(gridColumn(3), (QStringList{"Sita", "Gita", "Hari"}));
    QCOMPARE(gridColumn(5), (QStringList{"Error", "", ""}));
    QCOMPARE(gridColumn(6), (QStringList{"", "Error", "Error"}));
}

QTEST_MAIN(TestImport)
#include "tst_import.moc"
