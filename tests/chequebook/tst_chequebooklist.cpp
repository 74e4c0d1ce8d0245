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

frmChequeMaster &form()
{
    return frmChequeMaster::instance();
}

ChequeBookList &books()
{
    return *form().lstChequeBooks;
}

void typeInto(QLineEdit *box, const QString &text)
{
    click(box);
    press(Qt::Key_A, Qt::ControlModifier);
    type(text);
}

QStringList row(int r)
{
    QStringList texts;
    for (int c = 0; c < books().lstBooks->columnCount(); ++c)
        texts << books().lstBooks->item(r, c)->text();
    return texts;
}

void clickRow(int r)
{
    QTableWidget *list = books().lstBooks;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(r, 0)).center());
}

} // namespace

class TestChequeBookList : public QObject, private FormTest
{
    Q_OBJECT

    void open() { openFromToolbar(MDIForm1::instance().cmdBankMaster, form()); }

private slots:
    void initTestCase() { showMainWindow(); }
    void init() { startCase(); }
    void cleanup() { endCase(form()); }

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
        QCOMPARE(m_dialogs->messageTexts(), QStringList());
        QCOMPARE(row(0), (QStringList{"000101", "000150", "", "1", "0", "49"}));

        // Overlapping the first book.
        typeInto(books().txtFirstLeaf, QStringLiteral("150"));
        typeInto(books().txtLastLeaf, QStringLiteral("199"));
        m_dialogs->answer(MsgAnswer::Ok);
        click(books().cmdAddBook);
        QCOMPARE(m_dialogs->messageTexts(),
                 QStringList{"Leaves 000150 to 000199 overlap the cheque book 000101 to 000150."});
        QCOMPARE(books().lstBooks->rowCount(), 1);

        // A leaf that never held a payment is spoiled with its reason.
        typeInto(books().txtLeaf, QStringLiteral("102"));
        typeInto(books().txtReason, QStringLiteral("Torn"));
        click(books().cmdSpoilLeaf);
        QCOMPARE(row(0), (QStringList{"000101", "000150", "", "1", "1", "48"}));

        // Payments use the book: it stays.
        m_dialogs->clearMessages();
        clickRow(0);
        QCOMPARE(books().txtFirstLeaf->text(), QStringLiteral("000101"));
        m_dialogs->answer(MsgAnswer::Yes);
        m_dialogs->answer(MsgAnswer::Ok);
        click(books().cmdDeleteBook);
        QCOMPARE(m_dialogs->messageTexts(),
                 (QStringList{"Delete Cheque Book",
                              "The cheque book 000101 to 000150 cannot be deleted: payments use its leaves."}));
        QCOMPARE(books().lstBooks->rowCount(), 1);
    }

    void bookWithoutPaymentsIsChangedAndDeleted()
    {
        addBank({QStringLiteral("Alpha Bank")});
        open();
        typeInto(books().txtFirstLeaf, QStringLiteral("1"));
        typeInto(books().txtLastLeaf, QStringLiteral("25"));
        click(books().cmdAddBook);
        clickRow(0);
        typeInto(books().txtLastLeaf, QStringLiteral("50"));
        click(books().dtpReceived->checkBox());
        click(books().cmdChangeBook);
        QCOMPARE(row(0), (QStringList{"000001", "000050", "15/03/2024", "0", "0", "50"}));
        clickRow(0);
        m_dialogs->answer(MsgAnswer::Yes);
        click(books().cmdDeleteBook);
        QCOMPARE(books().lstBooks->rowCount(), 0);
        QCOMPARE(m_dialogs->messageTexts(), QStringList{"Delete Cheque Book"});
    }

    // While a bank is being entered it has no books to keep.
    void closedWhileABankIsEntered()
    {
        addBank({QStringLiteral("Alpha Bank")});
        open();
        click(form().cmdAdd);
        QVERIFY(!books().isEnabled());
        QCOMPARE(books().lstBooks->rowCount(), 0);
        click(form().cmdClear);
        QVERIFY(books().isEnabled());
    }

    void reportOfEveryBook()
    {
        const int alpha = addBank({QStringLiteral("Alpha Bank")});
        addBank({QStringLiteral("Beta Bank")});
        addEntry({.bankId = alpha, .chequeNo = 103});
        open();
        typeInto(books().txtFirstLeaf, QStringLiteral("101"));
        typeInto(books().txtLastLeaf, QStringLiteral("110"));
        click(books().cmdAddBook);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("books.pdf"));
        m_dialogs->answerPrinter(true, pdf::choice(path));
        // The preview shows the report first; Enter prints it.
        m_dialogs->answerDialog(false, [](QDialog &preview) { QTest::keyClick(&preview, Qt::Key_Return); });
        click(books().cmdReport);
        QCOMPARE(m_dialogs->messageTexts(), QStringList());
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
