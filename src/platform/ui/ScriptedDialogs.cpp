/*
 * Stands in for the program's dialogs in tests. Constructing it installs it through
 * Dialogs::install, and its destructor puts the replaced dialogs back. Tests queue answers for
 * each kind of dialog before the code runs. Each dialog call records its request, then takes the
 * front answer of its own queue. A missing or unfitting answer fails the test through QTest and
 * returns a cancel-like value, so the code under test carries on. Progress reporters write into
 * progressRuns through an index, and today() and now() give the set clock before the real one.
 */
#include "platform/ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTest>

#include <optional>

namespace pq::ui {
namespace {

// What a box answers when the person walks away from it: its last button.
MsgAnswer cancelled(MsgButtons buttons) { return buttonsOf(buttons).last(); }

// This and buttonsName return "?" for a value outside their enumeration, so toString never gets a
// null pointer to format.
const char *iconName(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return "None";
    case MsgIcon::Critical: return "Critical";
    case MsgIcon::Question: return "Question";
    case MsgIcon::Exclamation: return "Exclamation";
    case MsgIcon::Information: return "Information";
    }
    return "?";
}

const char *buttonsName(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return "Ok";
    case MsgButtons::OkCancel: return "OkCancel";
    case MsgButtons::AbortRetryIgnore: return "AbortRetryIgnore";
    case MsgButtons::YesNoCancel: return "YesNoCancel";
    case MsgButtons::YesNo: return "YesNo";
    case MsgButtons::RetryCancel: return "RetryCancel";
    }
    return "?";
}

// The failure is reported with this file and line, not the test's, so the text has to say what
// went wrong; every caller returns right after it.
void fail(const QString &what)
{
    QTest::qFail(what.toUtf8().constData(), __FILE__, __LINE__);
}

} // namespace

// Records each reported count in its run and, once done reaches the queued cancel point, answers
// Cancel for that report and every later one.
class ScriptedDialogs::ScriptedProgress final : public Progress
{
public:
    ScriptedProgress(ScriptedDialogs &dialogs, qsizetype run, std::optional<int> cancelAt)
        : m_dialogs(dialogs), m_run(run), m_cancelAt(cancelAt)
    {
    }

    bool advance(int done) override
    {
        ProgressRun &run = m_dialogs.m_progressRuns[m_run];
        run.steps << done;
        // Example: with cancel point 3, reports of 1, 2, 3 and 4 return true, true, false and
        // false; the flag is never cleared.
        if (m_cancelAt && done >= *m_cancelAt)
            run.cancelled = true;
        return !run.cancelled;
    }

private:
    ScriptedDialogs &m_dialogs;
    // An index rather than a reference into m_progressRuns, because a later progress() appends to
    // that list, which can move its elements.
    qsizetype m_run;
    std::optional<int> m_cancelAt;
};

ScriptedDialogs::ScriptedDialogs() : m_replaced(Dialogs::install(this)) {}

ScriptedDialogs::~ScriptedDialogs() { Dialogs::install(m_replaced); }

void ScriptedDialogs::answer(MsgAnswer answer) { m_answers.enqueue(answer); }

void ScriptedDialogs::answerOpenFile(const QString &path) { m_files.enqueue(path); }

void ScriptedDialogs::answerPrinter(bool accept, std::function<void(QPrinter &)> choose)
{
    m_printers.enqueue(PrinterAnswer{accept, std::move(choose)});
}

void ScriptedDialogs::answerDialog(bool accept, std::function<void(QDialog &)> look)
{
    m_dialogs.enqueue(DialogAnswer{accept, std::move(look)});
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const Message &m : m_messages)
        texts << m.text;
    return texts;
}

int ScriptedDialogs::unusedAnswers() const
{
    // All five queues count, so a test can check that no scripted answer was left over.
    return int(m_answers.size() + m_files.size() + m_printers.size() + m_dialogs.size() + m_progressCancels.size());
}

MsgAnswer ScriptedDialogs::message(const Message &message, QWidget *)
{
    // Recorded before any check, so an unexpected box still shows up in messages().
    m_messages << message;
    const QString shown = QString::fromUtf8(toString(message));
    if (m_answers.isEmpty()) {
        fail(QStringLiteral("Unexpected message box: ") + shown);
        return cancelled(message.buttons);
    }
    const MsgAnswer answer = m_answers.dequeue();
    // An answer that is not one of the box's buttons is one the real box could never give.
    if (!buttonsOf(message.buttons).contains(answer)) {
        fail(QStringLiteral("Queued answer %1 is not a button of the message box %2")
                 .arg(QLatin1String(answerName(answer)), shown));
        return cancelled(message.buttons);
    }
    return answer;
}

QString ScriptedDialogs::openFileName(const OpenFileRequest &request, QWidget *)
{
    m_openFileRequests << request;
    if (m_files.isEmpty()) {
        fail(QStringLiteral("Unexpected open-file dialog"));
        return QString();
    }
    return m_files.dequeue();
}

bool ScriptedDialogs::choosePrinter(QPrinter &printer, const PrinterRequest &request, QWidget *)
{
    m_printerRequests << request;
    if (m_printers.isEmpty()) {
        fail(QStringLiteral("Unexpected printer dialog"));
        return false;
    }
    const PrinterAnswer answer = m_printers.dequeue();
    if (answer.accept && answer.choose)
        answer.choose(printer);
    return answer.accept;
}

bool ScriptedDialogs::execDialog(QDialog &dialog, QWidget *)
{
    // Counted even when no answer is queued.
    ++m_dialogRequests;
    if (m_dialogs.isEmpty()) {
        fail(QStringLiteral("Unexpected dialog \"%1\"").arg(dialog.windowTitle()));
        return false;
    }
    const DialogAnswer answer = m_dialogs.dequeue();
    // Without look the dialog is never shown, and only accept decides.
    if (!answer.look)
        return answer.accept;
    // Rejected is set first, so a dialog that look closes without accepting reads as rejected
    // rather than carrying a result left from earlier; processEvents lets it show and lay out
    // before look drives it.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QCoreApplication::processEvents();
    answer.look(dialog);
    // When look has closed the dialog, the dialog's own result wins over accept.
    if (!dialog.isVisible())
        return dialog.result() == QDialog::Accepted;
    dialog.hide();
    return answer.accept;
}

QDate ScriptedDialogs::today()
{
    // A set time overrides setToday.
    if (m_now.isValid())
        return m_now.date();
    return m_today.isValid() ? m_today : QDate::currentDate();
}

QDateTime ScriptedDialogs::now() { return m_now.isValid() ? m_now : Dialogs::now(); }

std::unique_ptr<Progress> ScriptedDialogs::progress(const ProgressRequest &request, QWidget *)
{
    // Each reporter gets its own run even if it never reports. Cancel points are taken in the
    // order reporters are made, and with none queued a reporter never cancels.
    m_progressRuns << ProgressRun{request.label, request.total, {}, false};
    std::optional<int> cancelAt;
    if (!m_progressCancels.isEmpty())
        cancelAt = m_progressCancels.dequeue();
    return std::make_unique<ScriptedProgress>(*this, m_progressRuns.size() - 1, cancelAt);
}

const char *answerName(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok: return "Ok";
    case MsgAnswer::Cancel: return "Cancel";
    case MsgAnswer::Abort: return "Abort";
    case MsgAnswer::Retry: return "Retry";
    case MsgAnswer::Ignore: return "Ignore";
    case MsgAnswer::Yes: return "Yes";
    case MsgAnswer::No: return "No";
    }
    return "?";
}

char *toString(const Message &message)
{
    const QString text = QStringLiteral("\"%1\" (title \"%2\", icon %3, buttons %4)")
                             .arg(message.text, message.title, QLatin1String(iconName(message.icon)),
                                  QLatin1String(buttonsName(message.buttons)));
    // qstrdup allocates with new[], and QTest deletes the string after printing it.
    return qstrdup(text.toUtf8().constData());
}

} // namespace pq::ui
