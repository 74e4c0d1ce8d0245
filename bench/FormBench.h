#pragma once

// What the form benchmarks share: dialogs that no person answers, and the forms started on a
// database the way the program starts them, the main window itself left closed.

#include "app/MDIForm1.h"
#include "forms/FormResources.h"
#include "platform/activex/Registry.h"
#include "platform/ui/Dialogs.h"

#include <QDate>
#include <QPageSize>
#include <QPrinter>
#include <cstdio>
#include <functional>

// The printer dialog chooses pdfPath on A4 (and is cancelled while there is none), the landscape
// question is answered No and a delete Yes; any other message box is a fault of the run, so it is
// counted and printed.
class BenchDialogs final : public pq::ui::Dialogs
{
public:
    QString pdfPath;
    int faults = 0;

    pq::ui::MsgAnswer message(const pq::ui::Message &message, QWidget *) override
    {
        if (message.text == QLatin1String("Print In Landscape"))
            return pq::ui::MsgAnswer::No;
        if (message.text == QLatin1String("Delete Entry"))
            return pq::ui::MsgAnswer::Yes;
        ++faults;
        std::fprintf(stderr, "message box: %s\n", qPrintable(message.text));
        return pq::ui::buttonsOf(message.buttons).first();
    }
    QString openFileName(const pq::ui::OpenFileRequest &, QWidget *) override { return {}; }
    bool choosePrinter(QPrinter &printer, const pq::ui::PrinterRequest &, QWidget *) override
    {
        if (pdfPath.isEmpty())
            return false;
        printer.setOutputFileName(pdfPath);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    }
    // The preview prints at once: the benchmarks time the printing; bench_printing times the
    // preview with a handler of its own.
    bool execDialog(QDialog &preview, QWidget *) override { return previewShown ? previewShown(preview) : true; }
    std::function<bool(QDialog &)> previewShown;
    QDate today() override { return QDate(2024, 6, 1); }
};

inline void startForms(const QString &connectionString, BenchDialogs &dialogs)
{
    pq::ui::Dialogs::install(&dialogs);
    pq::activex::setRegistryFolder(QStringLiteral(PQ_BIN_DIR));
    // The main window's pictures and pointer go to the forms.
    pq::app::MDIForm1::instance();
    pq::forms::FormResources::setConnectionString(connectionString);
}
