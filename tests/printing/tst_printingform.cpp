// Printing from the payment form, opened from the toolbar and driven with clicks and keys against
// a database file of its own; the printer is the real one, printing into PDF files read back.

#include "FormTest.h"
#include "PdfReader.h"

#include "app/MDIForm1.h"
#include "controls/host/AutoComboHost.h"
#include "controls/host/ZelTextHost.h"
#include "payments/frmPayment.h"
#include "platform/grid/DataGrid.h"
#include "platform/printer/PrintPreview.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/GraphicalButton.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace pq::chequebook;
using pq::app::MDIForm1;
using pq::payments::frmPayment;
using pq::ui::MsgAnswer;
using namespace formtest;

Q_DECLARE_METATYPE(pq::ui::MsgAnswer)

namespace {

frmPayment &form() { return frmPayment::instance(); }

pq::grid::DataGrid *grid() { return form().TDBGrid1; }

// Bank A's places, clear of each other so that every word can be found on the page.
ChequeLayout layoutA()
{
    ChequeLayout layout = ChequeLayout::defaults();
    layout[LayoutItem::Payes] = {5500, 2300};
    return layout;
}

// Bank B's lie elsewhere, on a leaf as much wider.
ChequeLayout layoutB()
{
    ChequeLayout layout = layoutA();
    layout.chequeWidth += 400;
    for (ItemPlace &place : layout.items) {
        place.startX += 400;
        place.startY += 300;
        if (place.endX != 0)
            place.endX += 400;
    }
    return layout;
}

// The first word of a text printed at a layout place stands at twips / 50 millimetres.
bool standsAt(const pdf::Page &page, const QString &word, float startX, float startY, double down = 0)
{
    const pdf::Word w = page.word(word);
    const double x = startX / 50;
    const double y = startY / 50 + down;
    if (w.text == word && qAbs(w.xMin - x) < 0.5 && qAbs(w.yMin - y) < 0.5)
        return true;
    qWarning("%s at %g,%g; expected at %g,%g", qPrintable(word), w.xMin, w.yMin, x, y);
    return false;
}

} // namespace

class TestPrintingForm : public QObject, private FormTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void printsTheShownCheque_data();
    void printsTheShownCheque();
    void nothingToPrint();
    void printIsOffWhileNoPaymentIsShown();
    void overrunningLinesAreMarked();
    void printsWithTheBanksOffsetsAndDate();
    void printsEveryTickedEntryWhateverTheListShows();
    void entryThatCannotBeLoadedPrintsNoPage();
    void cancelledBatchKeepsTheFinishedCheques();
    void reportTotalsEachCurrencyAndShowsTheFilterAsTyped();

private:
    int addBank(const QString &name, const ChequeLayout &layout);
    // A payment with every element of the cheque filled.
    int addEntry(int bankId, qint64 chequeNo, const QDate &entryDate, const QString &payee, const QString &amount,
                 bool ticked);
    void open() { openFromToolbar(MDIForm1::instance().cmdPayment, form()); }
};

void TestPrintingForm::initTestCase()
{
    showMainWindow();
    // The preview has tests of its own.
    pq::printer::setPreviewWanted(false);
}

void TestPrintingForm::init()
{
    startCase();
}

void TestPrintingForm::cleanup()
{
    endCase(form());
}

int TestPrintingForm::addBank(const QString &name, const ChequeLayout &layout)
{
    return FormTest::addBank({name, pq::data::HomeCurrencyId, layout, QStringLiteral("AC-") + name.left(1),
                              QStringLiteral("For Orvane Traders"), QStringLiteral("Authorised Signatory")});
}

int TestPrintingForm::addEntry(int bankId, qint64 chequeNo, const QDate &entryDate, const QString &payee,
                               const QString &amount, bool ticked)
{
    const int id = FormTest::addEntry({.bankId = bankId, .chequeNo = chequeNo, .entryDate = entryDate,
                                       .amount = amount, .pay1 = payee, .chequeDate = QDate(2024, 3, 20),
                                       .print = ticked});
    m_cn->execute({QStringLiteral("UPDATE Bank_Entry SET PayesAC = 1, BarrerValue = 1, ChkNonNegotiable = 1, "
                                  "NotOver = '5,000' WHERE EntryId = ?"),
                   {id}});
    return id;
}

void TestPrintingForm::printsTheShownCheque_data()
{
    QTest::addColumn<MsgAnswer>("landscape");
    QTest::addColumn<double>("down");

    QTest::newRow("portrait") << MsgAnswer::No << 0.0;
    // A4 landscape is 16838 twips wide, the bank's cheque 10290: (16838 - 10290) / 56 = 116.9.
    QTest::newRow("landscape") << MsgAnswer::Yes << 117.0;
}

void TestPrintingForm::printsTheShownCheque()
{
    QFETCH(MsgAnswer, landscape);
    QFETCH(double, down);
    const int a = addBank(QStringLiteral("Alpha Bank"), layoutA());
    addEntry(a, 150, QDate(2024, 3, 10), QStringLiteral("Anand Rao"), QStringLiteral("1234567"), false);
    open();
    // The newest entry is shown; its figures are grouped the Indian way.
    QTest::mouseClick(form().sstab1->tabBar(), Qt::LeftButton, {}, form().sstab1->tabBar()->tabRect(1).center());
    QCOMPARE(form().txtAmount->text(), QStringLiteral("12,34,567.00"));

    const QString path = QDir(m_db->dir()).filePath(QStringLiteral("cheque.pdf"));
    m_dialogs->answerPrinter(true, pdf::choice(path));
    m_dialogs->answer(landscape);
    click(form().cmdPrint);

    QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("Print In Landscape")});
    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 1);
    const pdf::Page &page = pages[0];
    const ChequeLayout l = layoutA();
    const auto at = [&](const QString &word, LayoutItem item, double up = 0) {
        return standsAt(page, word, l[item].startX, l[item].startY, down - up);
    };
    QVERIFY(at(QStringLiteral("_____________"), LayoutItem::Payes, 4));
    QVERIFY(at(QStringLiteral("A/c"), LayoutItem::Payes));
    // The date in the bank's format, the default.
    QVERIFY(at(QStringLiteral("20/03/2024"), LayoutItem::Date));
    QVERIFY(at(QStringLiteral("Anand"), LayoutItem::Pay1));
    QVERIFY(at(QStringLiteral("***********"), LayoutItem::Barrer));
    QVERIFY(at(QStringLiteral("12,34,567.00"), LayoutItem::Amount));
    QVERIFY(at(QStringLiteral("Not"), LayoutItem::NotOver));
    QVERIFY(at(QStringLiteral("Non-Negotiable"), LayoutItem::NonNegotiable));
    QVERIFY(at(QStringLiteral("AC-A"), LayoutItem::AccountNo));
    QVERIFY(at(QStringLiteral("For"), LayoutItem::For));
    QVERIFY(at(QStringLiteral("Authorised"), LayoutItem::Signature));
    // The words line begins with a space, which moves its first word a little right.
    const pdf::Word twelve = page.word(QStringLiteral("Twelve"));
    QVERIFY(twelve.xMin > l[LayoutItem::Rupees1].startX / 50 && twelve.xMin < l[LayoutItem::Rupees1].startX / 50 + 1);
    QVERIFY(qAbs(twelve.yMin - (l[LayoutItem::Rupees1].startY / 50 + down)) < 0.5);

    if (landscape == MsgAnswer::No) {
        // For a reviewer: the printed cheque and a picture of it beside the build.
        const QDir build(qEnvironmentVariable("PAYQUILL_BIN_DIR") + QStringLiteral("/.."));
        const QString kept = build.filePath(QStringLiteral("printed-cheque.pdf"));
        QFile::remove(kept);
        QVERIFY(QFile::copy(path, kept));
        const QImage picture = pdf::render(kept, 150, build.filePath(QStringLiteral("printed-cheque.png")));
        QVERIFY(!picture.isNull());
        qInfo("Printed cheque: %s", qPrintable(QDir::cleanPath(kept)));
    }
}

void TestPrintingForm::nothingToPrint()
{
    open();
    // No entry at all: nothing is asked.
    click(form().cmdPrint);
    QCOMPARE(m_dialogs->printerRequests(), 0);
    form().unload();

    const int a = addBank(QStringLiteral("Alpha Bank"), layoutA());
    addEntry(a, 150, QDate(2024, 3, 10), QStringLiteral("Anand"), QStringLiteral("10"), false);
    open();
    // A cancelled dialog prints nothing and asks nothing, for one cheque or the ticked ones.
    const QString path = QDir(m_db->dir()).filePath(QStringLiteral("nothing.pdf"));
    m_dialogs->answerPrinter(false, pdf::choice(path));
    click(form().cmdPrint);
    m_dialogs->answerPrinter(false, pdf::choice(path));
    click(form().Command1);
    QCOMPARE(m_dialogs->printerRequests(), 2);
    QVERIFY(m_dialogs->messages().isEmpty());

    // With nothing ticked no page goes to the printer, not even an empty one.
    m_dialogs->answerPrinter(true, pdf::choice(path));
    m_dialogs->answer(MsgAnswer::No);
    click(form().Command1);
    QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("Print In Landscape")});
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(form().rsList()->recordCount(), 1);
}

void TestPrintingForm::printIsOffWhileNoPaymentIsShown()
{
    const int a = addBank(QStringLiteral("Alpha Bank"), layoutA());
    addEntry(a, 150, QDate(2024, 3, 10), QStringLiteral("Anand"), QStringLiteral("10"), false);
    open();
    QVERIFY(form().cmdPrint->isEnabled());

    // A filter that leaves no payment: the details are empty, and Print neither works nor asks.
    QTest::mouseClick(grid()->filterCell(6), Qt::LeftButton);
    type(QStringLiteral("Nobody"));
    QCOMPARE(form().rsList()->recordCount(), 0);
    QTest::mouseClick(form().sstab1->tabBar(), Qt::LeftButton, {}, form().sstab1->tabBar()->tabRect(1).center());
    QVERIFY(!form().cmdPrint->isEnabled());
    press(Qt::Key_P, Qt::AltModifier);
    click(form().cmdPrint);
    QCOMPARE(m_dialogs->printerRequests(), 0);

    // The payment shown again, Print is back.
    QTest::mouseClick(form().sstab1->tabBar(), Qt::LeftButton, {}, form().sstab1->tabBar()->tabRect(0).center());
    QTest::mouseClick(grid()->filterCell(6), Qt::LeftButton);
    for (int i = 0; i < 6; ++i)
        press(Qt::Key_Backspace);
    QCOMPARE(form().rsList()->recordCount(), 1);
    QVERIFY(form().cmdPrint->isEnabled());
}

void TestPrintingForm::overrunningLinesAreMarked()
{
    // A "For" text wider than the room up to the leaf's edge (45.8 mm), and a short first payee line.
    ChequeLayout layout = layoutA();
    layout[LayoutItem::Pay1].endX = layout[LayoutItem::Pay1].startX + 2000;
    const int a = FormTest::addBank({QStringLiteral("Alpha Bank"), pq::data::HomeCurrencyId, layout, QStringLiteral("AC-A"),
                                     QStringLiteral("For Orvane Traders and Exporters"), QStringLiteral("Signatory")});
    addEntry(a, 150, QDate(2024, 3, 10), QStringLiteral("Anand"), QStringLiteral("10"), false);
    open();
    QTest::mouseClick(form().sstab1->tabBar(), Qt::LeftButton, {}, form().sstab1->tabBar()->tabRect(1).center());
    const pq::payments::OverrunMarks &marks = form().overrunMarks();
    QVERIFY(marks.marked(form().lblFor));
    QVERIFY(!marks.marked(form().lblSignature));
    QVERIFY(!marks.marked(form().cmbPay1));

    // Typing a payee too long for its 40 mm line marks it at once.
    click(form().cmdEdit);
    QTest::mouseClick(editOf(form().cmbPay1), Qt::LeftButton);
    press(Qt::Key_End);
    const QString more = QStringLiteral(" Venkataraman Subramaniam");
    type(more);
    QVERIFY(marks.marked(form().cmbPay1));
    QVERIFY(!form().cmbPay1->toolTip().isEmpty());
    for (int i = 0; i < more.size(); ++i)
        press(Qt::Key_Backspace);
    QVERIFY(!marks.marked(form().cmbPay1));
}

void TestPrintingForm::printsWithTheBanksOffsetsAndDate()
{
    const int a = addBank(QStringLiteral("Alpha Bank"), layoutA());
    m_cn->execute({QStringLiteral("UPDATE Bank_Master SET DriftXPortrait = 25, DriftYPortrait = -10, "
                                  "DateFormat = 'dd MMM yyyy' WHERE BankId = ?"),
                   {a}});
    addEntry(a, 150, QDate(2024, 3, 10), QStringLiteral("Anand Rao"), QStringLiteral("100"), false);
    open();
    QTest::mouseClick(form().sstab1->tabBar(), Qt::LeftButton, {}, form().sstab1->tabBar()->tabRect(1).center());
    // The form shows the date as it will print.
    QCOMPARE(form().dtpChequeDate->dateBox()->text(), QStringLiteral("20 Mar 2024"));

    const QString path = QDir(m_db->dir()).filePath(QStringLiteral("offsets.pdf"));
    m_dialogs->answerPrinter(true, pdf::choice(path));
    m_dialogs->answer(MsgAnswer::No);
    click(form().cmdPrint);

    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 1);
    const ChequeLayout l = layoutA();
    // 2.5 mm right and 1 mm up.
    QVERIFY(standsAt(pages[0], QStringLiteral("Anand"), l[LayoutItem::Pay1].startX + 125, l[LayoutItem::Pay1].startY - 50));
    QVERIFY(standsAt(pages[0], QStringLiteral("20"), l[LayoutItem::Date].startX + 125, l[LayoutItem::Date].startY - 50));
    QVERIFY(!pages[0].word(QStringLiteral("Mar")).text.isEmpty());
    QVERIFY(!pages[0].word(QStringLiteral("2024")).text.isEmpty());
}

void TestPrintingForm::printsEveryTickedEntryWhateverTheListShows()
{
    const int a = addBank(QStringLiteral("Alpha Bank"), layoutA());
    const int b = addBank(QStringLiteral("Beta Bank"), layoutB());
    addEntry(a, 150, QDate(2024, 3, 10), QStringLiteral("Anand"), QStringLiteral("1234567"), true);
    addEntry(b, 7, QDate(2024, 3, 9), QStringLiteral("Bela"), QStringLiteral("999"), true);
    addEntry(a, 151, QDate(2024, 3, 8), QStringLiteral("Zubin"), QStringLiteral("5"), false);
    addEntry(a, 152, QDate(2024, 3, 7), QStringLiteral("Chitra"), QStringLiteral("0.5"), true);
    open();

    // The list is filtered down to the unticked entry through the filter bar.
    QTest::mouseClick(grid()->filterCell(6), Qt::LeftButton);
    type(QStringLiteral("Zub"));
    QCOMPARE(form().rsList()->recordCount(), 1);

    const QString path = QDir(m_db->dir()).filePath(QStringLiteral("batch.pdf"));
    m_dialogs->answerPrinter(true, pdf::choice(path));
    m_dialogs->answer(MsgAnswer::No);
    click(form().Command1);

    // One page for each ticked entry, in the list's order, at its own bank's places, its figures
    // grouped in threes.
    QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("Print In Landscape")});
    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 3);
    const struct
    {
        const char *payee;
        ChequeLayout layout;
        const char *figures;
    } expected[] = {
        {"Anand", layoutA(), "1,234,567.00"},
        {"Bela", layoutB(), "999.00"},
        {"Chitra", layoutA(), ".50"},
    };
    for (int i = 0; i < 3; ++i) {
        const ChequeLayout &l = expected[i].layout;
        QVERIFY(standsAt(pages[i], QLatin1String(expected[i].payee), l[LayoutItem::Pay1].startX,
                         l[LayoutItem::Pay1].startY));
        QVERIFY(standsAt(pages[i], QLatin1String(expected[i].figures), l[LayoutItem::Amount].startX,
                         l[LayoutItem::Amount].startY));
        QVERIFY(standsAt(pages[i], QStringLiteral("_____________"), l[LayoutItem::Payes].startX,
                         l[LayoutItem::Payes].startY, -4));
        QVERIFY(pages[i].word(QStringLiteral("Zubin")).text.isEmpty());
    }

    // Afterwards the list shows every entry, with no filter left in its filter bar, and the
    // details show its current entry; the ticks stay.
    QCOMPARE(form().rsList()->filter(), QString());
    QCOMPARE(form().rsList()->recordCount(), 4);
    QCOMPARE(grid()->model()->rowCount(), 4);
    QCOMPARE(grid()->filterText(6), QString());
    QCOMPARE(form().cmbPay1->text(), QStringLiteral("Anand"));
    QCOMPARE(m_cn->scalar({QStringLiteral("SELECT COUNT(*) FROM Bank_Entry WHERE PrintCheque = -1"), {}}).toInt(), 3);
}

void TestPrintingForm::entryThatCannotBeLoadedPrintsNoPage()
{
    const int a = addBank(QStringLiteral("Alpha Bank"), layoutA());
    const int broken = addBank(QStringLiteral("Broken Bank"), layoutA());
    m_cn->execute({QStringLiteral("UPDATE Bank_Master SET BarrerStartY = NULL WHERE BankId = ?"), {broken}});
    addEntry(a, 150, QDate(2024, 3, 10), QStringLiteral("Anand"), QStringLiteral("10"), true);
    addEntry(broken, 9, QDate(2024, 3, 9), QStringLiteral("Bela"), QStringLiteral("20"), true);
    addEntry(a, 152, QDate(2024, 3, 8), QStringLiteral("Chitra"), QStringLiteral("30"), true);
    open();

    const QString path = QDir(m_db->dir()).filePath(QStringLiteral("batch.pdf"));
    m_dialogs->answerPrinter(true, pdf::choice(path));
    m_dialogs->answer(MsgAnswer::No);
    m_dialogs->answer(MsgAnswer::Ok);
    m_dialogs->answer(MsgAnswer::Ok);
    click(form().Command1);

    // The row change reports its failure, the batch goes on, and the cheque left out is named.
    QCOMPARE(m_dialogs->messageTexts(),
             (QStringList{QStringLiteral("Print In Landscape"), QStringLiteral("The layout column BarrerStartY is empty."),
                          QStringLiteral("These cheques were not printed:\n000009: could not be loaded.")}));
    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 2);
    QVERIFY(!pages[0].word(QStringLiteral("Anand")).text.isEmpty());
    QVERIFY(!pages[1].word(QStringLiteral("Chitra")).text.isEmpty());
    QCOMPARE(form().rsList()->recordCount(), 3);
}

void TestPrintingForm::cancelledBatchKeepsTheFinishedCheques()
{
    const int a = addBank(QStringLiteral("Alpha Bank"), layoutA());
    addEntry(a, 150, QDate(2024, 3, 10), QStringLiteral("Anand"), QStringLiteral("10"), true);
    addEntry(a, 151, QDate(2024, 3, 9), QStringLiteral("Zubin"), QStringLiteral("5"), false);
    addEntry(a, 152, QDate(2024, 3, 8), QStringLiteral("Bela"), QStringLiteral("20"), true);
    addEntry(a, 153, QDate(2024, 3, 7), QStringLiteral("Chitra"), QStringLiteral("30"), true);
    open();
    QTest::mouseClick(grid()->filterCell(6), Qt::LeftButton);
    type(QStringLiteral("Zub"));
    QCOMPARE(form().rsList()->recordCount(), 1);

    // Cancel in the progress once the first cheque is done.
    const QString path = QDir(m_db->dir()).filePath(QStringLiteral("batch.pdf"));
    m_dialogs->answerPrinter(true, pdf::choice(path));
    m_dialogs->answer(MsgAnswer::No);
    m_dialogs->cancelProgressAt(1);
    m_dialogs->answer(MsgAnswer::Ok);
    click(form().Command1);

    QCOMPARE(m_dialogs->messageTexts(),
             (QStringList{QStringLiteral("Print In Landscape"),
                          QStringLiteral("Printing was cancelled.\nThese cheques were printed: 000150\n"
                                         "These cheques were not printed:\n"
                                         "000152, 000153: printing was cancelled before them.")}));
    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 1);
    QVERIFY(!pages[0].word(QStringLiteral("Anand")).text.isEmpty());
    // The list shows every entry again, as after a run to the end.
    QCOMPARE(form().rsList()->filter(), QString());
    QCOMPARE(grid()->model()->rowCount(), 4);
    QCOMPARE(grid()->filterText(6), QString());
    QCOMPARE(form().cmbPay1->text(), QStringLiteral("Anand"));
}

void TestPrintingForm::reportTotalsEachCurrencyAndShowsTheFilterAsTyped()
{
    const int a = addBank(QStringLiteral("Alpha Bank"), layoutA());
    // Argentine and Mexican pesos (currencies 7 and 120) are both "$".
    const struct
    {
        qint64 chequeNo;
        const char *amount;
        const char *payee;
        int currencyId;
    } entries[] = {{150, "100.00", "Repairs Ltd", 7}, {151, "1.09", "Rent House", 7},
                   {152, "3200.21", "Repco", 120}, {153, "5.00", "Other Traders", 120}};
    for (const auto &e : entries) {
        FormTest::addEntry({.bankId = a, .chequeNo = e.chequeNo, .amount = QLatin1String(e.amount),
                            .pay1 = QLatin1String(e.payee), .currencyId = e.currencyId});
    }
    open();
    QTest::mouseClick(grid()->filterCell(6), Qt::LeftButton);
    type(QStringLiteral("Re"));
    QCOMPARE(form().rsList()->recordCount(), 3);

    pq::printer::RecordingPrinter printer;
    m_dialogs->answerPrinter(true, pdf::choice());
    click(form().cmdReport);

    QStringList lines;
    for (const QString &printed : printer.printed())
        lines << printed.section(QLatin1Char(' '), 1).simplified();
    QVERIFY2(lines.contains(QStringLiteral("Filter: Pay Name \"Re\"")), qPrintable(lines.join(u'\n')));
    QVERIFY(lines.contains(QStringLiteral("Alpha Bank 2 cheques 101.09 $ ARS Pesos")));
    QVERIFY(lines.contains(QStringLiteral("Alpha Bank 1 cheque 3,200.21 $ MXN Pesos")));
}

QTEST_MAIN(TestPrintingForm)
#include "tst_printingform.moc"
