// A batch of 1,000 ticked cheques across 20 banks printed into one PDF: the whole run of
// "P&rint Selected", from the printer dialog to the file written.

#include "platform/printer/QtPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "printing/ChequePrinting.h"
#include "printing/ChequeSource.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using pq::printing::ChequeFace;
using pq::printing::FaceControl;

constexpr int ChequeCount = 1000;
constexpr int BankCount = 20;

// Each bank's places lie a little apart from the others'.
ChequeFace faceOf(int entry)
{
    const int bank = entry % BankCount;
    const float dx = float(bank * 37);
    const float dy = float(bank * 23);
    const auto at = [&](const QString &text, float left, float top, bool ticked = false) {
        return FaceControl{text, left + dx, top + dy, ticked};
    };
    ChequeFace f;
    f.chkPayesAC = at(QStringLiteral("A/c Payee Only"), 3500, 2100, true);
    f.dtpChequeDate = at(QString(), 8700, 180);
    f.chequeDate = QDate(2024, 1, 1).addDays(entry % 365);
    f.cmbPay1 = at(QStringLiteral("Payee number %1 ").arg(entry), 1020, 660);
    f.cmbPay2 = at(QStringLiteral(" "), 1020, 1080);
    f.lblBanner = at(QStringLiteral("***********"), 9060, 1140, true);
    f.lblRupees1 = at(QStringLiteral(" Twelve Lakh Thirty Four Thousand Five Hundred"), 1020, 1500);
    f.lblRupees2 = at(QStringLiteral("Sixty Seven and Paise Fifty Only"), 1020, 1860);
    f.txtAmount = at(QStringLiteral("12,34,567.50"), 8520, 1620);
    f.txtNotOver = at(QStringLiteral("15,00,000"), 1020, 2760);
    f.ChkNonNegotiable = at(QStringLiteral("Non-Negotiable"), 1020, 2340, true);
    f.lblAccountNo = at(QStringLiteral("AC-%1").arg(100200 + bank), 2160, 3060);
    f.lblFor = at(QStringLiteral("For Bank %1 Traders").arg(bank), 7500, 2460);
    f.lblSignature = at(QStringLiteral("Authorised Signatory"), 7920, 3060);
    f.imgChequeWidth = float(10410 - bank * 40);
    return f;
}

// The payment list with every entry ticked; loading an entry builds its face afresh.
class TickedList final : public pq::printing::ChequeSource
{
public:
    bool hasEntries() override { return true; }
    ChequeFace face() override { return m_shown; }
    void selectTicked() override { m_row = 0; }
    bool atEnd() override { return m_row >= ChequeCount; }
    bool loadCurrent() override
    {
        m_shown = faceOf(m_row);
        return true;
    }
    QString currentChequeNo() override { return QString::number(m_row); }
    void next() override { ++m_row; }
    void clearSelection() override {}

private:
    int m_row = 0;
    ChequeFace m_shown;
};

void BM_PrintSelectedToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("batch.pdf"));
    pq::ui::ScriptedDialogs dialogs;
    pq::printer::QtPrinter printer;
    TickedList list;
    for (auto _ : state) {
        dialogs.answerPrinter(true, [&](QPrinter &p) {
            p.setOutputFileName(path);
            p.setPageSize(QPageSize(QPageSize::A4));
        });
        dialogs.answer(pq::ui::MsgAnswer::No);
        pq::printing::printSelected(list, printer);
    }
    // One landscape question a run, and no other message.
    if (dialogs.messages().size() != qsizetype(state.iterations()))
        state.SkipWithError("printing reported a failure");
    state.counters["PDF MB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["cheques"] = ChequeCount;
}
BENCHMARK(BM_PrintSelectedToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
