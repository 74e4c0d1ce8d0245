#include "platform/ui/Dialogs.h"

#include "platform/core/Error.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace pq::ui {
namespace {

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

// The buttons in the order they stand; the first is the default one.
QList<QMessageBox::StandardButton> toQt(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return {QMessageBox::Ok};
    case MsgButtons::OkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case MsgButtons::AbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case MsgButtons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MsgButtons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case MsgButtons::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    }
    return {QMessageBox::Ok};
}

MsgAnswer fromQt(QMessageBox::StandardButton button, MsgButtons shown)
{
    switch (button) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Abort: return MsgAnswer::Abort;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Ignore: return MsgAnswer::Ignore;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: break;
    }
    // Closed without a button (only possible where Esc has no button to press).
    return shown == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

class QtDialogs final : public Dialogs
{
public:
    MsgAnswer message(const Message &message, QWidget *owner) override
    {
        QMessageBox box(toQt(message.icon), message.title, message.text, QMessageBox::NoButton,
                        owner ? owner : QApplication::activeWindow());
        const auto buttons = toQt(message.buttons);
        for (QMessageBox::StandardButton b : buttons)
            box.addButton(b);
        box.setDefaultButton(buttons.first());
        box.exec();
        return fromQt(box.standardButton(box.clickedButton()), message.buttons);
    }

    QString openFileName(const OpenFileRequest &request, QWidget *owner) override
    {
        return QFileDialog::getOpenFileName(owner ? owner : QApplication::activeWindow(), request.title,
                                            request.folder, request.filter);
    }

    bool choosePrinter(QPrinter &printer, QWidget *owner) override
    {
        QPrintDialog dialog(&printer, owner ? owner : QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }

    QDate today() override { return QDate::currentDate(); }
};

Dialogs *&installed()
{
    static Dialogs *dialogs = nullptr;
    return dialogs;
}

} // namespace

Dialogs::~Dialogs() = default;

Dialogs &Dialogs::current()
{
    static QtDialogs real;
    Dialogs *dialogs = installed();
    return dialogs ? *dialogs : real;
}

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

QString openFileName(QWidget *owner, const QString &title, const QString &filter, const QString &folder)
{
    return Dialogs::current().openFileName(OpenFileRequest{title, filter, folder}, owner);
}

bool choosePrinter(QPrinter &printer, QWidget *owner) { return Dialogs::current().choosePrinter(printer, owner); }

QDate today() { return Dialogs::current().today(); }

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
