#include "printing/ChequePrinting.h"

#include "platform/core/Error.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Dialogs.h"
#include "printing/ChequeSource.h"
#include "printing/PrintRecording.h"
#include "printing/PrintAt.h"
#include "wording/AmountFigures.h"
#include "wording/ParsedAmount.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace pq::printing {
namespace {

const QString FontName = QStringLiteral("Times New Roman");
constexpr double FontSize = 11;
// Layout twips per printed millimetre.
constexpr float TwipsPerPrintUnit = 50;
// The account-payee rule stands this many millimetres above its words.
constexpr float RuleAbove = 4;

bool amountIsZero(const QString &amountText)
{
    const std::optional<wording::ParsedAmount> amount = wording::ParsedAmount::readPlainNumber(amountText);
    if (!amount)
        throw Error(QStringLiteral("The amount \"%1\" is not a number.").arg(amountText));
    return amount->isZero();
}

// Scale, font and orientation for one document; the landscape question is the user's.
void setUpJob(printer::Printer &printer, QWidget *owner)
{
    printer.setScaleMode(printer::ScaleMode::Millimetres);
    printer.setFontName(FontName);
    printer.setFontSize(FontSize);
    const bool landscape = ui::msgBox(QStringLiteral("Print In Landscape"), ui::MsgButtons::YesNo,
                                      ui::MsgIcon::None, owner) == ui::MsgAnswer::Yes;
    printer.setOrientation(landscape ? printer::Landscape : printer::Portrait);
}

} // namespace

ChequeSource::~ChequeSource() = default;

qint16 landscapeOffsetY(printer::Printer &printer, const ChequeFace &face)
{
    if (printer.orientation() != printer::Landscape)
        return 0;
    // Rounded half to even.
    return qint16(std::nearbyint((printer.pageWidthTwips() - double(face.imgChequeWidth)) / 56.0));
}

PrintedTexts printFace(printer::Printer &printer, const ChequeFace &face, Figures figures, qint16 offsetY)
{
    PrintedTexts printed;
    const auto joined = [](const QString &a, const QString &b) {
        return QStringList{a.trimmed(), b.trimmed()}.join(QLatin1Char(' ')).trimmed();
    };
    const qint16 offsetX = 0;
    const auto print = [&](const FaceControl &control, const QString &text, float up = 0) {
        PrintAt(printer, control.left / TwipsPerPrintUnit, control.top / TwipsPerPrintUnit - up, text, 0, 0,
                offsetX, offsetY);
    };
    const auto printFilled = [&](const FaceControl &control, const QString &text) {
        if (!control.text.isEmpty())
            print(control, text);
    };

    printer.setFontUnderline(true);
    if (face.chkPayesAC.ticked) {
        print(face.chkPayesAC, QStringLiteral("_____________"), RuleAbove);
        print(face.chkPayesAC, face.chkPayesAC.text);
    }
    printer.setFontUnderline(false);

    if (face.chequeDate) {
        printed.chequeDate = QLocale::system().toString(*face.chequeDate, QLocale::ShortFormat);
        print(face.dtpChequeDate, printed.chequeDate);
    }
    printFilled(face.cmbPay1, face.cmbPay1.text);
    printFilled(face.cmbPay2, face.cmbPay2.text);
    printed.payee = joined(face.cmbPay1.text, face.cmbPay2.text);
    if (face.lblBanner.ticked)
        print(face.lblBanner, face.lblBanner.text);

    if (!amountIsZero(face.txtAmount.text)) {
        printFilled(face.lblRupees1, face.lblRupees1.text);
        printFilled(face.lblRupees2, face.lblRupees2.text);
        const QString amount = figures == Figures::PrintGrouping ? wording::FormatPrintFigures(face.txtAmount.text)
                                                                 : face.txtAmount.text;
        printFilled(face.txtAmount, amount);
        printed.words = joined(face.lblRupees1.text, face.lblRupees2.text);
        if (!face.txtAmount.text.isEmpty())
            printed.figures = amount;
    }

    printFilled(face.txtNotOver, QStringLiteral("Not over ") + face.txtNotOver.text);
    if (face.ChkNonNegotiable.ticked)
        print(face.ChkNonNegotiable, face.ChkNonNegotiable.text);
    printFilled(face.lblAccountNo, face.lblAccountNo.text);
    printFilled(face.lblFor, face.lblFor.text);
    printFilled(face.lblSignature, face.lblSignature.text);
    return printed;
}

void printCheque(ChequeSource &source, printer::Printer &printer, QWidget *owner)
{
    ui::runHandler(
        [&] {
            if (!source.hasEntries())
                return;
            // Printing after a cancel would spend a cheque leaf on whichever printer was last chosen.
            if (!printer.showDialog(owner))
                return;
            PrintRecording recording(source, printer);
            if (!recording.askReprint({source.shownCheque().entryId}, owner).isEmpty())
                return;
            PrintedTexts printed;
            try {
                setUpJob(printer, owner);
                recording.start();
                const ChequeFace face = source.face();
                printed = printFace(printer, face, Figures::AsShown, landscapeOffsetY(printer, face));
                printer.endDoc();
            } catch (...) {
                printer.abandonDoc();
                recording.pageDone(printed);
                throw;
            }
            recording.pageDone(printed);
        },
        owner);
}

void printSelected(ChequeSource &source, printer::Printer &printer, QWidget *owner)
{
    QStringList notPrinted;
    bool selected = false;
    ui::runHandler(
        [&] {
            if (!printer.showDialog(owner))
                return;
            selected = true;
            source.selectTicked();
            PrintRecording recording(source, printer);
            const QSet<int> skipped = recording.askReprintOfSelection(owner);
            try {
                setUpJob(printer, owner);
                recording.start();
                for (; !source.atEnd(); source.next()) {
                    if (skipped.contains(source.listEntryId()))
                        continue;
                    // A page from whatever the form still held would carry another entry's payee.
                    if (!source.loadCurrent()) {
                        notPrinted << source.currentChequeNo();
                        continue;
                    }
                    const ChequeFace face = source.face();
                    const PrintedTexts printed =
                        printFace(printer, face, Figures::PrintGrouping, landscapeOffsetY(printer, face));
                    printer.newPage();
                    recording.pageDone(printed);
                }
                printer.endDoc();
            } catch (...) {
                // The cheques finished so far still print; the one under way is dropped.
                printer.discardPage();
                try {
                    printer.endDoc();
                } catch (...) {
                    printer.abandonDoc();
                }
                throw;
            }
        },
        owner);
    if (selected)
        ui::runHandler([&] { source.clearSelection(); }, owner);
    if (!notPrinted.isEmpty())
        ui::msgBox(QStringLiteral("These cheques were not printed: ") + notPrinted.join(QStringLiteral(", ")),
                   ui::MsgButtons::Ok, ui::MsgIcon::Exclamation, owner);
}

} // namespace pq::printing
