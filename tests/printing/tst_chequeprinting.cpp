/*
 * Tests cheque printing end to end: printCheque for the one payment a FakeChequeForm shows,
 * printSelected for its ticked entries, plus PrintAt, chequeSummary, overrunMillimetres and
 * printCalibrationPage. RecordingPrinter logs every call as text and keeps the pages, so most
 * tests compare call logs, printed texts and places in millimetres, worked out as form twips
 * divided by 50. QtPrinter writes real PDF files, which the pdf helpers read back, render and
 * measure, to check what reaches paper. ScriptedDialogs answers in asking order: the printer
 * dialog first, then the "Print In Landscape" question, then a preview or any message box. The
 * preview is global state, switched off before the tests and after each one.
 */
#include "FakeChequeForm.h"
#include "PdfReader.h"

#include "platform/printer/QtPrinter.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "printing/ChequePrinting.h"
#include "printing/ChequeRanges.h"
#include "printing/PrintAt.h"
#include "platform/printer/PrintPreview.h"
#include "printing/CalibrationPage.h"
#include "chequebook/ChequeLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QFileInfo>
#include <QLocale>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace pq::printing;
using pq::printer::QtPrinter;
using pq::printer::RecordingPrinter;
using pq::ui::MsgAnswer;
using pq::ui::ScriptedDialogs;
using fixture::Entry;
using fixture::FakeChequeForm;

// Data rows carry whole cheque faces and scripted answers, so both types are declared as
// metatypes.
Q_DECLARE_METATYPE(pq::printing::ChequeFace)
Q_DECLARE_METATYPE(pq::ui::MsgAnswer)

namespace {

// The date as a bank prints it unless it chose otherwise.
QString shortDate(const QDate &date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

// Where a reviewer finds the pictures the tests leave: the build folder.
QString buildFile(const QString &name)
{
    // Pictures are written to the parent of the folder named by PAYQUILL_BIN_DIR, where they stay
    // after the test's temporary folder is removed.
    return QDir(qEnvironmentVariable("PAYQUILL_BIN_DIR") + QStringLiteral("/..")).filePath(name);
}

// A form with one unticked entry whose face is also the face on show, which is what printCheque
// reads.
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
    // Entries in list order: 000150 ticked, 000151 unticked, 000007 ticked and 000152 ticked. A
    // batch loads them in that order, while the messages later list cheques sorted by number, so
    // 000007 comes first there.
    FakeChequeForm form;
    form.entries << Entry{QStringLiteral("000150"), true, fixture::face(QStringLiteral("Anand"), QStringLiteral("12,34,567.00"))}
                 << Entry{QStringLiteral("000151"), false, fixture::face(QStringLiteral("Unticked"), QStringLiteral("5.00"))}
                 << Entry{QStringLiteral("000007"), true, fixture::face(QStringLiteral("Bela"), QStringLiteral("999"), 200, 500)}
                 << Entry{QStringLiteral("000152"), true, fixture::face(QStringLiteral("Chitra"), QStringLiteral("0.50"))};
    // A narrower leaf gives this entry its own landscape offset: (16838 - 9800) / 56 = 125.7,
    // which rounds to 126 instead of the 115 of a 10410-twip leaf.
    form.entries[2].face.imgChequeWidth = 9800;
    // The form shows an unticked entry when the button is pressed.
    form.shown = form.entries[1].face;
    return form;
}

// The printed texts without their places.
QStringList texts(const QStringList &printed)
{
    // A recorded print line reads "x,y text". Taking everything after the first space keeps the
    // text whole, any spaces inside it included.
    QStringList list;
    for (const QString &line : printed)
        list << line.section(QLatin1Char(' '), 1);
    return list;
}

// Same as above for a recorded page, whose entries already hold their text apart from their place.
QStringList texts(const pq::printer::PrintedPage &page)
{
    QStringList list;
    for (const pq::printer::PrintedText &t : page)
        list << t.text;
    return list;
}

} // namespace

// Test slots are grouped by the comments below. The single temporary folder holds every PDF file
// these tests write.
class TestChequePrinting : public QObject
{
    Q_OBJECT
private slots:
    // The preview has tests of its own; the others print at once, as with the preview turned off.
    void initTestCase() { pq::printer::setPreviewWanted(false); }
    // m_dir is created once for the whole class; init only stops each test early if it could not
    // be made.
    void init() { QVERIFY(m_dir.isValid()); }
    // Tests below turn the preview on, and the setting outlives a test, so it is switched off
    // after each one.
    void cleanup() { pq::printer::setPreviewWanted(false); }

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
    void refusedChequesAreNamedAndTheRestPrint_data();
    void refusedChequesAreNamedAndTheRestPrint();
    void singleChequeFailureAbandonsTheDocument_data();
    void singleChequeFailureAbandonsTheDocument();

    void batchPrintsEachTickedEntryOnItsOwnPage();
    void batchSkipsAnEntryThatFailsToLoad();
    void batchFailureKeepsTheFinishedCheques();
    void batchWithNothingTickedSendsNoPage();
    void cancelledBatchPrintsTheFinishedChequesAndNamesThem_data();
    void cancelledBatchPrintsTheFinishedChequesAndNamesThem();
    void batchPrintsThePagesChosenInTheDialog_data();
    void batchPrintsThePagesChosenInTheDialog();
    void singleChequeOffersNoPagesAndNoEarlierRangeCarries();
    void chequeListsAreSummedUp_data();
    void chequeListsAreSummedUp();
    void everyChequeNotPrintedIsNamedWithWhy_data();
    void everyChequeNotPrintedIsNamedWithWhy();
    void longBatchMessageSumsUpAndDetailsNameEveryCheque();
    void chequeNumbersAreWrittenAlikeInEveryMessage();
    void scriptsPrintAndMissingCharactersAreRefused_data();
    void scriptsPrintAndMissingCharactersAreRefused();

    // The preview, the bank's offsets and date, the calibration page.
    void previewShowsExactlyWhatPrints();
    void previewKeys_data();
    void previewKeys();
    void offsetsMoveEveryElement_data();
    void offsetsMoveEveryElement();
    void boxedDateDigitsAreCentredInTheirBoxes();
    void dateInTheBanksFormatWhateverTheLocale_data();
    void dateInTheBanksFormatWhateverTheLocale();
    void calibrationPageHoldsEveryElementsBox();

    // What reaches the paper.
    void pdfPlacesEveryElement_data();
    void pdfPlacesEveryElement();
    void pdfBatchPagesAtEachBanksPlaces();
    void pdfPrintsEachScriptInANotoFont();
    void printerMarginsNeverShiftTheCheque();

private:
    QTemporaryDir m_dir;
};

void TestChequePrinting::printAtCorrectsForTheOrientation_data()
{
    // The orientation is stored as an int so that one column can hold either printer value.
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
    // The last four arguments are the corrections: portrait takes off 1 and 2, giving 50 - 1 = 49
    // and 20 - 2 = 18, while landscape adds 3 and 8, giving 53 and 28.
    PrintAt(printer, 50, 20, QStringLiteral("Text"), 1, 2, 3, 8);
    QCOMPARE(printer.printed(), QStringList{printed});
}

void TestChequePrinting::singleChequeSetsUpAndPrintsEveryElementInOrder()
{
    // The answers are used in asking order: the printer dialog, then No to the landscape question,
    // so this cheque prints in portrait.
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    RecordingPrinter printer;
    FakeChequeForm form = formShowing(fixture::face(QStringLiteral("Ramesh Kumar"), QStringLiteral("12,34,567.00")));

    printCheque(form, printer);

    // Places are twips / 50 millimetres. The first pay line at 1020, 660 twips prints at 20.4,
    // 13.2, and the 10410 by 3435 twip leaf is 208.2 by 68.7 mm. The account-payee rule stands 4
    // mm above its words (42 - 4 = 38). Elements follow a fixed order rather than their places:
    // the "Not over" limit at 55.2 mm prints before Non-Negotiable at 46.8 mm.
    const QStringList expected{
        QStringLiteral("dialog"),
        QStringLiteral("scale mm"),
        QStringLiteral("font Times New Roman"),
        QStringLiteral("size 11"),
        QStringLiteral("orientation 1"),
        // The leaf, for the preview.
        QStringLiteral("leaf 0,0 208.2,68.7"),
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
    // The whole call log is compared, so any added or reordered printer call fails this test.
    QCOMPARE(printer.calls(), expected);
    const pq::ui::Message question{QStringLiteral("Print In Landscape"), QStringLiteral("Scrivel"),
                                   pq::ui::MsgIcon::None, pq::ui::MsgButtons::YesNo};
    QCOMPARE(dialogs.messages(), QList<pq::ui::Message>{question});
    QCOMPARE(printer.documentsFinished(), 1);
    // One document holding exactly one page.
    QCOMPARE(printer.documents().value(0).size(), 1);
    // The account-payee rule and its words, and nothing else, are underlined.
    for (const pq::printer::PrintedText &t : printer.documents()[0][0])
        QCOMPARE(t.underline, t.text == QLatin1String("_____________") || t.text == QLatin1String("A/c Payee Only"));
}

void TestChequePrinting::elementConditions_data()
{
    // Each row gives a face and the texts expected, in printing order, places left aside.
    QTest::addColumn<ChequeFace>("face");
    QTest::addColumn<QStringList>("printed");

    const QString date = shortDate(QDate(2024, 3, 15));
    const QString rule = QStringLiteral("_____________");
    // With a zero amount the words lines and the figures are left out, yet the "Not over" limit
    // still prints.
    ChequeFace f = fixture::face(QStringLiteral("Ramesh"), QStringLiteral("0.00"));
    QTest::newRow("zero amount: no words or figures, the limit still")
        << f
        << QStringList{rule, QStringLiteral("A/c Payee Only"), date, QStringLiteral("Ramesh "), QStringLiteral(" "),
                       QStringLiteral("***********"), QStringLiteral("Not over 5,000"), QStringLiteral("Non-Negotiable"),
                       QStringLiteral("AC-1001"), QStringLiteral("For Orvane Traders"), QStringLiteral("Authorised Signatory")};

    f = fixture::face(QStringLiteral("Ramesh"), QStringLiteral("1,234.00"));
    // Unticking drops the account-payee rule and words, the banner and Non-Negotiable; resetting
    // the date drops the date.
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
    // Empty texts print nothing, and an empty limit takes its "Not over" prefix with it.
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

    // A text of spaces counts as not empty and prints as it stands, so the limit of one space
    // prints as "Not over " followed by that space.
    f.cmbPay1.text = QStringLiteral("  ");
    f.lblRupees2.text = QStringLiteral(" ");
    f.txtNotOver.text = QStringLiteral(" ");
    f.lblFor.text = QStringLiteral(" ");
    QTest::newRow("texts of spaces are printed")
        << f
        << QStringList{rule, QStringLiteral("A/c Payee Only"), date, QStringLiteral("  "), QStringLiteral("***********"),
                       QStringLiteral(" One Thousand Two Hundred"), QStringLiteral(" "), QStringLiteral("1,234.00"),
                       QStringLiteral("Not over  "), QStringLiteral("Non-Negotiable"), QStringLiteral(" ")};

    f = fixture::face(QStringLiteral("Ramesh"), QStringLiteral("1,234.00"));
    // A top of 100 twips is 2 mm, so the rule 4 mm above it would lie above the paper. The
    // expected output still holds every element, the rule included.
    f.chkPayesAC.top = 100;
    QTest::newRow("account-payee rule above the paper's edge: the cheque still prints")
        << f
        << QStringList{rule, QStringLiteral("A/c Payee Only"), date, QStringLiteral("Ramesh "), QStringLiteral(" "),
                       QStringLiteral("***********"), QStringLiteral(" One Thousand Two Hundred"),
                       QStringLiteral("Thirty Four Only"), QStringLiteral("1,234.00"), QStringLiteral("Not over 5,000"),
                       QStringLiteral("Non-Negotiable"), QStringLiteral("AC-1001"), QStringLiteral("For Orvane Traders"),
                       QStringLiteral("Authorised Signatory")};

    // "-5" is not treated as zero: the second words line and the figures print. The first words
    // line is missing only because its text was cleared.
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

    // Only the texts are compared here; the places are checked in other tests.
    QCOMPARE(texts(printer.printed()), printed);
    QCOMPARE(printer.documentsFinished(), 1);
}

void TestChequePrinting::orientation_data()
{
    // dialogChose is the orientation set in the printer dialog. The answer to the landscape
    // question overrides it.
    QTest::addColumn<QPageLayout::Orientation>("dialogChose");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<float>("chequeWidth");
    QTest::addColumn<QString>("payeePlace");

    // A4 landscape is 16838 twips wide: (16838 - 10410) / 56 = 114.8.
    QTest::newRow("landscape") << QPageLayout::Portrait << MsgAnswer::Yes << 10410.0f << QStringLiteral("20.4,128.2");
    // (16838 - 10426) / 56 = 114.5 and (16838 - 10370) / 56 = 115.5: halves go to the even number.
    QTest::newRow("half down to even") << QPageLayout::Portrait << MsgAnswer::Yes << 10426.0f << QStringLiteral("20.4,127.2");
    // (16838 - 10370) / 56 = 115.5 rounds to the even 116, so the payee's 13.2 mm becomes 129.2.
    // In the row before, 114.5 rounds to 114, giving 127.2.
    QTest::newRow("half up to even") << QPageLayout::Portrait << MsgAnswer::Yes << 10370.0f << QStringLiteral("20.4,129.2");
    // No prints in portrait even though the dialog chose landscape, so the payee stays at its
    // plain 13.2 mm.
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

    // The printer's orientation call records 2 for landscape and 1 for portrait.
    QVERIFY(printer.calls().contains(QStringLiteral("orientation %1").arg(answer == MsgAnswer::Yes ? 2 : 1)));
    QVERIFY2(printer.printed().contains(payeePlace + QStringLiteral(" Ramesh ")),
             qPrintable(printer.printed().join(QLatin1Char('\n'))));
}

void TestChequePrinting::cancelledDialogPrintsNothingAndAsksNothing()
{
    ScriptedDialogs dialogs;
    // Two cancelled printer dialogs, one for each way into printing.
    dialogs.answerPrinter(false);
    dialogs.answerPrinter(false);
    RecordingPrinter printer;
    FakeChequeForm form = batchForm();

    printCheque(form, printer);
    printSelected(form, printer);

    // A cancel stops before any setup call and before the landscape question, and the batch never
    // filters the list.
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
    // A form with no entries must not even open the printer dialog.
    printCheque(empty, printer);
    // Entries exist, but the list's filter leaves none to show.
    FakeChequeForm filtered = batchForm();
    filtered.showing = false;
    printCheque(filtered, printer);
    QVERIFY(printer.calls().isEmpty());
    // Neither form reaches the printer dialog, so no printer call is logged and no request is
    // recorded.
    QCOMPARE(dialogs.printerRequests(), 0);
}

void TestChequePrinting::refusedChequesAreNamedAndTheRestPrint_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("reason");

    // The "For" line at 310 mm on A4 portrait.
    QTest::newRow("beyond the paper") << QStringLiteral("For") << QStringLiteral(" mm beyond the printable area of the paper.");
    // A payee longer than its 40 mm line.
    QTest::newRow("longer than its line") << QStringLiteral("Pay line 1") << QStringLiteral(" mm past its place.");
    // A signature caption that runs past the leaf's right edge (no width of its own).
    QTest::newRow("past the leaf's edge") << QStringLiteral("Signature") << QStringLiteral(" mm past its place.");
}

void TestChequePrinting::refusedChequesAreNamedAndTheRestPrint()
{
    QFETCH(QString, element);
    QFETCH(QString, reason);
    // Spoils one element per row. "For" moves to 310 * 50 twips, 310 mm down, past the 297 mm of
    // A4 portrait. Or the first pay line is narrowed to 2000 twips, 40 mm, and given a long name.
    // Or the leaf shrinks to 9300 twips, 186 mm, leaving the signature's 158.4 mm start only 27.6
    // mm from the edge.
    const auto spoil = [&](ChequeFace &f) {
        if (element == QLatin1String("For"))
            f.lblFor.top = 310 * 50;
        else if (element == QLatin1String("Pay line 1")) {
            f.cmbPay1.width = 2000;
            f.cmbPay1.text = QStringLiteral("Chitra Venkataraman Subramaniam ");
        } else {
            // The caption stands 27.6 mm from the edge of a narrower leaf.
            f.imgChequeWidth = 9300;
        }
    };
    ScriptedDialogs dialogs;
    RecordingPrinter printer;

    // One cheque: refused with its reason, nothing printed.
    ChequeFace face = fixture::face(QStringLiteral("Ramesh"), QStringLiteral("10.00"));
    spoil(face);
    FakeChequeForm single = formShowing(face);
    // The queue holds the printer dialog, the landscape question and an OK for the refusal box,
    // which becomes the second recorded message.
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::Ok);
    printCheque(single, printer);
    const QString refusal = dialogs.messageTexts().value(1);
    const QString start = QStringLiteral("Cheque 000150 of Orvane Bank was not printed: \"%1\" ").arg(element);
    // The refusal names the cheque number, the bank, the element's label in quotes and the reason,
    // and nothing reaches the printer.
    QVERIFY2(refusal.startsWith(start) && refusal.endsWith(reason), qPrintable(refusal));
    QVERIFY(printer.printed().isEmpty());
    QVERIFY(printer.documents().isEmpty());
    if (element == QLatin1String("Pay line 1")) {
        // By as much as the text is wider than its line.
        const double over = overrunMillimetres(face.cmbPay1.text, 2000);
        QVERIFY(over > 5);
        QCOMPARE(refusal, start + QStringLiteral("runs %1 mm past its place.").arg(over, 0, 'f', 1));
    }

    // In a batch the others print, and the refused one is named with its reason at the end.
    FakeChequeForm batch = batchForm();
    // Only the last ticked entry, 000152, is spoiled; the two before it must still print.
    spoil(batch.entries[3].face);
    // The recorded messages are emptied so that the batch's messages start again at index 0.
    dialogs.clearMessages();
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::Ok);
    printSelected(batch, printer);
    // The batch message first names the refused cheque in its summary, then repeats the refusal a
    // single cheque would get, with its own number in it.
    QCOMPARE(dialogs.messageTexts().value(1),
             QStringLiteral("These cheques were not printed:\n000152: refused, see below.\n")
                 + QString(refusal).replace(QStringLiteral("000150"), QStringLiteral("000152")));
    const QList<pq::printer::PrintedPage> pages = printer.documents().value(0);
    QCOMPARE(pages.size(), 2);
    QVERIFY(texts(pages[0]).contains(QStringLiteral("Anand ")));
    QVERIFY(texts(pages[1]).contains(QStringLiteral("Bela ")));
    // Whatever the outcome, the batch clears the list's filter at the end.
    QVERIFY(!batch.filtered);
}

void TestChequePrinting::singleChequeFailureAbandonsTheDocument_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<QString>("message");

    // An empty or non-numeric amount fails before any printer call, so failingCall stays empty.
    // The other rows make the RecordingPrinter fail with the given message at the call naming that
    // text: the payee's print, or ending the document.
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
    // A failed single cheque abandons the document instead of ending it, so no document is
    // recorded.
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

    // The selection is made again once its entries are counted for the progress.
    QCOMPARE(form.events, (QStringList{QStringLiteral("select ticked"), QStringLiteral("select ticked"),
                                       QStringLiteral("load 000150"),
                                       QStringLiteral("load 000007"), QStringLiteral("load 000152"),
                                       QStringLiteral("clear selection")}));
    QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("Print In Landscape")});
    QCOMPARE(printer.documentsFinished(), 1);
    // A batch writes its figures in groups of three: 12,34,567.00 becomes 1,234,567.00, 999
    // becomes 999.00 and 0.50 becomes .50. Bank B's payee sits at (1020 + 200) / 50 = 24.4 and
    // (660 + 500) / 50 = 23.2 before its offset is added.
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
        // Fourteen texts per page: every element of the fixture face, with the account-payee rule
        // and its words counted as two.
        QCOMPARE(onPage.size(), 14);
        QVERIFY(onPage.contains(QLatin1String(expected[i].payee)));
        QVERIFY(onPage.contains(QLatin1String(expected[i].figures)));
        const pq::printer::PrintedText payee = pages[i][onPage.indexOf(QLatin1String(expected[i].payee))];
        // A tolerance of 0.001 mm absorbs floating-point rounding in the twips-to-millimetre
        // arithmetic.
        QVERIFY(qAbs(payee.x - expected[i].x) < 0.001 && qAbs(payee.y - expected[i].y) < 0.001);
    }
    // The page break follows each cheque and none is sent empty.
    QCOMPARE(printer.calls().count(QStringLiteral("new page")), 3);
    // Three page breaks for three cheques, and the document then ends normally.
    QCOMPARE(printer.calls().last(), QStringLiteral("end doc"));
    QVERIFY(!form.filtered);
}

void TestChequePrinting::batchSkipsAnEntryThatFailsToLoad()
{
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::Ok); // the row change's own report
    // This OK is for the batch's closing summary.
    dialogs.answer(MsgAnswer::Ok);
    RecordingPrinter printer;
    FakeChequeForm form = batchForm();
    form.entries[2].failsToLoad = true;

    printSelected(form, printer);

    // The fake form's own "Entry not found" box comes first. The batch then names the skipped
    // cheque as "could not be loaded" and prints the other two.
    QCOMPARE(dialogs.messageTexts(), (QStringList{QStringLiteral("Print In Landscape"), QStringLiteral("Entry not found"),
                                                  QStringLiteral("These cheques were not printed:\n000007: could not be loaded.")}));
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
    // The printer fails while the second ticked entry prints its payee.
    printer.failAt(QStringLiteral("Bela"), QStringLiteral("The printer is out of paper."));
    FakeChequeForm form = batchForm();

    printSelected(form, printer);

    QCOMPARE(dialogs.messageTexts(),
             (QStringList{QStringLiteral("Print In Landscape"), QStringLiteral("The printer is out of paper.")}));
    // The run stops at the failure; the first cheque prints, the one under way does not.
    QVERIFY(!form.events.contains(QStringLiteral("load 000152")));
    // The page finished before the failure still goes out, in one properly ended document.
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
    // Every entry is unticked, so the batch has nothing to print.
    for (Entry &e : form.entries)
        e.ticked = false;

    printSelected(form, printer);

    // The document ends normally with no page at all, and none is recorded.
    QCOMPARE(printer.calls().last(), QStringLiteral("end doc"));
    QVERIFY(printer.printed().isEmpty());
    QVERIFY(printer.documents().isEmpty());
    // With nothing to load, the events are only the two selections and the clearing.
    QCOMPARE(form.events, (QStringList{QStringLiteral("select ticked"), QStringLiteral("select ticked"),
                                       QStringLiteral("clear selection")}));
}

void TestChequePrinting::cancelledBatchPrintsTheFinishedChequesAndNamesThem_data()
{
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<int>("preview"); // 0: none, 1: closed, 2: Print pressed
    QTest::addColumn<int>("onlyPage"); // the dialog's range, from and to; 0: every page
    QTest::addColumn<QStringList>("payees");
    QTest::addColumn<QString>("told");

    // Messages are built from parts: the cancel line, then the printed list or "No cheque was
    // printed.", then each group of unprinted cheques with its reason.
    const QString cancelled = QStringLiteral("Printing was cancelled.\n");
    const QString notPrinted = QStringLiteral("These cheques were not printed:\n");
    QTest::newRow("before the first") << 0 << 0 << 0 << QStringList{}
                                      << cancelled + "No cheque was printed.\n" + notPrinted
                                             + "000007, 000150, 000152: printing was cancelled before them.";
    // Cancel at 1 leaves 000150 printed and names the other two, sorted by number.
    QTest::newRow("after one") << 1 << 0 << 0 << QStringList{"Anand "}
                               << cancelled + "These cheques were printed: 000150\n" + notPrinted
                                      + "000007, 000152: printing was cancelled before them.";
    QTest::newRow("after two, through the preview")
        << 2 << 2 << 0 << QStringList{"Anand ", "Bela "}
        << cancelled + "These cheques were printed: 000007, 000150\n" + notPrinted
               + "000152: printing was cancelled before them.";
    // What the device never took was not printed, and each is named with why.
    QTest::newRow("after two, preview closed")
        << 2 << 1 << 0 << QStringList{}
        << cancelled + "No cheque was printed.\n" + notPrinted
               + "000007, 000150: the preview was closed.\n000152: printing was cancelled before them.";
    // Only page 2 of the two finished pages is printed, so 000007 prints and 000150 is named as
    // outside the pages chosen.
    QTest::newRow("after two, page 2 chosen")
        << 2 << 0 << 2 << QStringList{"Bela "}
        << cancelled + "These cheques were printed: 000007\n" + notPrinted
               + "000150: outside the pages chosen.\n000152: printing was cancelled before them.";
}

void TestChequePrinting::cancelledBatchPrintsTheFinishedChequesAndNamesThem()
{
    QFETCH(int, cancelAt);
    QFETCH(int, preview);
    QFETCH(int, onlyPage);
    QFETCH(QStringList, payees);
    QFETCH(QString, told);
    // The preview is on for rows 1 and 2; cleanup turns it off afterwards.
    pq::printer::setPreviewWanted(preview > 0);
    ScriptedDialogs dialogs;
    // The printer answer first applies the standard PDF choice, then an optional one-page range.
    dialogs.answerPrinter(true, [&](QPrinter &p) {
        pdf::choice()(p);
        if (onlyPage > 0) {
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(onlyPage, onlyPage);
        }
    });
    dialogs.answer(MsgAnswer::Yes);
    dialogs.cancelProgressAt(cancelAt);
    // answerDialog(true) stands for pressing Print in the preview, and false for closing it.
    if (preview > 0)
        dialogs.answerDialog(preview == 2);
    dialogs.answer(MsgAnswer::Ok);
    RecordingPrinter printer;
    FakeChequeForm form = batchForm();

    printSelected(form, printer);

    // The run stops at the Cancel: the entries after it are not loaded.
    QCOMPARE(dialogs.progressRuns().size(), 1);
    const ScriptedDialogs::ProgressRun &run = dialogs.progressRuns()[0];
    QCOMPARE(run.label, QStringLiteral("Printing cheques"));
    QCOMPARE(run.total, 3);
    QVERIFY(run.cancelled);
    // The last recorded step is the one that was cancelled: at 2, the steps are 0, 1, 2.
    QCOMPARE(run.steps.last(), cancelAt);
    // 000150 is loaded only when the cancel came after at least one entry.
    QCOMPARE(form.events.count(QStringLiteral("load 000150")), cancelAt > 0 ? 1 : 0);
    QCOMPARE(form.events.contains(QStringLiteral("load 000152")), false);
    // The finished pages are handed over (to the preview first, when wanted), and nothing else.
    if (preview > 0)
        QCOMPARE(printer.previews().value(0).size(), cancelAt);
    QStringList printedPayees;
    for (const pq::printer::PrintedPage &page : printer.documents().value(0))
        printedPayees << texts(page).value(3);
    QCOMPARE(printedPayees, payees);
    QCOMPARE(dialogs.messageTexts().last(), told);
    // A cancelled run is reported with the Information icon rather than as an error.
    QCOMPARE(dialogs.messages().last().icon, pq::ui::MsgIcon::Information);
    // The list shows every entry, as after any run.
    QCOMPARE(form.events.last(), QStringLiteral("clear selection"));
    QVERIFY(!form.filtered);
}

void TestChequePrinting::batchPrintsThePagesChosenInTheDialog_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QStringList>("payees");

    // A from of 0 sets no range, so every page prints.
    QTest::newRow("all") << 0 << 0 << false << QStringList{"Anand ", "Bela ", "Chitra "};
    QTest::newRow("pages 2 to 2") << 2 << 2 << false << QStringList{"Bela "};
    QTest::newRow("reversed") << 0 << 0 << true << QStringList{"Chitra ", "Bela ", "Anand "};
    QTest::newRow("pages 2 to 3 reversed") << 2 << 3 << true << QStringList{"Chitra ", "Bela "};
    // A range past the last page is cut to the pages that exist: 3 to 9 of three pages prints only
    // page 3.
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

    // A batch asks for a printer dialog that offers a page range, and for nothing else.
    QCOMPARE(dialogs.printerRequestList(), QList<pq::ui::PrinterRequest>{pq::ui::PrinterRequest{.pageRange = true}});
    QStringList printedPayees;
    for (const pq::printer::PrintedPage &page : printer.documents().value(0))
        printedPayees << texts(page).value(3);
    QCOMPARE(printedPayees, payees);
    // The copy count is put back to 1 whatever the dialog held.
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
    // The range 2 to 2 left one page of the three.
    QCOMPARE(printer.documents().value(0).size(), 1);

    // The next job's dialog starts with every page.
    dialogs.answerPrinter(true, [](QPrinter &p) { QCOMPARE(p.printRange(), QPrinter::AllPages); });
    dialogs.answer(MsgAnswer::No);
    FakeChequeForm single = formShowing(fixture::face(QStringLiteral("Ramesh"), QStringLiteral("10.00")));
    printCheque(single, printer);
    // A single cheque asks for a dialog with no page range.
    QCOMPARE(dialogs.printerRequestList().last(), pq::ui::PrinterRequest{});
    QCOMPARE(printer.documents().size(), 2);
    // The second document holds the single cheque's one page.
    QCOMPARE(printer.documents()[1].size(), 1);
}

void TestChequePrinting::chequeListsAreSummedUp_data()
{
    QTest::addColumn<QStringList>("chequeNos");
    QTest::addColumn<QString>("summary");

    // Numbers are padded to six digits.
    QTest::newRow("one") << QStringList{"7"} << QStringLiteral("000007");
    QTest::newRow("two in a row stay two") << QStringList{"000151", "000150"} << QStringLiteral("000150, 000151");
    // Duplicates are dropped and the numbers sorted. A run of three or more becomes "from to",
    // while a pair stays two names.
    QTest::newRow("three in a row, in any order, twice named")
        << QStringList{"000152", "000150", "000151", "000150", "000007"}
        << QStringLiteral("000007, 000150 to 000152");
    // Numbers at the top of the int range sum up without overflow, and those wider than six digits
    // are printed as they are.
    QTest::newRow("largest numbers") << QStringList{"2147483646", "2147483647", "2147483645"}
                                     << QStringLiteral("2147483645 to 2147483647");
    QStringList many;
    // Every multiple of 500 becomes n + 100000, so 500 to 3000 turn into 100500 to 103000. That
    // leaves six ranges, 1 to 499 through 2501 to 2999, plus six single numbers: 12 items, of
    // which three are named and "9 more" counted.
    for (int n = 1; n <= 3000; ++n)
        many << QString::number(n % 500 == 0 ? n + 100000 : n);
    // Every 500th cheque lies elsewhere: 6 ranges and 6 single ones.
    QTest::newRow("thousands") << many
                               << QStringLiteral("3,000 cheques from 000001 to 103000: 000001 to 000499, "
                                                 "000501 to 000999, 001001 to 001499 and 9 more");
}

void TestChequePrinting::chequeListsAreSummedUp()
{
    QFETCH(QStringList, chequeNos);
    QFETCH(QString, summary);
    // chequeSummary turns a list of cheque numbers into the short text the batch messages use.
    QCOMPARE(chequeSummary(chequeNos), summary);
}

void TestChequePrinting::everyChequeNotPrintedIsNamedWithWhy_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("onlyPage"); // 0: every page
    QTest::addColumn<QString>("why");

    // Bela's cheque is refused; Anand's and Chitra's pages are made.
    QTest::newRow("page 1 chosen") << false << 1 << QStringLiteral("000152: outside the pages chosen.\n");
    // With the preview closed, both made pages go unprinted and are named together.
    QTest::newRow("preview closed with Esc")
        << true << 0 << QStringLiteral("000150, 000152: the preview was closed.\n");
}

void TestChequePrinting::everyChequeNotPrintedIsNamedWithWhy()
{
    QFETCH(bool, preview);
    QFETCH(int, onlyPage);
    QFETCH(QString, why);
    pq::printer::setPreviewWanted(preview);
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, [&](QPrinter &p) {
        pdf::choice()(p);
        if (onlyPage > 0) {
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(onlyPage, onlyPage);
        }
    });
    dialogs.answer(MsgAnswer::No);
    if (preview)
        dialogs.answerDialog(true, [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
    dialogs.answer(MsgAnswer::Ok);
    RecordingPrinter printer;
    FakeChequeForm form = batchForm();
    // entries[2] is 000007.
    form.entries[2].face.lblFor.top = 310 * 50;

    printSelected(form, printer);

    const QString message = dialogs.messageTexts().value(1);
    // The message opens with the summary lines, then gives the refusal's own text.
    QVERIFY2(message.startsWith(QStringLiteral("These cheques were not printed:\n000007: refused, see below.\n") + why
                                + QStringLiteral("Cheque 000007 of Orvane Bank was not printed: \"For\" lies ")),
             qPrintable(message));
    // The details hold three lines, one for each ticked cheque.
    QCOMPARE(dialogs.messages().value(1).details.split(u'\n').size(), 3);
    // A closed preview prints nothing; choosing page 1 prints one page.
    QCOMPARE(printer.documents().value(0).size(), preview ? 0 : 1);
}

void TestChequePrinting::longBatchMessageSumsUpAndDetailsNameEveryCheque()
{
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    // Cancel after two of the 3000 cheques.
    dialogs.cancelProgressAt(2);
    dialogs.answer(MsgAnswer::Ok);
    RecordingPrinter printer;
    FakeChequeForm form;
    const ChequeFace face = fixture::face(QStringLiteral("Anand"), QStringLiteral("10.00"));
    // Every other leaf: no two numbers in a row.
    for (int i = 0; i < 3000; ++i)
        form.entries << Entry{QString::number(1001 + 2 * i), true, face};

    printSelected(form, printer);

    const pq::ui::Message message = dialogs.messages().value(1);
    // The entries are numbered 1001 + 2i up to 6999. Two print, and 2998 remain from 001005 to
    // 006999. No two numbers follow each other, so there are no ranges: three are named and 2995
    // counted.
    QCOMPARE(message.text, QStringLiteral("Printing was cancelled.\nThese cheques were printed: 001001, 001003\n"
                                          "These cheques were not printed:\n"
                                          "2,998 cheques from 001005 to 006999: 001005, 001007, 001009 and 2995 more: "
                                          "printing was cancelled before them."));
    const QStringList details = message.details.split(u'\n');
    // The details keep one line for every cheque, printed or not.
    QCOMPARE(details.size(), 3000);
    QCOMPARE(details.first(), QStringLiteral("001001: printed"));
    QCOMPARE(details.last(), QStringLiteral("006999: not printed, printing was cancelled before them"));

    // The real box: the summary on screen, its OK button on it, the list scrolling in the details.
    pq::ui::Dialogs *scripted = pq::ui::Dialogs::install(nullptr);
    QRect box;
    QString shownDetails;
    // Same zero-delay timer as in the dialog tests: it reads the real box from inside its modal
    // loop, then accepts it.
    QTimer::singleShot(0, [&] {
        if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box = shown->frameGeometry();
            shownDetails = shown->detailedText();
            shown->accept();
        }
    });
    pq::ui::Dialogs::current().message(message, nullptr);
    pq::ui::Dialogs::install(scripted);
    QCOMPARE(shownDetails, message.details);
    // The box stays under 400 pixels tall: the long list goes into the details, not the text.
    QVERIFY2(box.height() > 0 && box.height() < 400, qPrintable(QString::number(box.height())));
}

void TestChequePrinting::chequeNumbersAreWrittenAlikeInEveryMessage()
{
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    // The form's box may show a number as typed.
    ChequeFace face = fixture::face(QStringLiteral("Ramesh"), QStringLiteral("10.00"));
    // The For line at 310 mm forces a refusal, so the number appears in a message.
    face.lblFor.top = 310 * 50;
    // The number is typed without leading zeros, and the message must still pad it to 000150.
    face.chequeNo = QStringLiteral("150");
    FakeChequeForm single = formShowing(face);
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::Ok);
    printCheque(single, printer);
    QVERIFY2(dialogs.messageTexts().value(1).startsWith(QStringLiteral("Cheque 000150 of Orvane Bank was not printed")),
             qPrintable(dialogs.messageTexts().value(1)));

    FakeChequeForm batch = batchForm();
    // In the batch the same holds for an entry typed as "7".
    batch.entries[2].chequeNo = QStringLiteral("7");
    dialogs.clearMessages();
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    // Cancel after one, so 000150 prints and the rest are named.
    dialogs.cancelProgressAt(1);
    dialogs.answer(MsgAnswer::Ok);
    printSelected(batch, printer);
    QCOMPARE(dialogs.messageTexts().value(1),
             QStringLiteral("Printing was cancelled.\nThese cheques were printed: 000150\n"
                            "These cheques were not printed:\n000007, 000152: printing was cancelled before them."));
}

void TestChequePrinting::scriptsPrintAndMissingCharactersAreRefused_data()
{
    QTest::addColumn<QString>("payee");
    QTest::addColumn<QString>("refusal"); // empty: printed

    // Non-Latin scripts, alone or mixed with Latin, are expected to print with no refusal.
    QTest::newRow("Hindi") << QStringLiteral("राम कुमार शर्मा") << QString();
    QTest::newRow("Tamil") << QStringLiteral("முருகன் செல்வம்") << QString();
    QTest::newRow("Arabic") << QStringLiteral("محمد علي") << QString();
    QTest::newRow("Bengali and Latin") << QStringLiteral("Ram রাম") << QString();
    // No font of the office has the receipt emoji, nor a private character.
    QTest::newRow("emoji no font has") << QStringLiteral("Ram 🧾") << QStringLiteral("\"🧾\" (U+1F9FE)");
    // The refusal quotes the character and gives its code point.
    QTest::newRow("private character") << QStringLiteral("Ram \uE000") << QStringLiteral("\"\uE000\" (U+E000)");
}

void TestChequePrinting::scriptsPrintAndMissingCharactersAreRefused()
{
    QFETCH(QString, payee);
    QFETCH(QString, refusal);
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    if (!refusal.isEmpty())
        dialogs.answer(MsgAnswer::Ok);
    RecordingPrinter printer;
    FakeChequeForm form = formShowing(fixture::face(payee, QStringLiteral("10.00")));

    printCheque(form, printer);

    if (refusal.isEmpty()) {
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("Print In Landscape")});
        QVERIFY(texts(printer.printed()).contains(payee + QLatin1Char(' ')));
    } else {
        // A refused character names the element, the character and its code point, and stops the
        // cheque.
        QCOMPARE(dialogs.messageTexts().value(1),
                 QStringLiteral("Cheque 000150 of Orvane Bank was not printed: \"Pay line 1\" holds %1, which no "
                                "installed font has.")
                     .arg(refusal));
        // A refused cheque leaves no recorded document.
        QVERIFY(printer.documents().isEmpty());
    }
}

void TestChequePrinting::pdfPlacesEveryElement_data()
{
    QTest::addColumn<MsgAnswer>("landscape");
    // pageWidth is the A4 width in millimetres for each orientation, and offset is the landscape
    // offset worked out in the orientation tests.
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
    // Each row writes its own PDF file in the temporary folder, named by its data tag.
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
    // up is how far above its control a word stands: 4 mm for the account-payee rule.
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
        // For example, For at 7500, 2460 twips should start at 150, 49.2 mm, and 115 mm lower in
        // landscape.
        const double x = e.control.left / 50;
        const double y = e.control.top / 50 - e.up + offset;
        // " One Thousand": the leading space moves the first word right, by less than a millimetre.
        const double spaceAllowance = e.word == QLatin1String("One") ? 1.0 : 0.0;
        // Half a millimetre either way; "One" gets one more millimetre to the right for its
        // leading space.
        QVERIFY2(w.xMin - x > -0.5 && w.xMin - x < 0.5 + spaceAllowance && qAbs(w.yMin - y) < 0.5,
                 qPrintable(QStringLiteral("%1 at %2,%3 instead of %4,%5").arg(e.word).arg(w.xMin).arg(w.yMin).arg(x).arg(y)));
    }
    // Nothing else is on the page: the single space of the second payee line leaves no mark.
    QCOMPARE(pages[0].words.size(), 25 + dateWords.size());

    // Both the rule and the account-payee words are underlined; nothing else is.
    const int dpi = 300;
    const QImage picture = pdf::render(path, dpi);
    QVERIFY(!picture.isNull());
    // "Payee" is one of the account-payee words, which are underlined along with the rule.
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
    // Portrait, so each payee stands at its bank's own twips / 50 with no offset.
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
        // The unticked entry's payee appears on no page.
        QVERIFY(pages[i].word(QStringLiteral("Unticked")).text.isEmpty());
    }

    // Nothing ticked: no page, so no file.
    const QString none = m_dir.filePath(QStringLiteral("none.pdf"));
    dialogs.answerPrinter(true, pdf::choice(none));
    dialogs.answer(MsgAnswer::No);
    for (Entry &e : form.entries)
        e.ticked = false;
    printSelected(form, printer);
    // With nothing ticked, no PDF file is written at all.
    QVERIFY(!QFileInfo::exists(none));
}

void TestChequePrinting::pdfPrintsEachScriptInANotoFont()
{
    const QString path = m_dir.filePath(QStringLiteral("scripts.pdf"));
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice(path));
    dialogs.answer(MsgAnswer::No);
    QtPrinter printer;
    ChequeFace face = fixture::face(QStringLiteral("राम कुमार"), QStringLiteral("1,234.00"));
    face.cmbPay2.text = QStringLiteral("محمد علي");
    face.lblFor.text = QStringLiteral("For முருகன்");
    FakeChequeForm form = formShowing(face);

    printCheque(form, printer);

    // Each run of text in the font that has it: the Latin ones stay in the cheque's own.
    const QString fonts = QString::fromUtf8(pdf::run(QStringLiteral("pdffonts"), {path}));
    // The font names embedded in the PDF, as the external tool run by pdf::run lists them, must
    // include the Latin font and one font per script used.
    for (const char *font : {"LiberationSerif", "NotoSerifDevanagari", "NotoNaskhArabic", "NotoSerifTamil"})
        QVERIFY2(fonts.contains(QLatin1String(font)), qPrintable(fonts));
    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 1);
    // The Latin text after another script stands where it did.
    QVERIFY(qAbs(pages[0].word(QStringLiteral("For")).xMin - face.lblFor.left / 50) < 0.5);
    // The rendered picture is saved for review; a non-null image shows the file rendered.
    QVERIFY(!pdf::render(path, 150, buildFile(QStringLiteral("scripts-cheque.png"))).isNull());
}

void TestChequePrinting::printerMarginsNeverShiftTheCheque()
{
    const QString queue = qEnvironmentVariable("PAYQUILL_CUPS_QUEUE");
    // The case needs a real print queue named in the environment and is skipped without one.
    if (queue.isEmpty())
        QSKIP("No print queue with margins here; test_chequeprinting_cups runs this case on a cups-pdf queue.");
    const QDir out(qEnvironmentVariable("PAYQUILL_CUPS_OUT"));
    // The process id goes into the job name, so the queue's output files from different runs
    // differ.
    const QString job = QStringLiteral("payquillmargins%1").arg(QCoreApplication::applicationPid());
    const auto onQueue = [&](const QString &name) {
        // Turns the PDF choice into printing on the queue: no output file, the queue's name, A4
        // portrait and a document name that the output files are later searched by.
        return [=](QPrinter &p) {
            p.setOutputFileName(QString());
            p.setPrinterName(queue);
            p.setPageSize(QPageSize(QPageSize::A4));
            p.setPageOrientation(QPageLayout::Portrait);
            p.setDocName(name);
        };
    };
    ScriptedDialogs dialogs;
    QtPrinter printer;
    // The same cheque into a PDF file and onto the queue, 14 mm down the paper: clear of its margins.
    FakeChequeForm form = formShowing(fixture::face(QStringLiteral("Ramesh Kumar"), QStringLiteral("1,234.00"), 0, 700));
    const QString direct = m_dir.filePath(QStringLiteral("direct.pdf"));
    dialogs.answerPrinter(true, pdf::choice(direct));
    dialogs.answer(MsgAnswer::No);
    printCheque(form, printer);
    dialogs.answerPrinter(true, onQueue(job));
    dialogs.answer(MsgAnswer::No);
    printCheque(form, printer);
    // The printer reports the queue, not a file, as its output.
    QCOMPARE(printer.outputName(), queue);
    QCOMPARE(dialogs.messageTexts(), (QStringList{QStringLiteral("Print In Landscape"), QStringLiteral("Print In Landscape")}));

    // The queue's margins are known: its printable area lies within them.
    const QRectF area = printer.printableArea();
    // A4 is 210 by 297 mm. Margins of 6.35 mm at the sides and 12.7 mm at top and bottom give 6.35
    // to 203.65 across and 12.7 to 284.3 down.
    QVERIFY2(qAbs(area.left() - 6.35) < 0.01 && qAbs(area.top() - 12.7) < 0.01 && qAbs(area.right() - 203.65) < 0.01
                 && qAbs(area.bottom() - 284.3) < 0.01,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
    // A landscape page lies across the paper, and so do its margins.
    printer.setOrientation(pq::printer::Landscape);
    // In landscape the same margins turn with the page: 12.7 to 284.3 across and 6.35 to 203.65
    // down.
    const QRectF across = printer.printableArea();
    QVERIFY(qAbs(across.left() - 12.7) < 0.01 && qAbs(across.top() - 6.35) < 0.01
            && qAbs(across.right() - 284.3) < 0.01 && qAbs(across.bottom() - 203.65) < 0.01);
    // Back to portrait before the next print.
    printer.setOrientation(pq::printer::Portrait);

    // The ink lies where it lies in the PDF file, not moved by the margins.
    const int dpi = 200;
    QStringList made;
    QImage onPaper;
    // Polls for up to 120000 ms until the queue's file appears and renders.
    QTRY_VERIFY_WITH_TIMEOUT(!(made = out.entryList({job + QStringLiteral("*.pdf")})).isEmpty()
                                 && !(onPaper = pdf::render(out.filePath(made.first()), dpi)).isNull(),
                             120000);
    // The ink boxes of both files, rendered at 200 dpi, must agree within 0.3 mm on every side.
    const QRectF expected = pdf::inkBox(pdf::render(direct, dpi), dpi);
    const QRectF printed = pdf::inkBox(onPaper, dpi);
    // For a reviewer, beside the build.
    const QString kept = buildFile(QStringLiteral("cheque-on-a-queue-with-margins.pdf"));
    QFile::remove(kept);
    QFile::copy(out.filePath(made.first()), kept);
    // The queue's file is removed once it has been copied beside the build.
    QFile::remove(out.filePath(made.first()));
    QVERIFY(!expected.isEmpty());
    QVERIFY2(qAbs(printed.left() - expected.left()) < 0.3 && qAbs(printed.top() - expected.top()) < 0.3
                 && qAbs(printed.right() - expected.right()) < 0.3 && qAbs(printed.bottom() - expected.bottom()) < 0.3,
             qPrintable(QStringLiteral("ink from %1,%2 to %3,%4; in the PDF file from %5,%6 to %7,%8")
                            .arg(printed.left()).arg(printed.top()).arg(printed.right()).arg(printed.bottom())
                            .arg(expected.left()).arg(expected.top()).arg(expected.right()).arg(expected.bottom())));

    // What falls in the margin is refused, not moved: the date 3.6 mm from the paper's top.
    FakeChequeForm top = formShowing(fixture::face(QStringLiteral("Ramesh"), QStringLiteral("1.00")));
    dialogs.answerPrinter(true, onQueue(job + QStringLiteral("top")));
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::Ok);
    printCheque(top, printer);
    // The date at 180 twips is 3.6 mm from the top, while the printable area starts at 12.7 mm:
    // 12.7 - 3.6 = 9.1 mm beyond it.
    QCOMPARE(dialogs.messageTexts().last(), QStringLiteral("Cheque 000150 of Orvane Bank was not printed: \"Date\" lies "
                                                           "9.1 mm beyond the printable area of the paper."));
}

void TestChequePrinting::previewShowsExactlyWhatPrints()
{
    pq::printer::setPreviewWanted(true);
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    FakeChequeForm form = batchForm();

    // Close: nothing prints, nothing is asked.
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::Yes);
    // Closing the preview prints nothing, and no message follows the landscape question.
    dialogs.answerDialog(false);
    printSelected(form, printer);
    QCOMPARE(printer.previews().size(), 1);
    QVERIFY(printer.documents().isEmpty());
    QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("Print In Landscape")});
    QVERIFY(!form.filtered);

    // Print: the pages printed are those the preview showed, each over its own leaf.
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::Yes);
    dialogs.answerDialog(true);
    printSelected(form, printer);
    const QList<pq::printer::DocumentPage> shown = printer.previews().value(1);
    const QList<pq::printer::PrintedPage> printed = printer.documents().value(0);
    QCOMPARE(shown.size(), 3);
    QCOMPARE(printed.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(shown[i].texts, printed[i]);
    // The landscape offsets of the two cheque widths; the leaf's size at the printing's scale.
    const auto near = [](const QRectF &a, const QRectF &b) {
        return qAbs(a.x() - b.x()) < 1e-4 && qAbs(a.y() - b.y()) < 1e-4 && qAbs(a.width() - b.width()) < 1e-4
            && qAbs(a.height() - b.height()) < 1e-4;
    };
    // The first leaf is 10410 twips, 208.2 mm wide, at offset 115. The second is 9800 twips, 196
    // mm, at 126. Both are 3435 twips, 68.7 mm, high.
    QVERIFY(near(shown[0].leaf, QRectF(0, 115, 208.2, 68.7)));
    QVERIFY(near(shown[1].leaf, QRectF(0, 126, 196, 68.7)));
    // The preview draws each leaf with the cheque-leaf picture.
    QCOMPARE(shown[0].leafPicture, chequeLeafPicture());
}

void TestChequePrinting::previewKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("skipTicked");
    QTest::addColumn<bool>("prints");

    QTest::newRow("Enter prints") << int(Qt::Key_Return) << false << true;
    QTest::newRow("Esc closes") << int(Qt::Key_Escape) << false << false;
    QTest::newRow("ticked, Enter prints and turns the preview off") << int(Qt::Key_Return) << true << true;
}

void TestChequePrinting::previewKeys()
{
    QFETCH(int, key);
    QFETCH(bool, skipTicked);
    QFETCH(bool, prints);
    pq::printer::setPreviewWanted(true);
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    FakeChequeForm form = batchForm();
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    QString pageLabel;
    // The scripted result is set to the opposite of the expected outcome, so the test passes only
    // if the key press inside the callback decides it.
    dialogs.answerDialog(!prints, [&](QDialog &dialog) {
        auto &preview = static_cast<pq::printer::PrintPreview &>(dialog);
        pageLabel = preview.pageLabel()->text();
        if (key == Qt::Key_Return && !skipTicked) {
            // For a reviewer: the first page as the clerk sees it.
            preview.resize(1000, 700);
            QApplication::processEvents();
            preview.grab().save(buildFile(QStringLiteral("print-preview.png")));
        }
        if (skipTicked)
            QTest::mouseClick(preview.skipPreview(), Qt::LeftButton, {}, QPoint(5, preview.skipPreview()->height() / 2));
        QTest::keyClick(&preview, Qt::Key(key));
    });

    printSelected(form, printer);

    QCOMPARE(pageLabel, QStringLiteral("Page 1 of 3"));
    QCOMPARE(printer.documents().value(0).size(), prints ? 3 : 0);
    // Ticking the box turns the preview off for later runs.
    QCOMPARE(pq::printer::previewWanted(), !skipTicked);
}

void TestChequePrinting::offsetsMoveEveryElement_data()
{
    QTest::addColumn<MsgAnswer>("landscape");
    QTest::newRow("portrait") << MsgAnswer::No;
    QTest::newRow("landscape") << MsgAnswer::Yes;
}

void TestChequePrinting::offsetsMoveEveryElement()
{
    QFETCH(MsgAnswer, landscape);
    ScriptedDialogs dialogs;
    QtPrinter printer;
    // Prints the fixture face with the given calibration to a named PDF file and returns its first
    // page.
    const auto printed = [&](const Calibration &calibration, const char *name) {
        ChequeFace face = fixture::face(QStringLiteral("Ramesh Kumar"), QStringLiteral("1,234.00"));
        face.style.calibration = calibration;
        FakeChequeForm form = formShowing(face);
        const QString path = m_dir.filePath(QLatin1String(name));
        dialogs.answerPrinter(true, pdf::choice(path));
        dialogs.answer(landscape);
        printCheque(form, printer);
        return pdf::read(path).value(0);
    };
    // Portrait: 2.3 mm right, 1.5 mm up; landscape: 1.2 mm right, 3.1 mm down.
    const Calibration calibration{23, -15, 12, 31};
    const pdf::Page plain = printed(Calibration{}, "plain.pdf");
    const pdf::Page moved = printed(calibration, "moved.pdf");
    // Calibration values are tenths of a millimetre: 23 is 2.3 mm and -15 is 1.5 mm up.
    const double dx = (landscape == MsgAnswer::Yes ? calibration.xLandscape : calibration.xPortrait) / 10.0;
    const double dy = (landscape == MsgAnswer::Yes ? calibration.yLandscape : calibration.yPortrait) / 10.0;

    QCOMPARE(moved.words.size(), plain.words.size());
    QVERIFY(plain.words.size() > 20);
    for (int i = 0; i < plain.words.size(); ++i) {
        const pdf::Word &a = plain.words[i];
        const pdf::Word &b = moved.words[i];
        QCOMPARE(b.text, a.text);
        // Every word moves by exactly the calibration, within 0.1 mm.
        QVERIFY2(qAbs(b.xMin - a.xMin - dx) < 0.1 && qAbs(b.yMin - a.yMin - dy) < 0.1,
                 qPrintable(QStringLiteral("%1 moved by %2,%3").arg(a.text).arg(b.xMin - a.xMin).arg(b.yMin - a.yMin)));
    }
}

void TestChequePrinting::boxedDateDigitsAreCentredInTheirBoxes()
{
    ScriptedDialogs dialogs;
    QtPrinter printer;
    ChequeFace face = fixture::face(QStringLiteral("Ramesh Kumar"), QStringLiteral("1,234.00"));
    face.style.date.format = DateStyle::boxed();
    // With the boxed format, each digit of the date gets its own box of this pitch.
    face.style.date.boxPitch = 240; // 4.8 mm boxes
    face.dtpChequeDate.left = 7000;
    FakeChequeForm form = formShowing(face);
    const QString path = m_dir.filePath(QStringLiteral("boxed.pdf"));
    dialogs.answerPrinter(true, pdf::choice(path));
    dialogs.answer(MsgAnswer::No);

    printCheque(form, printer);

    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 1);
    // The digits on the date's line, left to right.
    QList<pdf::Word> digits;
    for (const pdf::Word &w : pages[0].words) {
        // Keeps the words on the date's line, 180 twips = 3.6 mm down.
        if (qAbs(w.yMin - face.dtpChequeDate.top / 50) < 0.5)
            digits << w;
    }
    std::sort(digits.begin(), digits.end(), [](const pdf::Word &a, const pdf::Word &b) { return a.xMin < b.xMin; });
    QString date;
    for (const pdf::Word &w : digits)
        date += w.text;
    // Eight digits in day, month, year order, separators dropped.
    QCOMPARE(date, QStringLiteral("15032024"));
    QCOMPARE(digits.size(), 8);
    for (int i = 0; i < 8; ++i) {
        // The date starts at 7000 twips, 140 mm, so digit 0 is centred at 140 + 0.5 * 4.8 = 142.4
        // and digit 7 at 140 + 7.5 * 4.8 = 176.
        const double boxCentre = 7000 / 50.0 + (i + 0.5) * 4.8;
        const double centre = (digits[i].xMin + digits[i].xMax) / 2;
        QVERIFY2(qAbs(centre - boxCentre) < 0.3,
                 qPrintable(QStringLiteral("digit %1 centred at %2, its box at %3").arg(i).arg(centre).arg(boxCentre)));
    }
    QVERIFY(!pdf::render(path, 150, buildFile(QStringLiteral("boxed-date-cheque.png"))).isNull());
}

void TestChequePrinting::dateInTheBanksFormatWhateverTheLocale_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("printed");

    // Each row pairs a format the bank may choose with the date as it must print, names of months
    // in English.
    QTest::newRow("default") << DateStyle::defaultFormat() << QStringLiteral("15/03/2024");
    QTest::newRow("dashes") << QStringLiteral("dd-MM-yyyy") << QStringLiteral("15-03-2024");
    QTest::newRow("month name in English") << QStringLiteral("dd MMM yyyy") << QStringLiteral("15 Mar 2024");
    QTest::newRow("month first") << QStringLiteral("MM/dd/yyyy") << QStringLiteral("03/15/2024");
    QTest::newRow("year first") << QStringLiteral("yyyy-MM-dd") << QStringLiteral("2024-03-15");
}

void TestChequePrinting::dateInTheBanksFormatWhateverTheLocale()
{
    // CTest runs this case under LC_ALL=C and under en_US (see CMakeLists.txt).
    QFETCH(QString, format);
    QFETCH(QString, printed);
    // Every format used must be one of those the style offers.
    QVERIFY(DateStyle::formats().contains(format));
    ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice());
    dialogs.answer(MsgAnswer::No);
    RecordingPrinter printer;
    ChequeFace face = fixture::face(QStringLiteral("Ramesh"), QStringLiteral("1.00"));
    face.style.date.format = format;
    FakeChequeForm form = formShowing(face);

    printCheque(form, printer);

    // The date prints at 174, 3.6 mm in the format the bank chose.
    QVERIFY2(printer.printed().contains(QStringLiteral("174,3.6 ") + printed),
             qPrintable(printer.printed().join(QLatin1Char('\n'))));
}

void TestChequePrinting::calibrationPageHoldsEveryElementsBox()
{
    using pq::chequebook::ChequeLayout;
    using pq::chequebook::LayoutItem;
    // The default layout with a boxed date, printed in portrait.
    ChequeLayout layout = ChequeLayout::defaults();
    BankPrintStyle style;
    style.date.format = DateStyle::boxed();
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    dialogs.answerPrinter(true, pdf::choice());

    printCalibrationPage(printer, QStringLiteral("Orvane Bank"), layout, style, pq::printer::Portrait);

    const QStringList calls = printer.calls();
    // Numbers are written with six significant digits so that they match the text of the call log.
    const auto number = [](double v) { return QString::number(v, 'g', 6); };
    // The leaf's outline, at the printing's scale.
    QVERIFY(calls.contains(QStringLiteral("box 0,0 205.8,68.6")));
    for (int i = 0; i < pq::chequebook::LayoutItemCount; ++i) {
        const auto item = LayoutItem(i);
        // Each item's box starts at its start point divided by 50.
        const QString at = number(layout[item].startX / 50) + QLatin1Char(',') + number(layout[item].startY / 50);
        const QString box = QStringLiteral("box ") + at + QLatin1Char(' ');
        const auto found = std::find_if(calls.begin(), calls.end(), [&](const QString &c) { return c.startsWith(box); });
        QVERIFY2(found != calls.end(), qPrintable(ChequeLayout::itemName(item)));
        // The item's name is printed 0.5 mm right of and below its corner.
        QVERIFY(calls.contains(QStringLiteral("print %1,%2 %3")
                                   .arg(number(layout[item].startX / 50 + 0.5), number(layout[item].startY / 50 + 0.5),
                                        ChequeLayout::itemName(item))));
        // The cross at its corner.
        QVERIFY(calls.contains(QStringLiteral("line %1,%2 %3,%2")
                                   .arg(number(layout[item].startX / 50 - 2), number(layout[item].startY / 50),
                                        number(layout[item].startX / 50 + 2))));
        // For a line item the box width must be (endX - startX) / 50. The height is taken from the
        // call itself, so only the width is checked.
        if (ChequeLayout::isLine(item))
            QVERIFY(found->endsWith(QLatin1Char(' ') + number((layout[item].endX - layout[item].startX) / 50)
                                    + QLatin1Char(',') + found->section(u',', 2)));
    }
    // The boxed date's eight boxes, 5 mm apart.
    for (int box = 0; box < 8; ++box) {
        // Eight boxes, 5 mm wide, starting at 160 mm and 2 mm down, 5 mm apart.
        const QString at = QStringLiteral("box %1,2 5,").arg(number(160 + 5 * box));
        QVERIFY2(std::any_of(calls.begin(), calls.end(), [&](const QString &c) { return c.startsWith(at); }),
                 qPrintable(at));
    }
    // The calibration page is one finished document.
    QCOMPARE(printer.documentsFinished(), 1);

    // And on paper, for a reviewer.
    const QString path = m_dir.filePath(QStringLiteral("calibration.pdf"));
    QtPrinter paper;
    dialogs.answerPrinter(true, pdf::choice(path));
    printCalibrationPage(paper, QStringLiteral("Orvane Bank"), layout, style, pq::printer::Portrait);
    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 1);
    // The PDF is read back to show the item names reached paper; the signature's name is one of
    // them.
    QVERIFY(!pages[0].word(QStringLiteral("Signature")).text.isEmpty());
    QVERIFY(!pdf::render(path, 150, buildFile(QStringLiteral("calibration-page.png"))).isNull());
}

// A full QApplication is needed for the preview and for the real message box shown above.
QTEST_MAIN(TestChequePrinting)
#include "tst_chequeprinting.moc"
