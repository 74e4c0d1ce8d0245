#include "FakeChequeForm.h"
#include "PdfReader.h"

#include "platform/printer/QtPrinter.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "printing/ChequePrinting.h"
#include "printing/PrintAt.h"

#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace pq::printing;
using pq::printer::QtPrinter;
using pq::printer::RecordingPrinter;
using pq::ui::MsgAnswer;
using pq::ui::ScriptedDialogs;
using fixture::Entry;
using fixture::FakeChequeForm;

Q_DECLARE_METATYPE(pq::printing::ChequeFace)
Q_DECLARE_METATYPE(pq::ui::MsgAnswer)

namespace {

QString shortDate(const QDate &date) { return QLocale::system().toString(date, QLocale::ShortFormat); }

FakeChequeForm formShowing(const ChequeFace &face)
{
    FakeChequeForm form;
    form.entries << Entry{QStringLiteral("000150"), false, face};
    form.shown = face;
    return form;
}

// Three ticked entries of two banks, with unticked ones between them; bank B's places lie
// 200 twips right and 500 down of bank A's.
FakeChequeForm batchForm()
{
    FakeChequeForm form;
    form.entries << Entry{QStringLiteral("000150"), true, fixture::face(QStringLiteral("Anand"), QStringLiteral("12,34,567.00"))}
                 << Entry{QStringLiteral("000151"), false, fixture::face(QStringLiteral("Unticked"), QStringLiteral("5.00"))}
                 << Entry{QStringLiteral("000007"), true, fixture::face(QStringLiteral("Bela"), QStringLiteral("999"), 200, 500)}
                 << Entry{QStringLiteral("000152"), true, fixture::face(QStringLiteral("Chitra"), QStringLiteral("0.50"))};
    form.entries[2].face.imgChequeWidth = 9800;
    // The form shows an unticked entry when the button is pressed.
    form.shown = form.entries[1].face;
    return form;
}

// The printed texts without their places.
QStringList texts(const QStringList &printed)
{
    QStringList list;
    for (const QString &line : printed)
        list << line.section(QLatin1Char(' '), 1);
    return list;
}

QStringList texts(const pq::printer::PrintedPage &page)
{
    QStringList list;
    for (const pq::printer::PrintedText &t : page)
        list << t.text;
    return list;
}

} // namespace

class TestChequePrinting : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void printAtCorrectsForTheOrientation_data();
    void printAtCorrectsForTheOrientation();

    // The calls a cheque makes.
    void singleChequeSetsUpAndPrintsEveryElementInOrder();
    void elementConditions_data();
    void elementConditions();
    void orientation_data();
    void orientation();
    void cancelledDialogPrintsNothingAndAsksNothing();
    void nothingHappensWhenNoPaymentIsShown();
    void chequeBeyondThePaperIsRefusedBeforeAnythingPrints();
    void singleChequeFailureAbandonsTheDocument_data();
    void singleChequeFailureAbandonsTheDocument();

    void batchPrintsEachTickedEntryOnItsOwnPage();
    void batchSkipsAnEntryThatFailsToLoad();
    void batchFailureKeepsTheFinishedCheques();
    void batchWithNothingTickedSendsNoPage();
    void batchPrintsThePagesChosenInTheDialog_data();
    void batchPrintsThePagesChosenInTheDialog();
    void singleChequeOffersNoPagesAndNoEarlierRangeCarries();

    // What reaches the paper.
    void pdfPlacesEveryElement_data();
    void pdfPlacesEveryElement();
    void pdfBatchPagesAtEachBanksPlaces();

private:
    QTemporaryDir m_dir;
};

void TestChequePrinting::printAtCorrectsForTheOrientation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("printed");

    // Portrait takes its corrections off, landscape adds its own.
    QTest::newRow("portrait") << int(pq::printer::Portrait) << QStringLiteral("49,18 Text");
    QTest::newRow("landscape") << int(pq::printer::Landscape) << QStringLiteral("53,28 Text");
}

void TestChequePrinting::printAtCorrectsForTheOrientation()
{
    QFETCH(int, orientation);
    QFETCH(QString, printed);
    RecordingPrinter printer;
    printer.setScaleMode(pq::printer::ScaleMode::Millimetres);
    printer.setOrientation(orientation);
    PrintAt(printer, 50, 20, QStringLiteral("Text"), 1, 2, 3, 8);
    QCOMPARE(printer.printed(), QStringList{printed});
}

void TestChequePrinting::singleChequeSetsUpAndPrintsEveryElementInOrder()
{
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    RecordingPrinter printer;
    FakeChequeForm form = formShowing(fixture::face(QStringLiteral("Ramesh Kumar"), QStringLiteral("12,34,567.00")));

    printCheque(form, printer);

    const QStringList expected{
        QStringLiteral("dialog"),
        QStringLiteral("scale mm"),
        QStringLiteral("font Times New Roman"),
        QStringLiteral("size 11"),
        QStringLiteral("orientation 1"),
        QStringLiteral("underline on"),
        QStringLiteral("print 70,38 _____________"),
        QStringLiteral("print 70,42 A/c Payee Only"),
        QStringLiteral("underline off"),
        QStringLiteral("print 174,3.6 ") + shortDate(QDate(2024, 3, 15)),
        QStringLiteral("print 20.4,13.2 Ramesh Kumar "),
        QStringLiteral("print 20.4,21.6  "),
        QStringLiteral("print 181.2,22.8 ***********"),
        QStringLiteral("print 20.4,30  One Thousand Two Hundred"),
        QStringLiteral("print 20.4,37.2 Thirty Four Only"),
        // A single cheque prints the figures as the form shows them.
        QStringLiteral("print 170.4,32.4 12,34,567.00"),
        QStringLiteral("print 20.4,55.2 Not over 5,000"),
        QStringLiteral("print 20.4,46.8 Non-Negotiable"),
        QStringLiteral("print 43.2,61.2 AC-1001"),
        QStringLiteral("print 150,49.2 For Orvane Traders"),
        QStringLiteral("print 158.4,61.2 Authorised Signatory"),
        QStringLiteral("end doc"),
    };
    QCOMPARE(printer.calls(), expected);
    const pq::ui::Message question{QStringLiteral("Print In Landscape"), QStringLiteral("Scrivel"),
                                   pq::ui::MsgIcon::None, pq::ui::MsgButtons::YesNo};
    QCOMPARE(dialogs.messages(), QList<pq::ui::Message>{question});
    QCOMPARE(printer.documentsFinished(), 1);
    QCOMPARE(printer.documents().value(0).size(), 1);
    // The account-payee rule and its words, and nothing else, are underlined.
    for (const pq::printer::PrintedText &t : printer.documents()[0][0])
        QCOMPARE(t.underline, t.text == QLatin1String("_____________") || t.text == QLatin1String("A/c Payee Only"));
}

void TestChequePrinting::elementConditions_data()
{
    QTest::addColumn<ChequeFace>("face");
    QTest::addColumn<QStringList>("printed");

    const QString date = shortDate(QDate(2024, 3, 15));
    const QString rule = QStringLiteral("_____________");
    ChequeFace f = fixture::face(QStringLiteral("Ramesh"), QStringLiteral("0.00"));
    QTest::newRow("zero amount: no words or figures, the limit still")
        << f
        << QStringList{rule, QStringLiteral("A/c Payee Only"), date, QStringLiteral("Ramesh "), QStringLiteral(" "),
                       QStringLiteral("***********"), QStringLiteral("Not over 5,000"), QStringLiteral("Non-Negotiable"),
                       QStringLiteral("AC-1001"), QStringLiteral("For Orvane Traders"), QStringLiteral("Authorised Signatory")};

    f = fixture::face(QStringLiteral("Ramesh"), QStringLiteral("1,234.00"));
    f.chkPayesAC.ticked = false;
    f.lblBanner.ticked = false;
    f.ChkNonNegotiable.ticked = false;
    f.chequeDate.reset();
    QTest::newRow("boxes unticked and no date")
        << f
        << QStringList{QStringLiteral("Ramesh "), QStringLiteral(" "), QStringLiteral(" One Thousand Two Hundred"),
                       QStringLiteral("Thirty Four Only"), QStringLiteral("1,234.00"), QStringLiteral("Not over 5,000"),
                       QStringLiteral("AC-1001"), QStringLiteral("For Orvane Traders"), QStringLiteral("Authorised Signatory")};

    f = fixture::face(QStringLiteral("Ramesh"), QStringLiteral("1,234.00"));
    f.cmbPay1.text.clear();
    f.cmbPay2.text.clear();
    f.lblRupees2.text.clear();
    f.txtNotOver.text.clear();
    f.lblAccountNo.text.clear();
    f.lblFor.text.clear();
    f.lblSignature.text.clear();
    QTest::newRow("empty texts are left out")
        << f
        << QStringList{rule, QStringLiteral("A/c Payee Only"), date, QStringLiteral("***********"),
                       QStringLiteral(" One Thousand Two Hundred"), QStringLiteral("1,234.00"),
                       QStringLiteral("Non-Negotiable")};

    f.cmbPay1.text = QStringLiteral("  ");
    f.lblRupees2.text = QStringLiteral(" ");
    f.txtNotOver.text = QStringLiteral(" ");
    f.lblFor.text = QStringLiteral(" ");
    QTest::newRow("texts of spaces are printed")
        << f
        << QStringList{rule, QStringLiteral("A/c Payee Only"), date, QStringLiteral("  "), QStringLiteral("***********"),
                       QStringLiteral(" One Thousand Two Hundred"), QStringLiteral(" "), QStringLiteral("1,234.00"),
                       QStringLiteral("Not over  "), QStringLiteral("Non-Negotiable"), QStringLiteral(" ")};

    f = fixture::face(QStringLiteral("Ramesh"), QStringLiteral("-5"));
    f.lblRupees1.text.clear();
    QTest::newRow("a negative amount is not zero")
        << f
        << QStringList{rule, QStringLiteral("A/c Payee Only"), date, QStringLiteral("Ramesh "), QStringLiteral(" "),
                       QStringLiteral("***********"), QStringLiteral("Thirty Four Only"), QStringLiteral("-5"),
                       QStringLiteral("Not over 5,000"), QStringLiteral("Non-Negotiable"), QStringLiteral("AC-1001"),
                       QStringLiteral("For Orvane Traders"), QStringLiteral("Authorised Signatory")};
}

void TestChequePrinting::elementConditions()
{
    QFETCH(ChequeFace, face);
    QFETCH(QStringList, printed);
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    RecordingPrinter printer;
    FakeChequeForm form = formShowing(face);

    printCheque(form, printer);

    QCOMPARE(texts(printer.printed()), printed);
    QCOMPARE(printer.documentsFinished(), 1);
}

void TestChequePrinting::orientation_data()
{
    QTest::addColumn<QPageLayout::Orientation>("dialogChose");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<float>("chequeWidth");
    QTest::addColumn<QString>("payeePlace");

    // A4 landscape is 16838 twips wide: (16838 - 10410) / 56 = 114.8.
    QTest::newRow("landscape") << QPageLayout::Portrait << MsgAnswer::Yes << 10410.0f << QStringLiteral("20.4,128.2");
    // (16838 - 10426) / 56 = 114.5 and (16838 - 10370) / 56 = 115.5: halves go to the even number.
    QTest::newRow("half down to even") << QPageLayout::Portrait << MsgAnswer::Yes << 10426.0f << QStringLiteral("20.4,127.2");
    QTest::newRow("half up to even") << QPageLayout::Portrait << MsgAnswer::Yes << 10370.0f << QStringLiteral("20.4,129.2");
    QTest::newRow("No after the dialog chose landscape")
        << QPageLayout::Landscape << MsgAnswer::No << 10410.0f << QStringLiteral("20.4,13.2");
}

void TestChequePrinting::orientation()
{
    QFETCH(QPageLayout::Orientation, dialogChose);
    QFETCH(MsgAnswer, answer);
    QFETCH(float, chequeWidth);
    QFETCH(QString, payeePlace);
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice(QString(), dialogChose));
    dialogs.answer(answer);
    RecordingPrinter printer;
    ChequeFace face = fixture::face(QStringLiteral("Ramesh"), QStringLiteral("1.00"));
    face.imgChequeWidth = chequeWidth;
    FakeChequeForm form = formShowing(face);

    printCheque(form, printer);

    QVERIFY(printer.calls().contains(QStringLiteral("orientation %1").arg(answer == MsgAnswer::Yes ? 2 : 1)));
    QVERIFY2(printer.printed().contains(payeePlace + QStringLiteral(" Ramesh ")),
             qPrintable(printer.printed().join(QLatin1Char('\n'))));
}

void TestChequePrinting::cancelledDialogPrintsNothingAndAsksNothing()
{
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(false);
    dialogs.answerPrinter(false);
    RecordingPrinter printer;
    FakeChequeForm form = batchForm();

    printCheque(form, printer);
    printSelected(form, printer);

    QCOMPARE(printer.calls(), (QStringList{QStringLiteral("dialog cancelled"), QStringLiteral("dialog cancelled")}));
    QVERIFY(dialogs.messages().isEmpty());
    // The list is left as it was.
    QVERIFY(form.events.isEmpty());
}

void TestChequePrinting::nothingHappensWhenNoPaymentIsShown()
{
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    FakeChequeForm empty;
    printCheque(empty, printer);
    // Entries exist, but the list's filter leaves none to show.
    FakeChequeForm filtered = batchForm();
    filtered.showing = false;
    printCheque(filtered, printer);
    QVERIFY(printer.calls().isEmpty());
    QCOMPARE(dialogs.printerRequests(), 0);
}

void TestChequePrinting::chequeBeyondThePaperIsRefusedBeforeAnythingPrints()
{
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    // The "For" line at 310 mm on A4 portrait.
    ChequeFace face = fixture::face(QStringLiteral("Ramesh"), QStringLiteral("10.00"));
    face.lblFor.top = 310 * 50;
    FakeChequeForm single = formShowing(face);
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::Ok);
    printCheque(single, printer);

    QCOMPARE(dialogs.messageTexts().size(), 2);
    const QString refusal = dialogs.messageTexts().last();
    QVERIFY2(refusal.contains(QLatin1String("\"For\"")) && refusal.contains(QLatin1String("Orvane Bank"))
                 && refusal.contains(QLatin1String("beyond the paper")),
             qPrintable(refusal));
    QVERIFY(printer.printed().isEmpty());
    QVERIFY(printer.documents().isEmpty());

    // In a batch no leaf is spent either, not even for the cheques before it.
    FakeChequeForm batch = batchForm();
    batch.entries[3].face.lblFor.top = 310 * 50;
    dialogs.clearMessages();
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::Ok);
    printSelected(batch, printer);
    QCOMPARE(dialogs.messageTexts().value(1), refusal);
    QVERIFY(printer.documents().isEmpty());
    QCOMPARE(printer.calls().last(), QStringLiteral("abandon doc"));
    QVERIFY(!batch.filtered);

    // Moved back onto the paper, the cheque prints.
    face.lblFor.top = 2460;
    FakeChequeForm fixed = formShowing(face);
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    printCheque(fixed, printer);
    QCOMPARE(printer.documentsFinished(), 1);
}

void TestChequePrinting::singleChequeFailureAbandonsTheDocument_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty amount box") << QString() << QString() << QStringLiteral("The amount \"\" is not a number.");
    QTest::newRow("amount that is no number")
        << QStringLiteral("12a") << QString() << QStringLiteral("The amount \"12a\" is not a number.");
    QTest::newRow("printer error") << QStringLiteral("10.00") << QStringLiteral("Ramesh")
                                   << QStringLiteral("The printer is out of paper.");
    QTest::newRow("error ending the document")
        << QStringLiteral("10.00") << QStringLiteral("end doc") << QStringLiteral("The printer is out of paper.");
}

void TestChequePrinting::singleChequeFailureAbandonsTheDocument()
{
    QFETCH(QString, amount);
    QFETCH(QString, failingCall);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::Ok);
    RecordingPrinter printer;
    if (!failingCall.isEmpty())
        printer.failAt(failingCall, QStringLiteral("The printer is out of paper."));
    FakeChequeForm form = formShowing(fixture::face(QStringLiteral("Ramesh"), amount));

    printCheque(form, printer);

    QCOMPARE(dialogs.messageTexts(), (QStringList{QStringLiteral("Print In Landscape"), message}));
    QCOMPARE(printer.calls().last(), QStringLiteral("abandon doc"));
    QVERIFY(printer.documents().isEmpty());
    // The printer is ready for the next cheque.
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    form.shown.txtAmount.text = QStringLiteral("10.00");
    printCheque(form, printer);
    QCOMPARE(printer.documentsFinished(), 1);
    QCOMPARE(printer.documents().size(), 1);
}

void TestChequePrinting::batchPrintsEachTickedEntryOnItsOwnPage()
{
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::Yes);
    RecordingPrinter printer;
    FakeChequeForm form = batchForm();

    printSelected(form, printer);

    QCOMPARE(form.events, (QStringList{QStringLiteral("select ticked"), QStringLiteral("load 000150"),
                                       QStringLiteral("load 000007"), QStringLiteral("load 000152"),
                                       QStringLiteral("clear selection")}));
    QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("Print In Landscape")});
    QCOMPARE(printer.documentsFinished(), 1);
    const QList<pq::printer::PrintedPage> pages = printer.documents().value(0);
    QCOMPARE(pages.size(), 3);

    // Each page is one entry, at its own bank's places moved down by the landscape offset of its
    // own cheque width: (16838 - 10410) / 56 rounds to 115, (16838 - 9800) / 56 to 126.
    const struct { const char *payee; double x, y; const char *figures; } expected[] = {
        {"Anand ", 20.4, 13.2 + 115, "1,234,567.00"},
        {"Bela ", 24.4, 23.2 + 126, "999.00"},
        {"Chitra ", 20.4, 13.2 + 115, ".50"},
    };
    for (int i = 0; i < 3; ++i) {
        const QStringList onPage = texts(pages[i]);
        QCOMPARE(onPage.size(), 14);
        QVERIFY(onPage.contains(QLatin1String(expected[i].payee)));
        QVERIFY(onPage.contains(QLatin1String(expected[i].figures)));
        const pq::printer::PrintedText payee = pages[i][onPage.indexOf(QLatin1String(expected[i].payee))];
        QVERIFY(qAbs(payee.x - expected[i].x) < 0.001 && qAbs(payee.y - expected[i].y) < 0.001);
    }
    // The page break follows each cheque and none is sent empty.
    QCOMPARE(printer.calls().count(QStringLiteral("new page")), 3);
    QCOMPARE(printer.calls().last(), QStringLiteral("end doc"));
    QVERIFY(!form.filtered);
}

void TestChequePrinting::batchSkipsAnEntryThatFailsToLoad()
{
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::Ok); // the row change's own report
    dialogs.answer(MsgAnswer::Ok);
    RecordingPrinter printer;
    FakeChequeForm form = batchForm();
    form.entries[2].failsToLoad = true;

    printSelected(form, printer);

    QCOMPARE(dialogs.messageTexts(), (QStringList{QStringLiteral("Print In Landscape"), QStringLiteral("Entry not found"),
                                                  QStringLiteral("These cheques were not printed: 000007")}));
    const QList<pq::printer::PrintedPage> pages = printer.documents().value(0);
    QCOMPARE(pages.size(), 2);
    QVERIFY(texts(pages[0]).contains(QStringLiteral("Anand ")));
    QVERIFY(texts(pages[1]).contains(QStringLiteral("Chitra ")));
    QVERIFY(!form.filtered);
}

void TestChequePrinting::batchFailureKeepsTheFinishedCheques()
{
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::Ok);
    RecordingPrinter printer;
    printer.failAt(QStringLiteral("Bela"), QStringLiteral("The printer is out of paper."));
    FakeChequeForm form = batchForm();

    printSelected(form, printer);

    QCOMPARE(dialogs.messageTexts(),
             (QStringList{QStringLiteral("Print In Landscape"), QStringLiteral("The printer is out of paper.")}));
    // The run stops at the failure; the first cheque prints, the one under way does not.
    QVERIFY(!form.events.contains(QStringLiteral("load 000152")));
    QCOMPARE(printer.documentsFinished(), 1);
    const QList<pq::printer::PrintedPage> pages = printer.documents().value(0);
    QCOMPARE(pages.size(), 1);
    QVERIFY(texts(pages[0]).contains(QStringLiteral("Anand ")));
    QVERIFY(!form.filtered);
}

void TestChequePrinting::batchWithNothingTickedSendsNoPage()
{
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    RecordingPrinter printer;
    FakeChequeForm form = batchForm();
    for (Entry &e : form.entries)
        e.ticked = false;

    printSelected(form, printer);

    QCOMPARE(printer.calls().last(), QStringLiteral("end doc"));
    QVERIFY(printer.printed().isEmpty());
    QVERIFY(printer.documents().isEmpty());
    QCOMPARE(form.events, (QStringList{QStringLiteral("select ticked"), QStringLiteral("clear selection")}));
}

void TestChequePrinting::batchPrintsThePagesChosenInTheDialog_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QStringList>("payees");

    QTest::newRow("all") << 0 << 0 << false << QStringList{"Anand ", "Bela ", "Chitra "};
    QTest::newRow("pages 2 to 2") << 2 << 2 << false << QStringList{"Bela "};
    QTest::newRow("reversed") << 0 << 0 << true << QStringList{"Chitra ", "Bela ", "Anand "};
    QTest::newRow("pages 2 to 3 reversed") << 2 << 3 << true << QStringList{"Chitra ", "Bela "};
    QTest::newRow("range past the last page") << 3 << 9 << false << QStringList{"Chitra "};
}

void TestChequePrinting::batchPrintsThePagesChosenInTheDialog()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, reverse);
    QFETCH(QStringList, payees);
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, [&](QPrinter &p) {
        pdf::choice()(p);
        if (from > 0) {
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(from, to);
        }
        p.setPageOrder(reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        // Whatever copies a dialog may have held, each cheque prints once.
        p.setCopyCount(3);
    });
    dialogs.answer(MsgAnswer::No);
    RecordingPrinter printer;
    FakeChequeForm form = batchForm();

    printSelected(form, printer);

    QCOMPARE(dialogs.printerRequestList(), QList<pq::ui::PrinterRequest>{pq::ui::PrinterRequest{.pageRange = true}});
    QStringList printedPayees;
    for (const pq::printer::PrintedPage &page : printer.documents().value(0))
        printedPayees << texts(page).value(3);
    QCOMPARE(printedPayees, payees);
    QCOMPARE(printer.settings().copyCount(), 1);
}

void TestChequePrinting::singleChequeOffersNoPagesAndNoEarlierRangeCarries()
{
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    FakeChequeForm batch = batchForm();
    dialogs.answerPrinter(true, [](QPrinter &p) {
        pdf::choice()(p);
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 2);
    });
    dialogs.answer(MsgAnswer::No);
    printSelected(batch, printer);
    QCOMPARE(printer.documents().value(0).size(), 1);

    // The next job's dialog starts with every page.
    dialogs.answerPrinter(true, [](QPrinter &p) { QCOMPARE(p.printRange(), QPrinter::AllPages); });
    dialogs.answer(MsgAnswer::No);
    FakeChequeForm single = formShowing(fixture::face(QStringLiteral("Ramesh"), QStringLiteral("10.00")));
    printCheque(single, printer);
    QCOMPARE(dialogs.printerRequestList().last(), pq::ui::PrinterRequest{});
    QCOMPARE(printer.documents().size(), 2);
    QCOMPARE(printer.documents()[1].size(), 1);
}

void TestChequePrinting::pdfPlacesEveryElement_data()
{
    QTest::addColumn<MsgAnswer>("landscape");
    QTest::addColumn<double>("pageWidth");
    QTest::addColumn<double>("offset");

    QTest::newRow("portrait") << MsgAnswer::No << 210.0 << 0.0;
    QTest::newRow("landscape") << MsgAnswer::Yes << 297.0 << 115.0;
}

void TestChequePrinting::pdfPlacesEveryElement()
{
    QFETCH(MsgAnswer, landscape);
    QFETCH(double, pageWidth);
    QFETCH(double, offset);
    const QString path = m_dir.filePath(QStringLiteral("cheque-%1.pdf").arg(QLatin1String(QTest::currentDataTag())));
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice(path));
    dialogs.answer(landscape);
    QtPrinter printer;
    const ChequeFace face = fixture::face(QStringLiteral("Ramesh Kumar"), QStringLiteral("1,234.00"));
    FakeChequeForm form = formShowing(face);

    printCheque(form, printer);

    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(qRound(pages[0].width), qRound(pageWidth));
    // The first word of each element, at its control's place in twips / 50 millimetres.
    const QStringList dateWords = shortDate(*face.chequeDate).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString date = dateWords.value(0);
    const struct { QString word; FaceControl control; float up; } elements[] = {
        {QStringLiteral("_____________"), face.chkPayesAC, 4},
        {QStringLiteral("A/c"), face.chkPayesAC, 0},
        {date, face.dtpChequeDate, 0},
        {QStringLiteral("Ramesh"), face.cmbPay1, 0},
        {QStringLiteral("***********"), face.lblBanner, 0},
        {QStringLiteral("One"), face.lblRupees1, 0},
        {QStringLiteral("Thirty"), face.lblRupees2, 0},
        {QStringLiteral("1,234.00"), face.txtAmount, 0},
        {QStringLiteral("Not"), face.txtNotOver, 0},
        {QStringLiteral("Non-Negotiable"), face.ChkNonNegotiable, 0},
        {QStringLiteral("AC-1001"), face.lblAccountNo, 0},
        {QStringLiteral("For"), face.lblFor, 0},
        {QStringLiteral("Authorised"), face.lblSignature, 0},
    };
    for (const auto &e : elements) {
        const pdf::Word w = pages[0].word(e.word);
        QCOMPARE(w.text, e.word);
        const double x = e.control.left / 50;
        const double y = e.control.top / 50 - e.up + offset;
        // " One Thousand": the leading space moves the first word right, by less than a millimetre.
        const double spaceAllowance = e.word == QLatin1String("One") ? 1.0 : 0.0;
        QVERIFY2(w.xMin - x > -0.5 && w.xMin - x < 0.5 + spaceAllowance && qAbs(w.yMin - y) < 0.5,
                 qPrintable(QStringLiteral("%1 at %2,%3 instead of %4,%5").arg(e.word).arg(w.xMin).arg(w.yMin).arg(x).arg(y)));
    }
    // Nothing else is on the page: the single space of the second payee line leaves no mark.
    QCOMPARE(pages[0].words.size(), 25 + dateWords.size());

    // Both the rule and the account-payee words are underlined; nothing else is.
    const int dpi = 300;
    const QImage picture = pdf::render(path, dpi);
    QVERIFY(!picture.isNull());
    QVERIFY(pdf::underlined(picture, dpi, pages[0].word(QStringLiteral("_____________"))));
    QVERIFY(pdf::underlined(picture, dpi, pages[0].word(QStringLiteral("Payee"))));
    QVERIFY(!pdf::underlined(picture, dpi, pages[0].word(QStringLiteral("Ramesh"))));
    QVERIFY(!pdf::underlined(picture, dpi, pages[0].word(QStringLiteral("Non-Negotiable"))));
}

void TestChequePrinting::pdfBatchPagesAtEachBanksPlaces()
{
    const QString path = m_dir.filePath(QStringLiteral("batch.pdf"));
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice(path));
    dialogs.answer(MsgAnswer::No);
    QtPrinter printer;
    FakeChequeForm form = batchForm();

    printSelected(form, printer);

    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 3);
    const struct { const char *payee; double x, y; const char *figures; } expected[] = {
        {"Anand", 20.4, 13.2, "1,234,567.00"},
        {"Bela", 24.4, 23.2, "999.00"},
        {"Chitra", 20.4, 13.2, ".50"},
    };
    for (int i = 0; i < 3; ++i) {
        const pdf::Word payee = pages[i].word(QLatin1String(expected[i].payee));
        QCOMPARE(payee.text, QLatin1String(expected[i].payee));
        QVERIFY(qAbs(payee.xMin - expected[i].x) < 0.5 && qAbs(payee.yMin - expected[i].y) < 0.5);
        QCOMPARE(pages[i].word(QLatin1String(expected[i].figures)).text, QLatin1String(expected[i].figures));
        QVERIFY(pages[i].word(QStringLiteral("Unticked")).text.isEmpty());
    }

    // Nothing ticked: no page, so no file.
    const QString none = m_dir.filePath(QStringLiteral("none.pdf"));
    dialogs.answerPrinter(true, pdf::choice(none));
    dialogs.answer(MsgAnswer::No);
    for (Entry &e : form.entries)
        e.ticked = false;
    printSelected(form, printer);
    QVERIFY(!QFileInfo::exists(none));
}

QTEST_MAIN(TestChequePrinting)
#include "tst_chequeprinting.moc"
