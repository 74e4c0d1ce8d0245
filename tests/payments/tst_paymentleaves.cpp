// The payment form with cheque books: the next number from the books, numbers outside them or
// spoiled refused, a cancelled entry's leaf spoiled, the Printed column, the warning before a
// printed entry is edited, and the report of the listed entries.

#include "FormTest.h"
#include "PdfReader.h"
#include "app/MDIForm1.h"
#include "controls/host/AutoComboHost.h"
#include "controls/host/ZelTextHost.h"
#include "data/ChequeBooks.h"
#include "payments/frmPayment.h"
#include "platform/grid/DataGrid.h"
#include "platform/printer/PrintPreview.h"
#include "platform/ui/GraphicalButton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace pq::chequebook;
using pq::app::MDIForm1;
using pq::forms::DataForm;
using pq::payments::frmPayment;
using pq::ui::Message;
using pq::ui::MsgAnswer;
using pq::ui::MsgButtons;
using pq::ui::MsgIcon;
using namespace formtest;

namespace {

// Every helper and every case reaches the form through this one shared instance, and cleanup hands
// the same instance to endCase after each case.
frmPayment &form()
{
    return frmPayment::instance();
}

// Reads the text the grid's model holds at (row, column); an index the model lacks gives an
// invalid QVariant and so an empty string.
QString cell(int row, int column)
{
    return form().TDBGrid1->model()->index(row, column).data().toString();
}

// The grid column that holds the print stamp; printedColumnAndTheWarningBeforeEditing also checks
// its caption is "Printed".
constexpr int PrintedColumn = 9;

// Builds the expected refusal exactly as the dialogs record it: critical icon, an Ok button only
// and the application title. It is compared whole, so a different icon or button set also fails
// the case.
Message critical(const QString &text)
{
    return {text, pq::ui::applicationTitle(), MsgIcon::Critical, MsgButtons::Ok};
}

} // namespace

// Each private slot is one case on the payment form. FormTest supplies the connection m_cn, the
// scripted dialogs m_dialogs, and the helpers that add banks and entries and drive widgets.
class TestPaymentLeaves : public QObject, private FormTest
{
    Q_OBJECT

    int m_alpha = 0;
    // Opens the form the way a user does, through the main window's Payment toolbar button, so
    // opening it from the toolbar is tested too.
    void open() { openFromToolbar(MDIForm1::instance().cmdPayment, form()); }
    // Alpha Bank's book of leaves 101 to 106: 101 and 103 paid, 102 spoiled blank.
    void alphaWithABook()
    {
        // Kept in m_alpha so the book, the entries and the spoiled leaf below all name the same
        // bank.
        m_alpha = addBank({QStringLiteral("Alpha Bank")});
        pq::data::ChequeBooks books(*m_cn);
        // The book runs from 101 to 106 inclusive, which is six leaves.
        books.addBook(m_alpha, 101, 106, QDate(2024, 1, 1));
        addEntry({.bankId = m_alpha, .chequeNo = 101, .entryDate = QDate(2024, 1, 1)});
        addEntry({.bankId = m_alpha, .chequeNo = 103, .entryDate = QDate(2024, 1, 2)});
        // Spoiled after both entries are added; the cases later in this file count on exactly this
        // blank leaf being in Spoiled_Leaf.
        books.spoilBlankLeaf(m_alpha, 102, QStringLiteral("Torn"), QDate(2024, 1, 3));
    }

private slots:
    void initTestCase()
    {
        // The preview has tests of its own; here cheques print at once.
        pq::printer::setPreviewWanted(false);
        // Runs once before all cases; it is not repeated per case.
        showMainWindow();
    }
    void init()
    {
        startCase();
        // A fixed clock: the spoiled date 2024-03-15 and the Printed stamp "2024-03-15 10:00"
        // checked below both come from this value.
        m_dialogs->setNow(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    }
    void cleanup() { endCase(form()); }

    void nextNumberComesFromTheBooks()
    {
        alphaWithABook();
        open();
        click(form().cmdAdd);
        // Queued before the bank is chosen, because choosing it shows the few-leaves warning,
        // which must find an answer waiting.
        m_dialogs->answer(MsgAnswer::Ok);
        choose(form().cmbBankName, QStringLiteral("Alpha"));
        // 101 and 103 are paid and 102 is spoiled, so 104 is the first leaf past them. A suggested
        // number shows unpadded here, while a saved entry shows six digits.
        QCOMPARE(form().txtChequeNo->text(), QStringLiteral("104"));
        // Of the six leaves 101 to 106, only 104, 105 and 106 are neither paid nor spoiled, which
        // gives the count of 3.
        QCOMPARE(m_dialogs->messages(),
                 QList<Message>{(Message{QStringLiteral("Only 3 cheque leaves remain in the cheque books of Alpha Bank."),
                                         pq::ui::applicationTitle(), MsgIcon::Exclamation, MsgButtons::Ok})});
    }

    // Each row gives the number typed and the refusal expected; an empty message means the save
    // must succeed.
    void numbersOutsideTheBooksOrSpoiledAreRefused_data()
    {
        QTest::addColumn<QString>("chequeNo");
        QTest::addColumn<QString>("message");
        // 200 lies past the book's last leaf, 106; the message pads both the number and the book's
        // range to six digits.
        QTest::newRow("outside") << "200"
                                 << "Cheque No 000200 is not in a cheque book of Alpha Bank (books: 000101 to 000106).";
        QTest::newRow("spoiled") << "102" << "Cheque No 000102 is a spoiled leaf of Alpha Bank.";
        QTest::newRow("in the book") << "105" << "";
    }

    void numbersOutsideTheBooksOrSpoiledAreRefused()
    {
        QFETCH(QString, chequeNo);
        QFETCH(QString, message);
        alphaWithABook();
        open();
        click(form().cmdAdd);
        m_dialogs->answer(MsgAnswer::Ok); // few leaves left
        choose(form().cmbBankName, QStringLiteral("Alpha"));
        fill(form().txtChequeNo, chequeNo);
        fill(form().txtAmount, QStringLiteral("10"));
        // Drops the few-leaves warning so that only what the save raises is compared.
        m_dialogs->clearMessages();
        // An Ok answer is queued only when a refusal is expected, because the refusal box is then
        // the one dialog shown.
        if (!message.isEmpty())
            m_dialogs->answer(MsgAnswer::Ok);
        click(form().cmdAdd);
        if (message.isEmpty()) {
            QCOMPARE(m_dialogs->messageTexts(), QStringList());
            // Saved: the form goes back to Browse with no message.
            QCOMPARE(form().mode(), DataForm::Mode::Browse);
        } else {
            QCOMPARE(m_dialogs->messages(), QList<Message>{critical(message)});
            // Refused: the form stays in Adding, so the user can correct the number.
            QCOMPARE(form().mode(), DataForm::Mode::Adding);
        }
    }

    // A cancelled entry's leaf is spoiled with the reason typed, and never suggested again.
    void cancellingSpoilsTheLeaf()
    {
        alphaWithABook();
        open();
        // The form opens on the entry for cheque 103, padded to six digits.
        QCOMPARE(form().txtChequeNo->text(), QStringLiteral("000103"));
        // The first click starts editing, and the next click on the same button saves.
        click(form().cmdEdit);
        // The reason box is enabled only while Cancel is ticked.
        QVERIFY(!form().txtCancelReason->isEnabled());
        click(form().chkCancel);
        QVERIFY(form().txtCancelReason->isEnabled());
        click(form().txtCancelReason);
        type(QStringLiteral("Misprinted"));
        click(form().cmdEdit);
        QCOMPARE(m_dialogs->messageTexts(), QStringList());
        // Only a cancelled entry's leaf carries an EntryId; the blank leaf 102 has none, so the
        // single row found is 103, dated with the fixed clock's day.
        QCOMPARE(m_cn->scalar({QStringLiteral("SELECT ChequeNo || '|' || Reason || '|' || SpoiledDate FROM "
                                              "Spoiled_Leaf WHERE EntryId IS NOT NULL"),
                               {}})
                     .toString(),
                 QStringLiteral("103|Misprinted|2024-03-15"));
        QCOMPARE(form().txtCancelReason->text(), QStringLiteral("Misprinted"));

        // Unticked again: the leaf is the payment's once more.
        click(form().cmdEdit);
        click(form().chkCancel);
        click(form().cmdEdit);
        // After unticking, the cancel's row is removed and only the blank leaf 102 is left, so the
        // count is 1.
        QCOMPARE(m_cn->scalar({QStringLiteral("SELECT count(*) FROM Spoiled_Leaf"), {}}).toInt(), 1);
    }

    void printedColumnAndTheWarningBeforeEditing()
    {
        const int a = addBank({QStringLiteral("Alpha Bank")});
        addEntry({.bankId = a, .chequeNo = 101, .entryDate = QDate(2024, 1, 1)});
        open();
        // An entry that was never printed shows an empty stamp.
        QCOMPARE(cell(0, PrintedColumn), QString());

        QTemporaryDir dir;
        // The print dialog is accepted with a PDF file in a temporary folder as its output, so the
        // print can run without a real printer.
        m_dialogs->answerPrinter(true, pdf::choice(dir.filePath(QStringLiteral("cheque.pdf"))));
        m_dialogs->answer(MsgAnswer::No); // portrait
        click(form().cmdPrint);
        QCOMPARE(form().TDBGrid1->caption(PrintedColumn), QStringLiteral("Printed"));
        // The stamp is the fixed clock's date and minute.
        QCOMPARE(cell(0, PrintedColumn), QStringLiteral("2024-03-15 10:00"));

        // Editing a printed entry warns first; No keeps it as printed.
        m_dialogs->clearMessages();
        // No is queued before the click so that the warning finds its answer.
        m_dialogs->answer(MsgAnswer::No);
        click(form().cmdEdit);
        const Message warning = m_dialogs->messages().value(0);
        QCOMPARE(warning.text, QStringLiteral("Cheque 000101 was printed on 15/03/2024 10:00. The printed cheque "
                                              "will no longer match. Edit it all the same?"));
        QCOMPARE(warning.defaultButton, 1);
        // Answering No leaves the form in Browse with the entry untouched.
        QCOMPARE(form().mode(), DataForm::Mode::Browse);

        m_dialogs->answer(MsgAnswer::Yes);
        click(form().cmdEdit);
        QCOMPARE(form().mode(), DataForm::Mode::Editing);
        fill(form().txtAmount, QStringLiteral("250"));
        click(form().cmdEdit);
        QCOMPARE(form().mode(), DataForm::Mode::Browse);
        // Saving after a print keeps the stamp and marks it "changed" instead of clearing it.
        QCOMPARE(cell(0, PrintedColumn), QStringLiteral("2024-03-15 10:00 changed"));
    }

    // "Report" prints the entries the list shows, its filter in the heading, with their totals.
    void reportOfTheListedEntries()
    {
        const int a = addBank({QStringLiteral("Alpha Bank")});
        const int b = addBank({QStringLiteral("Beta Bank")});
        addEntry({.bankId = a, .chequeNo = 11, .entryDate = QDate(2024, 1, 1), .amount = QStringLiteral("100.25")});
        addEntry({.bankId = a, .chequeNo = 12, .entryDate = QDate(2024, 1, 2), .amount = QStringLiteral("0.50")});
        addEntry({.bankId = b, .chequeNo = 13, .entryDate = QDate(2024, 1, 3), .amount = QStringLiteral("999.00")});
        open();
        // Filtering column 7 on "Al" matches Alpha Bank only and leaves cheques 11 and 12.
        click(form().TDBGrid1->filterCell(7));
        type(QStringLiteral("Al"));
        QCOMPARE(form().TDBGrid1->model()->rowCount(), 2);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        m_dialogs->answerPrinter(true, pdf::choice(path));
        // The "&" marks the button's mnemonic letter, o.
        QCOMPARE(form().cmdReport->text(), QStringLiteral("Rep&ort"));
        click(form().cmdReport);
        // No message means the report was printed without error.
        QCOMPARE(m_dialogs->messageTexts(), QStringList());

        const QList<pdf::Page> pages = pdf::read(path);
        QCOMPARE(pages.size(), 1);
        const QStringList words = pages[0].texts();
        // The filter as typed, under its column's caption.
        for (const char *expected : {"Register", "Name", "\"Al\"", "000011", "000012", "100.75", "2", "cheques"})
            QVERIFY2(words.contains(QLatin1String(expected)), expected);
        // Beta Bank's cheque and its amount are filtered out, so neither of them is printed.
        QVERIFY(!words.contains(QStringLiteral("000013")));
        QVERIFY(!words.contains(QStringLiteral("999.00")));
    }
};

QTEST_MAIN(TestPaymentLeaves)
#include "tst_paymentleaves.moc"
