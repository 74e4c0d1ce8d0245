#pragma once

#include "platform/ui/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

namespace pq::ui {

// Dialogs for tests: answers are queued beforehand, and every message box shown can be read back.
// A dialog that comes without a queued answer (or an answer that is not one of its buttons) fails
// the running test and is answered as if cancelled, so nothing ever waits for a person.
class ScriptedDialogs final : public Dialogs
{
public:
    ScriptedDialogs();           // puts itself in place
    ~ScriptedDialogs() override; // puts back the dialogs it replaced

    // The next message box is answered with answer.
    void answer(MsgAnswer answer);
    // The next open-file dialog returns path (empty: cancelled).
    void answerOpenFile(const QString &path);
    // The next printer dialog is accepted after choose (if any) has set the printer up, or cancelled.
    void answerPrinter(bool accept, std::function<void(QPrinter &)> choose = {});
    // The next dialog of the program's own (a print preview, the calibration) is shown to look,
    // which may drive it as a user would; when look closes it, its own result is the answer,
    // otherwise accept is.
    void answerDialog(bool accept, std::function<void(QDialog &)> look = {});
    // The next progress reporter answers Cancel when the work reports done items finished, and
    // from then on. Without this a reporter only records: progress asks the user nothing.
    void cancelProgressAt(int done) { m_progressCancels.enqueue(done); }
    void setToday(const QDate &date) { m_today = date; }
    // The clock's time from now on (the date too); unset: the real clock.
    void setNow(const QDateTime &time) { m_now = time; }

    // Every message box shown, in order.
    const QList<Message> &messages() const { return m_messages; }
    QStringList messageTexts() const;
    const QList<OpenFileRequest> &openFileRequests() const { return m_openFileRequests; }
    int printerRequests() const { return int(m_printerRequests.size()); }
    int dialogRequests() const { return m_dialogRequests; }
    // What each printer dialog offered, in order.
    const QList<PrinterRequest> &printerRequestList() const { return m_printerRequests; }
    // One piece of long work as its progress showed it.
    struct ProgressRun
    {
        QString label;
        int total = 0;
        QList<int> steps; // every done count reported, in order
        bool cancelled = false;
    };
    const QList<ProgressRun> &progressRuns() const { return m_progressRuns; }
    // Answers queued and not yet used by a dialog.
    int unusedAnswers() const;
    void clearMessages() { m_messages.clear(); }

    MsgAnswer message(const Message &message, QWidget *owner) override;
    QString openFileName(const OpenFileRequest &request, QWidget *owner) override;
    bool choosePrinter(QPrinter &printer, const PrinterRequest &request, QWidget *owner) override;
    bool execDialog(QDialog &dialog, QWidget *owner) override;
    QDate today() override;
    QDateTime now() override;
    std::unique_ptr<Progress> progress(const ProgressRequest &request, QWidget *owner) override;

private:
    class ScriptedProgress;

    struct PrinterAnswer
    {
        bool accept;
        std::function<void(QPrinter &)> choose;
    };

    Dialogs *m_replaced;
    QQueue<MsgAnswer> m_answers;
    QQueue<QString> m_files;
    QQueue<PrinterAnswer> m_printers;
    struct DialogAnswer
    {
        bool accept;
        std::function<void(QDialog &)> look;
    };
    QQueue<DialogAnswer> m_dialogs;
    int m_dialogRequests = 0;
    QList<Message> m_messages;
    QList<OpenFileRequest> m_openFileRequests;
    QList<PrinterRequest> m_printerRequests;
    QQueue<int> m_progressCancels;
    QList<ProgressRun> m_progressRuns;
    QDate m_today;
    QDateTime m_now;
};

// Lets QCOMPARE print a message box.
char *toString(const Message &message);
const char *answerName(MsgAnswer answer);

} // namespace pq::ui
