// The cheque books under the bank on the cheque book form: added, refused when they overlap,
// kept while payments use their leaves, leaves spoiled, and the report of every book.

#include "FormTest.h"
#include "PdfReader.h"
#include "app/MDIForm1.h"
#include "chequebook/ChequeBookList.h"
#include "chequebook/frmChequeMaster.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/GraphicalButton.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using pq::app::MDIForm1;
using pq::chequebook::ChequeBookList;
using pq::chequebook::frmChequeMaster;
using pq::ui::MsgAnswer;
using namespace formtest;

namespace {

// The form is a single shared instance, so every case works on the same widgets.
frmChequeMaster &form()
{
    return frmChequeMaster::instance();
}

ChequeBookList &books()
{
    return *form().lstChequeBooks;
}

// The click focuses the box and Ctrl+A selects what it already holds, so the typed text replaces
// earlier input rather than adding to it.
void typeInto(QLineEdit *box, const QString &text)
{
    click(box);
    press(Qt::Key_A, Qt::ControlModifier);
    type(text);
}

// Assumes row r exists and every column has an item; the cells' texts come back in column order.
QStringList row(int r)
{
    QStringList texts;
    for (int c = 0; c < books().lstBooks->columnCount(); ++c)
        texts << books().lstBooks->item(r, c)->text();
    return texts;
}

// Goes through the clipboard and Ctrl+V on the focused box, so a paste meets the same checks a
// user's paste does.
void paste(const QString &text)
{
    QApplication::clipboard()->setText(text);
    press(Qt::Key_V, Qt::ControlModifier);
}

// Clicking the centre of the first cell chooses the book and gives the list focus; the form then
// fills the leaf boxes from that book.
void clickRow(int r)
{
    QTableWidget *list = books().lstBooks;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(r, 0)).center());
}

} // namespace

// Each case starts from a clean state set up by FormTest; the form is opened through its toolbar
// button, as a user opens it.
class TestChequeBookList : public QObject, private FormTest
{
    Q_OBJECT

    void open() { openFromToolbar(MDIForm1::instance().cmdBankMaster, form()); }

private slots:
    void initTestCase() { showMainWindow(); }
    void init() { startCase(); }
    void cleanup() { endCase(form()); }

    // Leaf 101 is used by a payment before the form opens. In each row, the fourth and fifth cells
    // count used and spoiled leaves, and the sixth is the rest of the book: 50 leaves less 1 gives
    // 49.
    void booksAreAddedAndGuarded()
    {
        const int bank = addBank({QStringLiteral("Alpha Bank")});
        addEntry({.bankId = bank, .chequeNo = 101});
        open();
        QVERIFY(books().isEnabled());
        QCOMPARE(books().lstBooks->rowCount(), 0);

        typeInto(books().txtFirstLeaf, QStringLiteral("101"));
        typeInto(books().txtLastLeaf, QStringLiteral("150"));
        click(books().cmdAddBook);
        // No message was raised, so the book was accepted as typed.
        QCOMPARE(m_dialogs->messageTexts(), QStringList());
        QCOMPARE(row(0), (QStringList{"000101", "000150", "", "1", "0", "49"}));

        // Overlapping the first book.
        typeInto(books().txtFirstLeaf, QStringLiteral("150"));
        typeInto(books().txtLastLeaf, QStringLiteral("199"));
        // Answers are queued before the click that raises the message.
        m_dialogs->answer(MsgAnswer::Ok);
        click(books().cmdAddBook);
        QCOMPARE(m_dialogs->messageTexts(),
                 QStringList{"Leaves 000150 to 000199 overlap the cheque book 000101 to 000150."});
        QCOMPARE(books().lstBooks->rowCount(), 1);

        // A leaf that never held a payment is spoiled with its reason.
        typeInto(books().txtLeaf, QStringLiteral("102"));
        typeInto(books().txtReason, QStringLiteral("Torn"));
        click(books().cmdSpoilLeaf);
        // Spoiling leaf 102 raises the fifth cell to 1, leaving 50 − 1 − 1 = 48.
        QCOMPARE(row(0), (QStringList{"000101", "000150", "", "1", "1", "48"}));

        // Payments use the book: it stays.
        m_dialogs->clearMessages();
        clickRow(0);
        // Choosing the row shows its first leaf padded to six digits.
        QCOMPARE(books().txtFirstLeaf->text(), QStringLiteral("000101"));
        // Two answers: Yes to the delete question, then Ok to the refusal that follows it.
        m_dialogs->answer(MsgAnswer::Yes);
        m_dialogs->answer(MsgAnswer::Ok);
        click(books().cmdDeleteBook);
        QCOMPARE(m_dialogs->messageTexts(),
                 (QStringList{"Delete Cheque Book",
                              "The cheque book 000101 to 000150 cannot be deleted: payments use its leaves."}));
        QCOMPARE(books().lstBooks->rowCount(), 1);
    }

    // No payment uses these leaves, so the book can be widened and then deleted.
    void bookWithoutPaymentsIsChangedAndDeleted()
    {
        addBank({QStringLiteral("Alpha Bank")});
        open();
        typeInto(books().txtFirstLeaf, QStringLiteral("1"));
        typeInto(books().txtLastLeaf, QStringLiteral("25"));
        click(books().cmdAddBook);
        clickRow(0);
        typeInto(books().txtLastLeaf, QStringLiteral("50"));
        // Ticking the picker's box gives the book a received date, which then shows in the third
        // cell.
        click(books().dtpReceived->checkBox());
        click(books().cmdChangeBook);
        QCOMPARE(row(0), (QStringList{"000001", "000050", "15/03/2024", "0", "0", "50"}));
        clickRow(0);
        m_dialogs->answer(MsgAnswer::Yes);
        click(books().cmdDeleteBook);
        QCOMPARE(books().lstBooks->rowCount(), 0);
        // Only the confirmation was shown; no refusal followed it.
        QCOMPARE(m_dialogs->messageTexts(), QStringList{"Delete Cheque Book"});
    }

    // While a bank is being entered it has no books to keep.
    void closedWhileABankIsEntered()
    {
        addBank({QStringLiteral("Alpha Bank")});
        open();
        // Adding a new bank disables the books list and empties it; Clear gives the list back.
        click(form().cmdAdd);
        QVERIFY(!books().isEnabled());
        QCOMPARE(books().lstBooks->rowCount(), 0);
        click(form().cmdClear);
        QVERIFY(books().isEnabled());
    }

    // A leaf is refused as it is typed or pasted when no cheque could carry its number; what is
    // typed up to then stays.
    void leavesOutsideTheRangeAreRefusedAsTyped_data()
    {
        // typed is entered key by key and pasted is then pasted after it; kept is what the box
        // holds at the end, and refusals is the number of messages expected.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("refusals");
        QTest::newRow("highest") << "2147483647" << "" << "2147483647" << 0;
        // 2147483648 is one more than the largest 32-bit int, so its last digit is refused and the
        // nine digits before it stay.
        QTest::newRow("one past the highest") << "2147483648" << "" << "214748364" << 1;
        // A paste that is out of range is refused as a whole, not cut short.
        QTest::newRow("64-bit highest pasted") << "" << "9223372036854775807" << "" << 1;
        QTest::newRow("pasted after digits") << "12" << "99999999999" << "12" << 1;
        QTest::newRow("minus sign") << "-5" << "" << "5" << 1;
        // Only the letter is refused; the digits on either side of it stay.
        QTest::newRow("letter") << "1e5" << "" << "15" << 1;
        QTest::newRow("leading zeros") << "000101" << "" << "000101" << 0;
    }

    void leavesOutsideTheRangeAreRefusedAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QFETCH(int, refusals);
        addBank({QStringLiteral("Alpha Bank")});
        open();
        // Each of the three leaf boxes is checked in turn. Messages are cleared, and one Ok is
        // queued for each refusal expected.
        for (QLineEdit *box : {books().txtFirstLeaf.data(), books().txtLastLeaf.data(), books().txtLeaf.data()}) {
            m_dialogs->clearMessages();
            for (int i = 0; i < refusals; ++i)
                m_dialogs->answer(MsgAnswer::Ok);
            typeInto(box, typed);
            if (!pasted.isEmpty())
                paste(pasted);
            QCOMPARE(box->text(), kept);
            // QStringList(n, text) holds n copies of the message, so the count of refusals is
            // checked as well as their wording.
            QCOMPARE(m_dialogs->messageTexts(), QStringList(refusals, "Cheque numbers run from 1 to 2147483647."));
        }
    }

    // The ends of the range make a book; a leaf 0 does not, and nothing wraps when shown.
    void bookAtTheEndsOfTheRange()
    {
        addBank({QStringLiteral("Alpha Bank")});
        open();
        // Zero is accepted while typing; it is refused only when Add Book checks the range.
        typeInto(books().txtFirstLeaf, QStringLiteral("0"));
        typeInto(books().txtLastLeaf, QStringLiteral("0"));
        m_dialogs->answer(MsgAnswer::Ok);
        click(books().cmdAddBook);
        QCOMPARE(m_dialogs->messageTexts(), QStringList{"Leaves must be numbered from 1 to 2147483647."});
        QCOMPARE(books().lstBooks->rowCount(), 0);

        typeInto(books().txtFirstLeaf, QStringLiteral("2147483600"));
        typeInto(books().txtLastLeaf, QStringLiteral("2147483647"));
        click(books().cmdAddBook);
        // 2147483647 − 2147483600 + 1 gives 48 leaves, and both ends show in full.
        QCOMPARE(row(0), (QStringList{"2147483600", "2147483647", "", "0", "0", "48"}));
    }

    // Change Book and Delete Book without a chosen book say so; Tab and Shift+Tab leave the list
    // of books; every box has its access key; a pasted reason stays one line.
    void keptByKeyboard()
    {
        addBank({QStringLiteral("Alpha Bank")});
        open();
        typeInto(books().txtFirstLeaf, QStringLiteral("1"));
        typeInto(books().txtLastLeaf, QStringLiteral("25"));
        click(books().cmdAddBook);

        // The list has no choice once the book is added.
        QVERIFY(books().lstBooks->selectedItems().isEmpty());
        m_dialogs->answer(MsgAnswer::Ok);
        click(books().cmdChangeBook);
        m_dialogs->answer(MsgAnswer::Ok);
        click(books().cmdDeleteBook);
        QCOMPARE(m_dialogs->messageTexts(), (QStringList{"Select Cheque Book", "Select Cheque Book"}));
        QCOMPARE(row(0), (QStringList{"000001", "000025", "", "0", "0", "25"}));

        clickRow(0);
        QVERIFY(books().lstBooks->hasFocus());
        // Tab and Shift+Tab move the focus out of the list, not from cell to cell.
        press(Qt::Key_Tab);
        QVERIFY(!books().lstBooks->hasFocus());
        clickRow(0);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(!books().lstBooks->hasFocus());

        // Each Alt key must move the focus to its box; the key's name is printed if it fails.
        const QList<std::pair<Qt::Key, QWidget *>> keys{{Qt::Key_S, books().txtFirstLeaf},
                                                        {Qt::Key_T, books().txtLastLeaf},
                                                        {Qt::Key_I, books().dtpReceived},
                                                        {Qt::Key_F, books().txtLeaf},
                                                        {Qt::Key_N, books().txtReason}};
        for (const auto &[key, box] : keys) {
            press(key, Qt::AltModifier);
            QVERIFY2(hasFocus(box), qPrintable(QKeySequence(key).toString()));
        }

        // The tab and the CR-LF pair each become a single space, so the reason stays on one line.
        paste(QStringLiteral("Torn\tby the\r\nprinter"));
        QCOMPARE(books().txtReason->text(), QStringLiteral("Torn by the printer"));
    }

    void reportOfEveryBook()
    {
        // Beta Bank has no books, so it must not appear in the report. Alpha's book of 10 leaves
        // has one used by a payment, leaving the 9 that the test looks for.
        const int alpha = addBank({QStringLiteral("Alpha Bank")});
        addBank({QStringLiteral("Beta Bank")});
        addEntry({.bankId = alpha, .chequeNo = 103});
        open();
        typeInto(books().txtFirstLeaf, QStringLiteral("101"));
        typeInto(books().txtLastLeaf, QStringLiteral("110"));
        click(books().cmdAddBook);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("books.pdf"));
        // The printer dialog is answered with a PDF file, which is read back after printing.
        m_dialogs->answerPrinter(true, pdf::choice(path));
        // The preview shows the report first; Enter prints it.
        m_dialogs->answerDialog(false, [](QDialog &preview) { QTest::keyClick(&preview, Qt::Key_Return); });
        click(books().cmdReport);
        QCOMPARE(m_dialogs->messageTexts(), QStringList());
        // The report of these books fits on one page.
        const QList<pdf::Page> pages = pdf::read(path);
        QCOMPARE(pages.size(), 1);
        const QStringList words = pages[0].texts();
        for (const char *expected : {"Cheque", "Books", "Alpha", "000101", "000110", "9"})
            QVERIFY2(words.contains(QLatin1String(expected)), expected);
        QVERIFY(!words.contains(QStringLiteral("Beta")));
    }
};

QTEST_MAIN(TestChequeBookList)
#include "tst_chequebooklist.moc"
