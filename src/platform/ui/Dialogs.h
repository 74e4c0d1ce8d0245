#pragma once

#include "platform/ui/Progress.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QPrinter;
class QWidget;

namespace pq::ui {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

// The buttons of a box, in the order they stand; the first is the default one.
QList<MsgAnswer> buttonsOf(MsgButtons buttons);

// One message box as shown to the user.
struct Message
{
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    // The button Enter presses, by its place in buttonsOf(buttons).
    int defaultButton = 0;
    // Shown on request under the text, scrolling: the long form of what the text sums up.
    QString details;

    bool operator==(const Message &) const = default;
};

// What the printer dialog offers besides the printer and its paper.
struct PrinterRequest
{
    // A choice of pages (from, to) and of their order: for a job of several cheques. Copies are
    // never offered: one job never prints a cheque twice.
    bool pageRange = false;

    bool operator==(const PrinterRequest &) const = default;
};

struct OpenFileRequest
{
    QString title;
    QString filter; // QFileDialog filter text; empty: every file
    QString folder; // starting folder; empty: the dialog's own choice
};

// Every message box, open-file dialog and printer dialog goes through the service in place, and so
// does reading today's date: tests put a scripted service in place and nothing waits for a person.
class Dialogs
{
public:
    virtual ~Dialogs();

    virtual MsgAnswer message(const Message &message, QWidget *owner) = 0;
    // The chosen file's path, or empty when the user cancelled.
    virtual QString openFileName(const OpenFileRequest &request, QWidget *owner) = 0;
    // Lets the user choose the printer and its settings into printer; false when cancelled.
    virtual bool choosePrinter(QPrinter &printer, const PrinterRequest &request, QWidget *owner) = 0;
    // Runs one of the program's own dialogs (a print preview, the calibration) modally; true
    // when it was accepted.
    virtual bool execDialog(QDialog &dialog, QWidget *owner) = 0;
    virtual QDate today() = 0;
    // Today's date at the clock's time.
    virtual QDateTime now();
    // The progress of long work (a batch print, an export, an import, a copy of the database);
    // owner may be nullptr. The real one is progressDialog().
    virtual std::unique_ptr<Progress> progress(const ProgressRequest &request, QWidget *owner);

    static Dialogs &current();
    // Puts dialogs in place (nullptr: the real ones again) and returns the service it replaces.
    static Dialogs *install(Dialogs *dialogs);
};

// The program's title, which every message box carries.
QString applicationTitle();

// Shows a message box with the program's title and returns the button pressed.
MsgAnswer msgBox(const QString &text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 QWidget *owner = nullptr);
// The same with another default button than the first: a question whose safe answer is No.
MsgAnswer msgBox(const QString &text, MsgButtons buttons, MsgIcon icon, MsgAnswer defaultAnswer,
                 QWidget *owner = nullptr);
// A message with OK and, on request, its details.
void msgBoxWithDetails(const QString &text, const QString &details, MsgIcon icon, QWidget *owner = nullptr);
QString openFileName(QWidget *owner, const QString &title = QString(), const QString &filter = QString(),
                     const QString &folder = QString());
bool choosePrinter(QPrinter &printer, const PrinterRequest &request = {}, QWidget *owner = nullptr);
QDate today();
QDateTime now();
std::unique_ptr<Progress> progress(const QString &label, int total, QWidget *owner = nullptr);

// Runs one step of an event handler. A failure (pq::Error or any std::exception) is shown with its
// description in a message box with OK, and false is returned: no failure leaves a handler.
bool runHandler(const std::function<void()> &step, QWidget *owner = nullptr);

} // namespace pq::ui
