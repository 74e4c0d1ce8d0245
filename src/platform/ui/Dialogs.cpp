/*
 * Qt implementation of the dialog service, plus the free functions the program calls instead of Qt
 * dialogs. Each free function packs its arguments into a request and hands it to
 * Dialogs::current(). That returns the service last put in place by install(), or, when none is, a
 * single QtDialogs made on first use. QtDialogs shows the matching Qt dialog modally, parented to
 * the given owner or else the active window, and turns its outcome back into the program's own
 * types. runHandler wraps an event-handler step so that a thrown Error or std::exception ends in a
 * message box and a false result.
 */
#include "platform/ui/Dialogs.h"

#include "platform/core/Error.h"

#include <QApplication>
#include <QTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace pq::ui {
namespace {

// Exclamation becomes Qt's Warning; None, and any value outside the enum, gives no icon.
QMessageBox::Icon toQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A value outside the enum falls back to Ok.
QMessageBox::StandardButton toQt(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Abort: return QMessageBox::Abort;
    case MsgAnswer::Retry: return QMessageBox::Retry;
    case MsgAnswer::Ignore: return QMessageBox::Ignore;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// findChild searches all descendants by object name; when the style's dialog has no such widget,
// nothing happens.
void hideOption(QWidget &dialog, const char *name)
{
    if (auto *widget = dialog.findChild<QWidget *>(QLatin1String(name))) {
        widget->setEnabled(false);
        widget->hide();
    }
}

// Icons and type names for the file dialog from names alone. The stock provider opens each listed
// file to sniff its type, and in the program's folder that means the database: a close of any of
// its files by this process drops every SQLite lock the process holds on it (POSIX record locks
// belong to the process), and another process may then checkpoint and delete the log under us.
class NameOnlyIconProvider final : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo &info) const override
    {
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }

    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QStringLiteral("Folder");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : QStringLiteral("%1 File").arg(suffix.toUpper());
    }
};

class QtDialogs final : public Dialogs
{
public:
    MsgAnswer message(const Message &message, QWidget *owner) override
    {
        QMessageBox box(toQt(message.icon), message.title, message.text, QMessageBox::NoButton,
                        owner ? owner : QApplication::activeWindow());
        const QList<MsgAnswer> answers = buttonsOf(message.buttons);
        for (MsgAnswer answer : answers)
            box.addButton(toQt(answer));
        // The answers list is never empty, because buttonsOf yields at least Ok, so first() is
        // valid; a defaultButton outside its range, say 3 for OkCancel, falls back to the first
        // button.
        box.setDefaultButton(toQt(answers.value(message.defaultButton, answers.first())));
        box.setDetailedText(message.details);
        box.exec();
        // Closing without a click leaves no clicked button, so pressed matches none of the answers
        // and the loop falls through.
        const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
        for (MsgAnswer answer : answers) {
            if (toQt(answer) == pressed)
                return answer;
        }
        // Closed without a button, where Esc has none to press: as if the last was pressed.
        return answers.last();
    }

    QString openFileName(const OpenFileRequest &request, QWidget *owner) override
    {
        QFileDialog dialog(owner ? owner : QApplication::activeWindow(), request.title, request.folder,
                           request.filter);
        // Qt's own dialog, which lists without reading: a native one is beyond our say.
        dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontResolveSymlinks);
        // Static because the dialog does not take ownership of its icon provider, which must
        // outlive every dialog that uses it.
        static NameOnlyIconProvider icons;
        dialog.setIconProvider(&icons);
        // Only one existing file can be accepted; value(0) yields an empty string should the
        // selection be empty.
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        return dialog.selectedFiles().value(0);
    }

    bool choosePrinter(QPrinter &printer, const PrinterRequest &request, QWidget *owner) override
    {
        // On acceptance the dialog writes the user's choices into printer, which the caller then
        // prints with.
        QPrintDialog dialog(&printer, owner ? owner : QApplication::activeWindow());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.pageRange);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        // What the program would not honour is not offered: copies, and the print service's own
        // page choices, which would number pages apart from the range above.
        hideOption(dialog, "copies");
        hideOption(dialog, "collate");
        // "label" is looked for only inside the copies group box, so another widget named "label"
        // elsewhere in the dialog stays visible.
        if (auto *copiesGroup = dialog.findChild<QWidget *>(QStringLiteral("groupBox")))
            hideOption(*copiesGroup, "label");
        for (const char *name : {"pagesRadioButton", "pagesLineEdit", "pageSetLabel", "pageSetCombo"})
            hideOption(dialog, name);
        // Page order is offered only together with the page range.
        if (!request.pageRange)
            hideOption(dialog, "reverse");
        return dialog.exec() == QDialog::Accepted;
    }

    // owner is unused: the dialog keeps whatever parent it was made with.
    bool execDialog(QDialog &dialog, QWidget *) override { return dialog.exec() == QDialog::Accepted; }

    QDate today() override { return QDate::currentDate(); }
};

// A reference to one static pointer, so install() can overwrite it and current() can read it;
// nullptr means the Qt dialogs.
Dialogs *&installed()
{
    static Dialogs *dialogs = nullptr;
    return dialogs;
}

} // namespace

// Every case, and any value outside the enum, yields at least one answer, which message() relies
// on for first() and last().
QList<MsgAnswer> buttonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return {MsgAnswer::Ok};
    case MsgButtons::OkCancel: return {MsgAnswer::Ok, MsgAnswer::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
    case MsgButtons::YesNoCancel: return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::YesNo: return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::RetryCancel: return {MsgAnswer::Retry, MsgAnswer::Cancel};
    }
    return {MsgAnswer::Ok};
}

Dialogs::~Dialogs() = default;

// The date comes from today(), so a scripted service's date carries into now(), while the time is
// always the real clock's.
QDateTime Dialogs::now() { return QDateTime(today(), QTime::currentTime()); }

std::unique_ptr<Progress> Dialogs::progress(const ProgressRequest &request, QWidget *owner)
{
    return progressDialog(request, owner);
}

Dialogs &Dialogs::current()
{
    // Made on the first call and kept from then on; used whenever nothing is installed.
    static QtDialogs real;
    Dialogs *dialogs = installed();
    return dialogs ? *dialogs : real;
}

// The service is not owned: a test installs its own, then restores the old one by calling
// install() with the returned pointer.
Dialogs *Dialogs::install(Dialogs *dialogs)
{
    Dialogs *previous = installed();
    installed() = dialogs;
    return previous;
}

QString applicationTitle() { return QStringLiteral("Scrivel"); }

MsgAnswer msgBox(const QString &text, MsgButtons buttons, MsgIcon icon, QWidget *owner)
{
    return Dialogs::current().message(Message{text, applicationTitle(), icon, buttons}, owner);
}

MsgAnswer msgBox(const QString &text, MsgButtons buttons, MsgIcon icon, MsgAnswer defaultAnswer, QWidget *owner)
{
    Message message{text, applicationTitle(), icon, buttons};
    // indexOf gives -1 when the answer is not among the buttons, and std::max turns that into the
    // first. YesNo with No gives 1; YesNo with Cancel gives -1, so Yes.
    message.defaultButton = std::max(0, int(buttonsOf(buttons).indexOf(defaultAnswer)));
    return Dialogs::current().message(message, owner);
}

void msgBoxWithDetails(const QString &text, const QString &details, MsgIcon icon, QWidget *owner)
{
    Message message{text, applicationTitle(), icon, MsgButtons::Ok};
    message.details = details;
    // The only button is OK, so the answer is dropped.
    Dialogs::current().message(message, owner);
}

QString openFileName(QWidget *owner, const QString &title, const QString &filter, const QString &folder)
{
    return Dialogs::current().openFileName(OpenFileRequest{title, filter, folder}, owner);
}

bool choosePrinter(QPrinter &printer, const PrinterRequest &request, QWidget *owner)
{
    return Dialogs::current().choosePrinter(printer, request, owner);
}

QDate today() { return Dialogs::current().today(); }

QDateTime now() { return Dialogs::current().now(); }

std::unique_ptr<Progress> progress(const QString &label, int total, QWidget *owner)
{
    return Dialogs::current().progress(ProgressRequest{label, total}, owner);
}

// Error is caught ahead of std::exception so that its own description is shown; exceptions of
// other types leave the function.
bool runHandler(const std::function<void()> &step, QWidget *owner)
{
    try {
        step();
        return true;
    } catch (const Error &e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::None, owner);
    } catch (const std::exception &e) {
        msgBox(QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::None, owner);
    }
    return false;
}

} // namespace pq::ui
