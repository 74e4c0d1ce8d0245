/*
 * Exercises the dialog functions of pq::ui (msgBox, openFileName, choosePrinter, today, progress
 * and runHandler) in two ways. One is through ScriptedDialogs, which replaces Dialogs::current()
 * while it lives, answers each request from queues filled beforehand and records what was asked.
 * The other is through the real Qt widgets, reached from inside their modal loops by zero-delay
 * timers and simulated clicks. Answers are consumed first-in, first-out, and a box without a
 * matching queued answer counts as a test failure. The data-driven cases fetch the pq::ui enums,
 * which is why those enums are declared as metatypes.
 */
#include "platform/core/Error.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace pq::ui;

// The three pq::ui enums become metatypes so they can serve as QTest data columns and as QFETCH
// types in the data-driven tests.
Q_DECLARE_METATYPE(pq::ui::MsgButtons)
Q_DECLARE_METATYPE(pq::ui::MsgIcon)
Q_DECLARE_METATYPE(pq::ui::MsgAnswer)

namespace pq::ui {
// QTest finds this overload by argument-dependent lookup and uses it to print both sides of a
// failed QCOMPARE on MsgAnswer. The string has to come from qstrdup because QTest frees it with
// delete[].
char *toString(MsgAnswer answer) { return qstrdup(answerName(answer)); }
} // namespace pq::ui

// Each private slot is one test case, and each name ending in _data fills the table for the slot
// of the same name.
class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void scriptedAnswersInOrderAndRecordsEachBox();
    void scriptedFailsOnUnexpectedBox();
    void scriptedFailsOnAnswerThatIsNoButton();
    void scriptedFileAndPrinterDialogsAndToday();
    void scriptedPutsBackThePreviousDialogs();
    void scriptedProgressRecordsStepsAndCancelsWhereTold();
    void realProgressStopsAtAClickOnCancel_data();
    void realProgressStopsAtAClickOnCancel();
    void realMessageBox_data();
    void realMessageBox();
    void runHandlerShowsFailures_data();
    void runHandlerShowsFailures();
};

// Three answers are queued and used in order, one per box. Each box is recorded with the
// application title that the dialogs layer adds. When the call leaves out the icon it is recorded
// as None, as the second expected message shows. An unusedAnswers count of zero proves that no
// queued answer was left over.
void TestDialogs::scriptedAnswersInOrderAndRecordsEachBox()
{
    ScriptedDialogs dialogs;
    dialogs.answer(MsgAnswer::Ok);
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::Cancel);

    QCOMPARE(msgBox(QStringLiteral("Select Bank"), MsgButtons::Ok, MsgIcon::Critical), MsgAnswer::Ok);
    QCOMPARE(msgBox(QStringLiteral("Delete Entry"), MsgButtons::YesNo), MsgAnswer::No);
    QCOMPARE(msgBox(QStringLiteral("Continue?"), MsgButtons::OkCancel, MsgIcon::Question), MsgAnswer::Cancel);

    const QList<Message> expected{
        {QStringLiteral("Select Bank"), QStringLiteral("Scrivel"), MsgIcon::Critical, MsgButtons::Ok},
        {QStringLiteral("Delete Entry"), QStringLiteral("Scrivel"), MsgIcon::None, MsgButtons::YesNo},
        {QStringLiteral("Continue?"), QStringLiteral("Scrivel"), MsgIcon::Question, MsgButtons::OkCancel},
    };
    QCOMPARE(dialogs.messages(), expected);
    QCOMPARE(dialogs.unusedAnswers(), 0);
}

void TestDialogs::scriptedFailsOnUnexpectedBox()
{
    ScriptedDialogs dialogs;
    MsgAnswer answer = MsgAnswer::Yes;
    // A box with no queued answer is reported as a test failure. QEXPECT_FAIL marks that one
    // failure as expected, and Continue lets the checks after it still run.
    QEXPECT_FAIL("", "a message box without a queued answer fails the test", Continue);
    answer = msgBox(QStringLiteral("Delete Currency"), MsgButtons::YesNo);
    // It does not wait, and answers as a person walking away would.
    QCOMPARE(answer, MsgAnswer::No);
    // The box is recorded even though nothing answered it.
    QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("Delete Currency")});
}

void TestDialogs::scriptedFailsOnAnswerThatIsNoButton()
{
    ScriptedDialogs dialogs;
    dialogs.answer(MsgAnswer::Yes);
    MsgAnswer answer = MsgAnswer::Yes;
    // A queued answer must be one of the box's buttons. Yes for an OK-only box is expected to
    // fail, and the call is then checked to come back with Ok, the only button that box has.
    QEXPECT_FAIL("", "Yes is not a button of an OK box", Continue);
    answer = msgBox(QStringLiteral("Select Bank"), MsgButtons::Ok, MsgIcon::Critical);
    QCOMPARE(answer, MsgAnswer::Ok);
}

void TestDialogs::scriptedFileAndPrinterDialogsAndToday()
{
    ScriptedDialogs dialogs;
    // Each kind of dialog has its own queue. The file answers feed openFileName in order, so the
    // second request returns an empty name. A printer answer both accepts or cancels and may
    // change the QPrinter; here the first one turns it to landscape, so the caller can see the
    // change on its own printer.
    dialogs.answerOpenFile(QStringLiteral("/data/payments.xls"));
    dialogs.answerOpenFile(QString());
    dialogs.answerPrinter(true, [](QPrinter &p) { p.setPageOrientation(QPageLayout::Landscape); });
    dialogs.answerPrinter(false);
    dialogs.setToday(QDate(2024, 2, 29));

    QCOMPARE(openFileName(nullptr, QString(), QStringLiteral("*.xls")), QStringLiteral("/data/payments.xls"));
    QCOMPARE(openFileName(nullptr), QString());
    // Each file request is kept with its arguments, so the filter passed by the first call can be
    // read back.
    QCOMPARE(dialogs.openFileRequests().size(), 2);
    QCOMPARE(dialogs.openFileRequests().first().filter, QStringLiteral("*.xls"));

    QPrinter printer;
    QVERIFY(choosePrinter(printer));
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    QVERIFY(!choosePrinter(printer));
    // Both printer requests are counted, the cancelled one included.
    QCOMPARE(dialogs.printerRequests(), 2);

    QCOMPARE(today(), QDate(2024, 2, 29));
    QCOMPARE(dialogs.unusedAnswers(), 0);
}

void TestDialogs::scriptedPutsBackThePreviousDialogs()
{
    // Dialogs::current() starts as the real implementation. Each ScriptedDialogs takes its place
    // while alive, and its destructor puts back whatever was current before, so nested scopes
    // unwind like a stack.
    Dialogs *real = &Dialogs::current();
    {
        ScriptedDialogs outer;
        {
            ScriptedDialogs inner;
            QCOMPARE(&Dialogs::current(), &inner);
        }
        QCOMPARE(&Dialogs::current(), &outer);
    }
    QCOMPARE(&Dialogs::current(), real);
}

void TestDialogs::scriptedProgressRecordsStepsAndCancelsWhereTold()
{
    ScriptedDialogs dialogs;
    // A cancel point counts as a queued answer until a progress run uses it, hence one unused
    // answer before any work starts.
    dialogs.cancelProgressAt(2);
    QCOMPARE(dialogs.unusedAnswers(), 1);

    // Runs a job of total items, calling advance before each item and stopping at the first false.
    const auto run = [](int total) {
        const std::unique_ptr<Progress> progress = pq::ui::progress(QStringLiteral("Printing cheques"), total);
        int done = 0;
        while (done < total && progress->advance(done))
            ++done;
        return done;
    };
    // Told to cancel at 2: the work stops before its third item. The next work runs to its end.
    QCOMPARE(run(5), 2);
    // The first job, told to cancel at 2, sees advance(0) and advance(1) succeed and advance(2)
    // return false, so it ends with done at 2. The second job runs its three items without being
    // cancelled, because the only cancel point was used up by the first job.
    QCOMPARE(run(3), 3);

    QCOMPARE(dialogs.progressRuns().size(), 2);
    const ScriptedDialogs::ProgressRun &cancelled = dialogs.progressRuns()[0];
    QCOMPARE(cancelled.label, QStringLiteral("Printing cheques"));
    QCOMPARE(cancelled.total, 5);
    // The cancelled run records the step that returned false, 2, as well as the two steps before
    // it.
    QCOMPARE(cancelled.steps, (QList<int>{0, 1, 2}));
    QVERIFY(cancelled.cancelled);
    QCOMPARE(dialogs.progressRuns()[1].steps, (QList<int>{0, 1, 2}));
    QVERIFY(!dialogs.progressRuns()[1].cancelled);
    QCOMPARE(dialogs.unusedAnswers(), 0);
}

void TestDialogs::realProgressStopsAtAClickOnCancel_data()
{
    // The owner decides both the dialog's parent and its modality, so the test runs once with a
    // shown form and once with none.
    QTest::addColumn<bool>("withOwner");
    QTest::newRow("over a form") << true;
    QTest::newRow("without a form") << false;
}

// The real progress dialog: nothing at first, then done of total, and a click on its Cancel stops
// the work at its next step.
void TestDialogs::realProgressStopsAtAClickOnCancel()
{
    QFETCH(bool, withOwner);
    QWidget form;
    if (withOwner) {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    std::unique_ptr<Progress> progress = pq::ui::progress(QStringLiteral("Exporting the payment list"), 10,
                                                          withOwner ? &form : nullptr);
    QPointer<QProgressDialog> dialog;
    // The progress dialog is found among the application's windows by its object name. QPointer
    // lets the last check see it deleted.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("progress"))
            dialog = qobject_cast<QProgressDialog *>(w);
    }
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), withOwner ? &form : nullptr);
    // With an owner the dialog blocks only that window; without one it blocks the whole
    // application.
    QCOMPARE(dialog->windowModality(), withOwner ? Qt::WindowModal : Qt::ApplicationModal);
    // Work that ends at once shows nothing.
    QVERIFY(progress->advance(0));
    // Right after it is created the dialog stays hidden. QTRY_VERIFY then polls the event loop
    // until enough time has passed for the dialog to appear.
    QVERIFY(!dialog->isVisible());

    // Longer work shows it.
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Scrivel"));
    QCOMPARE(dialog->labelText(), QStringLiteral("Exporting the payment list"));
    QVERIFY(progress->advance(3));
    auto *bar = dialog->findChild<QProgressBar *>();
    QVERIFY(bar);
    // The bar shows the done count of the total: after advance(3) it reads "3 of 10".
    QCOMPARE(bar->text(), QStringLiteral("3 of 10"));

    auto *cancel = dialog->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    // After the click on Cancel, advance returns false at every later step, not only the first.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!progress->advance(4));
    QVERIFY(!progress->advance(5));

    // The dialog goes with the work.
    progress.reset();
    // Destroying the Progress deletes its dialog too, which turns the QPointer null.
    QVERIFY(!dialog);
}

// The real message box: what it shows and what pressing each button returns.
void TestDialogs::realMessageBox_data()
{
    // Each row pairs a pq::ui button set and icon with the standard buttons and Qt icon that the
    // real QMessageBox must show, the button to press and the answer msgBox must return. For
    // example, Exclamation appears as QMessageBox::Warning.
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<QMessageBox::StandardButtons>("shown");
    QTest::addColumn<QMessageBox::Icon>("qtIcon");
    QTest::addColumn<QMessageBox::StandardButton>("press");
    QTest::addColumn<MsgAnswer>("answer");

    QTest::newRow("ok critical") << MsgButtons::Ok << MsgIcon::Critical << QMessageBox::StandardButtons(QMessageBox::Ok)
                                 << QMessageBox::Critical << QMessageBox::Ok << MsgAnswer::Ok;
    QTest::newRow("yes/no, no") << MsgButtons::YesNo << MsgIcon::None
                                << QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)
                                << QMessageBox::NoIcon << QMessageBox::No << MsgAnswer::No;
    QTest::newRow("yes/no/cancel, yes") << MsgButtons::YesNoCancel << MsgIcon::Question
                                        << (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                        << QMessageBox::Question << QMessageBox::Yes << MsgAnswer::Yes;
    QTest::newRow("ok/cancel, cancel") << MsgButtons::OkCancel << MsgIcon::Exclamation
                                       << (QMessageBox::Ok | QMessageBox::Cancel) << QMessageBox::Warning
                                       << QMessageBox::Cancel << MsgAnswer::Cancel;
    QTest::newRow("abort/retry/ignore, ignore")
        << MsgButtons::AbortRetryIgnore << MsgIcon::Information
        << (QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore) << QMessageBox::Information
        << QMessageBox::Ignore << MsgAnswer::Ignore;
    QTest::newRow("retry/cancel, retry") << MsgButtons::RetryCancel << MsgIcon::None
                                         << (QMessageBox::Retry | QMessageBox::Cancel) << QMessageBox::NoIcon
                                         << QMessageBox::Retry << MsgAnswer::Retry;
}

void TestDialogs::realMessageBox()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgIcon, icon);
    QFETCH(QMessageBox::StandardButtons, shown);
    QFETCH(QMessageBox::Icon, qtIcon);
    QFETCH(QMessageBox::StandardButton, press);
    QFETCH(MsgAnswer, answer);

    QString title;
    QString text;
    QMessageBox::StandardButtons seenButtons;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    // Once the box is up, read it and press the button as a person would.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        seenButtons = box->standardButtons();
        seenIcon = box->icon();
        QTest::mouseClick(box->button(press), Qt::LeftButton);
    });
    // The answer must match the button pressed. The title must be the application's, since the
    // call passes only the text.
    QCOMPARE(msgBox(QStringLiteral("Print In Landscape"), buttons, icon), answer);
    QCOMPARE(title, QStringLiteral("Scrivel"));
    QCOMPARE(text, QStringLiteral("Print In Landscape"));
    QCOMPARE(seenButtons, shown);
    QCOMPARE(seenIcon, qtIcon);
}

void TestDialogs::runHandlerShowsFailures_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("shown");
    // A failure of 0 throws nothing, 1 throws a pq::Error and 2 throws a std::runtime_error. shown
    // is the text expected in the failure box, empty when no box should appear.
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("pq::Error") << 1 << QStringLiteral("wrong password or damaged database");
    QTest::newRow("std::exception") << 2 << QStringLiteral("bad value");
}

void TestDialogs::runHandlerShowsFailures()
{
    QFETCH(int, failure);
    QFETCH(QString, shown);
    ScriptedDialogs dialogs;
    // An OK answer is queued only when a failure box is expected, so any other box fails the test.
    if (!shown.isEmpty())
        dialogs.answer(MsgAnswer::Ok);
    bool finished = false;
    const bool ok = runHandler([&] {
        if (failure == 1)
            throw pq::Error(QStringLiteral("wrong password or damaged database"), 26);
        if (failure == 2)
            throw std::runtime_error("bad value");
        finished = true;
    });
    // runHandler returns true only when the handler finished. For either kind of exception it
    // returns false after showing the exception's text in an OK box with no icon.
    QCOMPARE(ok, shown.isEmpty());
    QCOMPARE(finished, shown.isEmpty());
    if (shown.isEmpty()) {
        QVERIFY(dialogs.messages().isEmpty());
    } else {
        const QList<Message> expected{{shown, QStringLiteral("Scrivel"), MsgIcon::None, MsgButtons::Ok}};
        QCOMPARE(dialogs.messages(), expected);
    }
}

// QTEST_MAIN creates a full QApplication, which the real message box and progress dialog need
// because they are widgets.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
