/*
 * Checks what the cheque-printing path writes to Printed_Cheque and Print_Job when it runs against
 * a real PrintRegister on a temporary database. Each test builds a FakeChequeForm whose printed
 * pointer is the register and ticks entries with tick. It then queues dialog answers on m_dialogs,
 * runs printSelected or printCheque into a RecordingPrinter, and reads the register back through
 * rows. The answers must be queued in the order the printing path asks its questions, and cleanup
 * fails a test that leaves any unused. Preview is off for the whole run except inside the preview
 * case.
 */
#include "FakeChequeForm.h"
#include "TempDatabase.h"

#include "data/PrintRegister.h"
#include "platform/db/Recordset.h"
#include "platform/printer/PrintPreview.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "printing/ChequePrinting.h"
#include "printing/PrintRecording.h"

#include <QPrinter>
#include <QTest>

#include <algorithm>

using pq::ui::MsgAnswer;

// Lets QTest::addColumn and QFETCH carry MsgAnswer as a column in reprintQuestion_data.
Q_DECLARE_METATYPE(pq::ui::MsgAnswer)

// The register of printed cheques as printing writes it: a row per page handed over, and the
// question before printing a cheque again.
class TestPrintRegister : public QObject
{
    Q_OBJECT

    struct Row
    {
        // One Printed_Cheque row as rows reads it: JobId, PageNo and EntryId, in the order of its
        // SELECT.
        int job;
        int page;
        int entry;
    };

    // Reads every Printed_Cheque row in PrintId order; the tests compare by position
    // (written[1].page, rows(c).mid(2)), so they rely on that order following the order rows were
    // written.
    QList<Row> rows(pq::db::Connection &c)
    {
        pq::db::Recordset rs;
        rs.open(c, {QStringLiteral("SELECT JobId, PageNo, EntryId FROM Printed_Cheque ORDER BY PrintId"), {}});
        QList<Row> result;
        // Columns are read by index, so 0, 1 and 2 must keep matching JobId, PageNo and EntryId in
        // the SELECT.
        for (; !rs.isEOF(); rs.moveNext())
            result << Row{rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt()};
        return result;
    }

    // Reduces rows to their entry ids as text, so they compare directly with lists such as {"1",
    // "3"}.
    QStringList entriesOf(const QList<Row> &list)
    {
        QStringList ids;
        for (const Row &r : list)
            ids << QString::number(r.entry);
        return ids;
    }

    // Rebuilds the form with exactly three entries: entry i gets cheque number "00010" followed by
    // i (2 gives "000102"), payee "Payee i", figures "1,234.00", and is ticked only when i is in
    // ticked. Its last field i is what comes back as EntryId: tick {1, 3} yields rows "1" and "3".
    // The list is cleared first because several tests tick one form twice.
    void tick(fixture::FakeChequeForm &form, std::initializer_list<int> ticked)
    {
        form.entries.clear();
        for (int i = 1; i <= 3; ++i) {
            const QString payee = QStringLiteral("Payee %1").arg(i);
            form.entries << fixture::Entry{QStringLiteral("00010%1").arg(i), std::find(ticked.begin(), ticked.end(), i)
                                                                                 != ticked.end(),
                                           fixture::face(payee, QStringLiteral("1,234.00")), false, i};
        }
    }

    // Queues exactly the two answers a first print of new cheques consumes: accept the printer
    // dialog, then No to landscape. Tests whose run also asks the reprint question queue their own
    // answers in its place.
    void printBatch(fixture::FakeChequeForm &form, pq::printer::RecordingPrinter &printer)
    {
        m_dialogs->answerPrinter(true);
        m_dialogs->answer(MsgAnswer::No); // not in landscape
        pq::printing::printSelected(form, printer);
    }

    // Queued answers and recorded messages for the running test only; init replaces it, so nothing
    // carries over between tests.
    std::unique_ptr<pq::ui::ScriptedDialogs> m_dialogs;

private slots:
    // The preview has a case of its own; the others print at once.
    void initTestCase() { pq::printer::setPreviewWanted(false); }
    // A fixed clock; its time comes back as Print_Job.StartedAt and inside the reprint question's
    // text.
    void init()
    {
        m_dialogs = std::make_unique<pq::ui::ScriptedDialogs>();
        m_dialogs->setNow(QDateTime(QDate(2026, 12, 16), QTime(14, 2)));
    }
    // Fails the test if any queued answer was never asked for, so a question the printing path
    // stopped asking, or a test that queues too many, shows up here.
    void cleanup()
    {
        QCOMPARE(m_dialogs->unusedAnswers(), 0);
        m_dialogs.reset();
    }

    void eachPageHandedOverIsRecorded()
    {
        TempDatabase db;
        pq::db::Connection c = db.connect();
        pq::data::PrintRegister reg(c);
        fixture::FakeChequeForm form;
        // Links the form to this test's register, which writes into the temporary database that
        // rows reads.
        form.printed = &reg;
        tick(form, {1, 3});
        pq::printer::RecordingPrinter printer;
        // The output file name set here is what the test later expects as Print_Job.Device.
        printer.settings().setOutputFileName(QStringLiteral("/tmp/nowhere.pdf"));
        printBatch(form, printer);

        const QList<Row> written = rows(c);
        QCOMPARE(entriesOf(written), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
        // Both cheques of one batch share a single job row.
        QCOMPARE(written[0].job, written[1].job);
        // Entry 3 is the second page handed over, so PageNo counts pages sent rather than
        // positions in the entry list.
        QCOMPARE(written[1].page, 2);
        QCOMPARE(c.scalar({QStringLiteral("SELECT Device || '|' || Orientation || '|' || StartedAt FROM Print_Job"),
                           {}})
                     .toString(),
                 QStringLiteral("/tmp/nowhere.pdf|1|2026-12-16 14:02:00"));
        // Compared against loginName itself; the next check keeps this from passing on two empty
        // strings.
        QCOMPARE(c.scalar({QStringLiteral("SELECT LoginName FROM Print_Job"), {}}).toString(),
                 pq::printing::loginName());
        QVERIFY(!pq::printing::loginName().isEmpty());
        // The row keeps the face as printed: cheque "000103" is stored as 103, and the words match
        // the figures "1,234.00".
        QCOMPARE(c.scalar({QStringLiteral("SELECT ChequeNo || '|' || Payee || '|' || AmountFigures || '|' || "
                                          "AmountWords FROM Printed_Cheque WHERE EntryId = 3"),
                           {}})
                     .toString(),
                 QStringLiteral("103|Payee 3|1,234.00|One Thousand Two Hundred Thirty Four Only"));
    }

    // The printer fails on the third cheque: the two handed over before are recorded, no more.
    void aFailingJobRecordsOnlyThePagesHandedOver()
    {
        TempDatabase db;
        pq::db::Connection c = db.connect();
        pq::data::PrintRegister reg(c);
        fixture::FakeChequeForm form;
        form.printed = &reg;
        tick(form, {1, 2, 3});
        pq::printer::RecordingPrinter printer;
        // The device fails when it reaches the page for Payee 3; the Ok queued below dismisses the
        // message carrying the failure text.
        printer.failAt(QStringLiteral("Payee 3"), QStringLiteral("Paper jam"));
        m_dialogs->answerPrinter(true);
        m_dialogs->answer(MsgAnswer::No); // not in landscape
        m_dialogs->answer(MsgAnswer::Ok);
        pq::printing::printSelected(form, printer);
        QCOMPARE(m_dialogs->messageTexts().last(), QStringLiteral("Paper jam"));
        // Two pages reached the device before the failure, and exactly those two have rows.
        QCOMPARE(printer.documents().first().size(), 2);
        QCOMPARE(entriesOf(rows(c)), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }

    // Only the pages of the range chosen in the dialog go to the device, and only they are kept,
    // under their numbers in the document.
    void onlyThePagesThatGoAreRecorded()
    {
        TempDatabase db;
        pq::db::Connection c = db.connect();
        pq::data::PrintRegister reg(c);
        fixture::FakeChequeForm form;
        form.printed = &reg;
        tick(form, {1, 2, 3});
        pq::printer::RecordingPrinter printer;
        // The callback acts as the user choosing pages 2 to 3 of the three-page batch in the
        // printer dialog.
        m_dialogs->answerPrinter(true, [](QPrinter &p) {
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(2, 3);
        });
        m_dialogs->answer(MsgAnswer::No); // not in landscape
        pq::printing::printSelected(form, printer);
        const QList<Row> written = rows(c);
        QCOMPARE(entriesOf(written), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
        // Kept pages carry their numbers in the document, 2 and 3, not their positions within the
        // range.
        QCOMPARE(written[0].page, 2);
        QCOMPARE(written[1].page, 3);
    }

    // Pages shown in the preview are recorded only when Print sends them; Close sends none.
    void previewRecordsOnlyWhatPrintSends()
    {
        // Preview is a process-wide switch. It is set back off straight after each print, before
        // any comparison can return early, so later tests still print at once.
        pq::printer::setPreviewWanted(true);
        TempDatabase db;
        pq::db::Connection c = db.connect();
        pq::data::PrintRegister reg(c);
        fixture::FakeChequeForm form;
        form.printed = &reg;
        tick(form, {1, 2});
        pq::printer::RecordingPrinter printer;
        // False answers the preview with Close, so no pages are sent.
        m_dialogs->answerDialog(false);
        printBatch(form, printer);
        pq::printer::setPreviewWanted(false);
        // The preview was shown once although nothing was recorded.
        QCOMPARE(printer.previews().size(), 1);
        QVERIFY(rows(c).isEmpty());

        pq::printer::setPreviewWanted(true);
        m_dialogs->answerDialog(true);
        printBatch(form, printer);
        pq::printer::setPreviewWanted(false);
        // Only 1 and 2 are present, which also shows that the closed preview left no rows behind.
        QCOMPARE(entriesOf(rows(c)), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }

    // The answer to the reprint question for entries 1 and 2, and the entries the second batch is
    // expected to print: No leaves only the new entry 3, Yes prints all three.
    void reprintQuestion_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<QStringList>("printedNow");
        QTest::newRow("No prints the others only") << MsgAnswer::No << QStringList{QStringLiteral("3")};
        QTest::newRow("Yes prints them again") << MsgAnswer::Yes
                                               << QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                              QStringLiteral("3")};
    }

    // The first batch prints 1 and 2. The second ticks 1 to 3, and its queued answers show that
    // the reprint question comes before the landscape question.
    void reprintQuestion()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(QStringList, printedNow);
        TempDatabase db;
        pq::db::Connection c = db.connect();
        pq::data::PrintRegister reg(c);
        fixture::FakeChequeForm form;
        form.printed = &reg;
        pq::printer::RecordingPrinter printer;
        tick(form, {1, 2});
        printBatch(form, printer);

        tick(form, {1, 2, 3});
        // The clock moves on, so the time quoted in the question can only come from the register's
        // record of the first print.
        m_dialogs->setNow(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
        // Clears the messages, so messages().first() is the reprint question and not the landscape
        // question of the first batch.
        m_dialogs->clearMessages();
        m_dialogs->answerPrinter(true);
        m_dialogs->answer(answer);
        m_dialogs->answer(MsgAnswer::No); // not in landscape
        // Empties the printer, so documents() holds only the second batch.
        printer.clear();
        pq::printing::printSelected(form, printer);

        const pq::ui::Message asked = m_dialogs->messages().first();
        QCOMPARE(asked.text, QStringLiteral("Cheques 000101, 000102 were printed on 16/12/2026 14:02. "
                                            "Print them again?"));
        QCOMPARE(asked.buttons, pq::ui::MsgButtons::YesNo);
        QCOMPARE(asked.defaultButton, 1); // No
        QCOMPARE(printer.documents().first().size(), printedNow.size());
        // Skips the two rows written by the first batch.
        QCOMPARE(entriesOf(rows(c).mid(2)), printedNow);
    }

    // Cheque 1 was printed before and is left out (No); of 2 and 3 the clerk cancels after 2: the
    // register keeps that page, and the message names the job's cheques only.
    void aCancelledJobRecordsThePagesHandedOver()
    {
        TempDatabase db;
        pq::db::Connection c = db.connect();
        pq::data::PrintRegister reg(c);
        fixture::FakeChequeForm form;
        form.printed = &reg;
        pq::printer::RecordingPrinter printer;
        tick(form, {1});
        printBatch(form, printer);

        tick(form, {1, 2, 3});
        m_dialogs->clearMessages();
        m_dialogs->answerPrinter(true);
        m_dialogs->answer(MsgAnswer::No); // not again
        m_dialogs->answer(MsgAnswer::No); // not in landscape
        // Cancel is reported at progress step 1; the test expects exactly one page to have gone
        // out by then.
        m_dialogs->cancelProgressAt(1);
        // Dismisses the cancellation message.
        m_dialogs->answer(MsgAnswer::Ok);
        printer.clear();
        pq::printing::printSelected(form, printer);

        // The progress run counts only the two cheques left once 1 is dropped.
        QCOMPARE(m_dialogs->progressRuns().last().total, 2);
        QCOMPARE(m_dialogs->messageTexts().last(),
                 QStringLiteral("Printing was cancelled.\nThese cheques were printed: 000102\n"
                                "These cheques were not printed:\n000103: printing was cancelled before them."));
        QCOMPARE(printer.documents().first().size(), 1);
        QCOMPARE(entriesOf(rows(c)), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }

    void singleChequePrintedBeforeIsAskedAbout()
    {
        TempDatabase db;
        pq::db::Connection c = db.connect();
        pq::data::PrintRegister reg(c);
        fixture::FakeChequeForm form;
        form.printed = &reg;
        // Nothing is ticked; printCheque works from the shown face and identity set below.
        tick(form, {});
        form.shown = form.entries[0].face;
        form.shownIdentity = {1, 1, 101};
        pq::printer::RecordingPrinter printer;
        // Queues printer acceptance plus the given answers, then prints the shown cheque. The
        // printer is never cleared, so documentsFinished accumulates across calls.
        const auto print = [&](std::initializer_list<MsgAnswer> answers) {
            m_dialogs->answerPrinter(true);
            for (MsgAnswer a : answers)
                m_dialogs->answer(a);
            pq::printing::printCheque(form, printer);
        };
        // First print: there is no reprint question, so the only answer is for landscape.
        print({MsgAnswer::No});
        QCOMPARE(rows(c).size(), 1);
        // The single No is used by the reprint question, and nothing more is asked, since cleanup
        // would fail on an unused answer.
        print({MsgAnswer::No}); // do not print it again
        QCOMPARE(m_dialogs->messageTexts().last(),
                 QStringLiteral("Cheque 000101 was printed on 16/12/2026 14:02. Print it again?"));
        QCOMPARE(rows(c).size(), 1);
        QCOMPARE(printer.documentsFinished(), 1);
        // Yes to printing again, then No to landscape; this adds a second row and a second
        // finished document.
        print({MsgAnswer::Yes, MsgAnswer::No});
        QCOMPARE(rows(c).size(), 2);
        QCOMPARE(printer.documentsFinished(), 2);
    }
};

QTEST_MAIN(TestPrintRegister)
#include "tst_printregister.moc"
