// Printing 1,000 ticked cheques across 20 banks into one PDF: through the payment form's
// "P&rint Selected" (each entry loaded into the form, then printed), the same through the print
// preview (until its first page shows, and printed from it), and the printing alone from
// ready-made cheque faces.

#include "BenchMain.h"
#include "FormBench.h"
#include "LayoutFixtures.h"
#include "TempDatabase.h"

#include "chequebook/ChequeLayout.h"
#include "payments/frmPayment.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Transaction.h"
#include "platform/printer/PrintPreview.h"
#include "platform/printer/QtPrinter.h"
#include "printing/ChequePrinting.h"
#include "printing/ChequeSource.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPrintPreviewWidget>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

using pq::chequebook::ChequeLayout;
using pq::chequebook::LayoutItem;
using pq::printing::ChequeFace;
using pq::printing::FaceControl;

// Ticked + Unticked entries are inserted and only the even ones are ticked, so every batch holds
// exactly Ticked cheques; ReadyFaces also stops at Ticked.
constexpr int Ticked = 1000;
constexpr int Unticked = 1000;
// Entry i goes to bank i % Banks + 1. Bank b's places shift by 13 * b across and 11 * b down, e.g.
// 247 and 209 for b = 19.
constexpr int Banks = 20;

// One temporary database and one set of dialog hooks, built once through fixture() and shared by
// every benchmark in this file.
struct Fixture
{
    TempDatabase db;
    BenchDialogs dialogs;

    Fixture()
    {
        // report() reads the size and page count of this one path after each benchmark.
        dialogs.pdfPath = QDir(db.dir()).filePath(QStringLiteral("batch.pdf"));
        pq::db::Connection connection = db.connect();
        // Banks and entries go in under one transaction, committed only after all of them, before
        // the forms are started on the database.
        pq::db::Transaction transaction(connection);

        // Each bank's places lie a little apart from the others'.
        for (int b = 0; b < Banks; ++b) {
            ChequeLayout layout = ChequeLayout::defaults();
            // The leaf grows with the shift, so every text keeps its room on it.
            layout.chequeWidth = float(10290 + 13 * b);
            for (int i = 0; i < pq::chequebook::LayoutItemCount; ++i) {
                const auto item = LayoutItem(i);
                layout[item].startX += float(13 * b);
                layout[item].startY += float(11 * b);
                // A line's end moves across with its start, keeping its length; its end Y is left
                // unshifted.
                if (ChequeLayout::isLine(item))
                    layout[item].endX += float(13 * b);
            }
            // The bank number is padded to two digits, "Bank 01 of Commerce" up to "Bank 20 of
            // Commerce"; the account number has b appended, so bank 10 gets "001234510".
            pq::chequebook::addBank(connection, {QStringLiteral("Bank %1 of Commerce").arg(b + 1, 2, 10, QLatin1Char('0')),
                                                 71, layout, QStringLiteral("0012345%1").arg(b),
                                                 QStringLiteral("For Traders %1").arg(b),
                                                 QStringLiteral("Authorised Signatory")});
        }

        // The currency, the not-over text and the flags are the same for every row; the
        // placeholders bind bank, cheque number, both dates, both payee lines, the amount and
        // PrintCheque.
        const QString insert = QStringLiteral(
            "INSERT INTO Bank_Entry (BankId, ChequeNo, EntryDate, ChequeDate, CurrencyId, Pay1, Pay2, Amount, "
            "NotOver, PayesAC, BarrerValue, ChkNonNegotiable, PrintCheque, CancledFlag) "
            "VALUES (?, ?, ?, ?, 71, ?, ?, ?, '15,00,000', 1, 1, 1, ?, 0)");
        for (int i = 0; i < Ticked + Unticked; ++i) {
            // Entry dates cycle over 300 days from the first of January 2024; each cheque is dated
            // three days after its entry.
            const QDate date = QDate(2024, 1, 1).addDays(i % 300);
            // The raw amount for i = 0 is 1234567 * 10000 + 5000 = 12345675000 and grows by 10000
            // per entry. PrintCheque is true only for even i.
            connection.execute({insert,
                                {i % Banks + 1, 100000 + i, date, date.addDays(3),
                                 QStringLiteral("Payee number %1 ").arg(i), QStringLiteral(" "),
                                 QVariant::fromValue(pq::db::Money::fromRaw(qint64(1234567 + i) * 10000 + 5000)),
                                 i % 2 == 0}});
        }
        transaction.commit();
        // Started after the commit, so the forms open on the complete data.
        startForms(db.connectionString(), dialogs);
    }
};

// A function-local static: the database is built on the first call, which is the first benchmark
// run, and reused by all later ones.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Runs the external pdfinfo tool on the file and returns the number after its "Pages:" line, or -1
// when no output line starts with it.
int pdfPages(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    pdfinfo.waitForFinished();
    // mid(6) skips the six characters of "Pages:" before the number is trimmed and read.
    for (const QByteArray &line : pdfinfo.readAllStandardOutput().split('\n')) {
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The size is counted in decimal megabytes. Any dialog fault counted during the run marks the
// whole benchmark as failed, not just one iteration.
void report(benchmark::State &state, const QString &pdfPath)
{
    state.counters["PDF_MB"] = double(QFileInfo(pdfPath).size()) / 1e6;
    state.counters["pages"] = pdfPages(pdfPath);
    if (fixture().dialogs.faults > 0)
        state.SkipWithError("a message box other than the landscape question was shown");
}

void BM_PrintSelectedThroughTheForm(benchmark::State &state)
{
    Fixture &f = fixture();
    // With the preview off, each click prints the batch straight into the PDF.
    pq::printer::setPreviewWanted(false);
    pq::payments::frmPayment &form = pq::payments::frmPayment::instance();
    form.load();
    // Handles the events left by loading, so they are not counted in the first timed click.
    QApplication::processEvents();
    // Each iteration is one click on the form's print button, printing every ticked entry.
    for (auto _ : state)
        form.Command1->click();
    report(state, f.dialogs.pdfPath);
    form.unload();
}
BENCHMARK(BM_PrintSelectedThroughTheForm)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the click on "P&rint Selected" until the preview shows its first page; closed then, or
// printed from it.
void previewTheBatch(benchmark::State &state, bool print)
{
    Fixture &f = fixture();
    pq::payments::frmPayment &form = pq::payments::frmPayment::instance();
    form.load();
    QApplication::processEvents();
    // The preview is wanted only from here on; the form is already loaded.
    pq::printer::setPreviewWanted(true);
    QElapsedTimer clock;
    double firstPage = 0;
    int pages = 0;
    // Called when the preview dialog is shown. It shows the dialog, forces the first page to be
    // drawn, takes the time and page count, then hides the dialog. Its return value, print,
    // decides between closing and printing.
    f.dialogs.previewShown = [&](QDialog &dialog) {
        auto &preview = static_cast<pq::printer::PrintPreview &>(dialog);
        preview.resize(1000, 700);
        preview.show();
        QApplication::processEvents();
        // grab() paints the view at once, so the first page is drawn before the clock is read.
        preview.view()->grab(); // the first page drawn on screen
        firstPage = double(clock.nsecsElapsed()) / 1e9;
        // Overwritten on every iteration, so the counter holds the last iteration's page count.
        pages = preview.view()->pageCount();
        preview.hide();
        return print;
    };
    for (auto _ : state) {
        // Restarted for each click; the hook reads the same clock through its reference capture.
        clock.start();
        form.Command1->click();
        // Manual time: when printing, the whole click is timed; otherwise only up to the first
        // page, so closing the preview is left out. firstPage stays 0 if the hook never ran.
        state.SetIterationTime(print ? double(clock.nsecsElapsed()) / 1e9 : firstPage);
    }
    state.counters["first_page_s"] = firstPage;
    state.counters["preview_pages"] = pages;
    if (print)
        report(state, f.dialogs.pdfPath);
    // The hook and the preview flag are reset so later benchmarks print straight to the file
    // again.
    f.dialogs.previewShown = nullptr;
    pq::printer::setPreviewWanted(false);
    form.unload();
}

// Times only up to the first page of the preview; the preview is then closed without printing.
void BM_PreviewFirstPage(benchmark::State &state) { previewTheBatch(state, false); }
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// Prints from the preview, timing the whole click.
void BM_PrintThroughThePreview(benchmark::State &state) { previewTheBatch(state, true); }
BENCHMARK(BM_PrintThroughThePreview)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The list with every entry ticked, as cheque faces ready to print.
class ReadyFaces final : public pq::printing::ChequeSource
{
public:
    // Every row counts as ticked: selectTicked rewinds to row 0 and atEnd stops after Ticked rows,
    // so printSelected gets exactly Ticked faces.
    bool showsEntry() override { return true; }
    ChequeFace face() override { return m_shown; }
    void selectTicked() override { m_row = 0; }
    bool atEnd() override { return m_row >= Ticked; }
    // Builds the face afresh for the current row and never reports a failure.
    bool loadCurrent() override
    {
        m_shown = faceOf(m_row);
        return true;
    }
    // The cheque number given is just the row index.
    QString currentChequeNo() override { return QString::number(m_row); }
    void next() override { ++m_row; }
    void clearSelection() override {}

private:
    // Places each control at a fixed spot shifted by the entry's bank, as the Fixture shifts its
    // layouts. Entry 25 is bank 5, so everything moves 65 across and 55 down.
    static ChequeFace faceOf(int entry)
    {
        const int bank = entry % Banks;
        const auto at = [&](const QString &text, float left, float top, bool ticked = false) {
            return FaceControl{text, left + 13.0f * float(bank), top + 11.0f * float(bank), ticked};
        };
        ChequeFace f;
        f.chkPayesAC = at(QStringLiteral("A/c Payee Only"), 1000, 100, true);
        f.dtpChequeDate = at(QString(), 8000, 100);
        f.chequeDate = QDate(2024, 1, 1).addDays(entry % 300);
        f.cmbPay1 = at(QStringLiteral("Payee number %1 ").arg(entry), 1000, 500);
        f.cmbPay2 = at(QStringLiteral(" "), 1000, 850);
        f.lblBanner = at(QStringLiteral("***********"), 8000, 1150, true);
        f.lblRupees1 = at(QStringLiteral(" Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven"), 1000, 1400);
        f.lblRupees2 = at(QStringLiteral("and Paise Fifty Only"), 1000, 1750);
        f.txtAmount = at(QStringLiteral("12,34,567.50"), 8000, 1550);
        f.txtNotOver = at(QStringLiteral("15,00,000"), 1000, 2350);
        f.ChkNonNegotiable = at(QStringLiteral("Non-Negotiable"), 1000, 2050, true);
        f.lblAccountNo = at(QStringLiteral("0012345%1").arg(bank), 1000, 2650);
        f.lblFor = at(QStringLiteral("For Traders %1").arg(bank), 8000, 2500);
        f.lblSignature = at(QStringLiteral("Authorised Signatory"), 8000, 3050);
        // The same per-bank width as the Fixture's layouts.
        f.imgChequeWidth = float(10290 + 13 * bank);
        f.imgChequeHeight = 3430;
        return f;
    }

    int m_row = 0;
    ChequeFace m_shown;
};

void BM_PrintFacesOnly(benchmark::State &state)
{
    // Only the shared PDF path is needed here; the form is never loaded.
    Fixture &f = fixture();
    pq::printer::setPreviewWanted(false);
    // One printer for all iterations; printSelected takes its faces straight from ReadyFaces, with
    // no form or database involved.
    pq::printer::QtPrinter printer;
    ReadyFaces faces;
    for (auto _ : state)
        pq::printing::printSelected(faces, printer);
    report(state, f.dialogs.pdfPath);
}
BENCHMARK(BM_PrintFacesOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
