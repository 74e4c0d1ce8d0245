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

#include <algorithm>
#include <cmath>

namespace pq::printing {
namespace {

const QString FontName = QStringLiteral("Times New Roman");
constexpr double FontSize = 11;
// Layout twips per printed millimetre.
constexpr float TwipsPerPrintUnit = 50;
// The account-payee rule stands this many millimetres above its words.
constexpr float RuleAbove = 4;
// A cheque with a text past the paper's edge is refused: one whose place the device cannot reach.
constexpr int OffPaper = 7001;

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

// One text of the cheque as it will be printed.
struct ChequeText
{
    QString element; // as the designer names it
    const FaceControl *control;
    QString text;
    bool underline = false;
    float up = 0; // millimetres above the control's place
};

// The cheque's texts in their printing order, each when its condition holds.
QList<ChequeText> chequeTexts(const ChequeFace &face, Figures figures)
{
    QList<ChequeText> texts;
    const auto add = [&texts](const char *element, const FaceControl &control, const QString &text) {
        texts.append(ChequeText{QString::fromLatin1(element), &control, text});
    };
    const auto addFilled = [&add](const char *element, const FaceControl &control, const QString &text) {
        if (!control.text.isEmpty())
            add(element, control, text);
    };

    if (face.chkPayesAC.ticked) {
        texts.append(ChequeText{QStringLiteral("A/c Payee"), &face.chkPayesAC, QStringLiteral("_____________"), true,
                                RuleAbove});
        texts.append(ChequeText{QStringLiteral("A/c Payee"), &face.chkPayesAC, face.chkPayesAC.text, true});
    }
    if (face.chequeDate)
        add("Date", face.dtpChequeDate, QLocale::system().toString(*face.chequeDate, QLocale::ShortFormat));
    addFilled("Pay line 1", face.cmbPay1, face.cmbPay1.text);
    addFilled("Pay line 2", face.cmbPay2, face.cmbPay2.text);
    if (face.lblBanner.ticked)
        add("Bearer", face.lblBanner, face.lblBanner.text);
    if (!amountIsZero(face.txtAmount.text)) {
        addFilled("Amount in words line 1", face.lblRupees1, face.lblRupees1.text);
        addFilled("Amount in words line 2", face.lblRupees2, face.lblRupees2.text);
        addFilled("Amount", face.txtAmount,
                  figures == Figures::PrintGrouping ? wording::FormatPrintFigures(face.txtAmount.text)
                                                    : face.txtAmount.text);
    }
    addFilled("Not over", face.txtNotOver, QStringLiteral("Not over ") + face.txtNotOver.text);
    if (face.ChkNonNegotiable.ticked)
        add("Non-Negotiable", face.ChkNonNegotiable, face.ChkNonNegotiable.text);
    addFilled("Account No", face.lblAccountNo, face.lblAccountNo.text);
    addFilled("For", face.lblFor, face.lblFor.text);
    addFilled("Signature", face.lblSignature, face.lblSignature.text);
    return texts;
}

QString millimetres(double mm) { return QLocale::c().toString(mm, 'f', 1); }

// Refuses the cheque when a text would not lie wholly on the paper: the device would drop it or
// cut it off, and the leaf would be lost.
void checkOnPaper(printer::Printer &printer, const ChequeFace &face, const QList<ChequeText> &texts,
                  qint16 offsetY)
{
    const double width = printer.scaleWidth();
    const double height = printer.scaleHeight();
    const double down = printer.orientation() == printer::Portrait ? 0 : offsetY;
    for (const ChequeText &t : texts) {
        const double x = t.control->left / TwipsPerPrintUnit;
        const double y = t.control->top / TwipsPerPrintUnit - t.up + down;
        const double beyond = std::max({-x, -y, x + printer.textWidth(t.text) - width,
                                        y + printer.textHeight(t.text) - height});
        if (beyond > 0)
            throw Error(QStringLiteral("The cheque cannot be printed: the \"%1\" element of %2 lies %3 mm beyond "
                                       "the paper. Move it in the cheque book's layout.")
                            .arg(t.element, face.bankName, millimetres(beyond)),
                        OffPaper);
    }
}

// What the register keeps of a cheque: the texts that went onto it.
PrintedTexts printedTexts(const QList<ChequeText> &texts)
{
    PrintedTexts printed;
    const auto add = [](QString &to, const QString &text) {
        to = QStringList{to, text.trimmed()}.join(QLatin1Char(' ')).trimmed();
    };
    for (const ChequeText &t : texts) {
        if (t.element.startsWith(QLatin1String("Pay line")))
            add(printed.payee, t.text);
        else if (t.element.startsWith(QLatin1String("Amount in words")))
            add(printed.words, t.text);
        else if (t.element == QLatin1String("Amount"))
            printed.figures = t.text;
        else if (t.element == QLatin1String("Date"))
            printed.chequeDate = t.text;
    }
    return printed;
}

// The cheques finished before a failure still print; the one under way is dropped.
void endAfterFailure(printer::Printer &printer)
{
    printer.discardPage();
    try {
        printer.endDoc();
    } catch (...) {
        printer.abandonDoc();
    }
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
    const qint16 offsetX = 0;
    const QList<ChequeText> texts = chequeTexts(face, figures);
    checkOnPaper(printer, face, texts, offsetY);

    const auto print = [&](const ChequeText &t) {
        PrintAt(printer, t.control->left / TwipsPerPrintUnit, t.control->top / TwipsPerPrintUnit - t.up, t.text, 0,
                0, offsetX, offsetY);
    };
    qsizetype i = 0;
    printer.setFontUnderline(true);
    for (; i < texts.size() && texts[i].underline; ++i)
        print(texts[i]);
    printer.setFontUnderline(false);
    for (; i < texts.size(); ++i)
        print(texts[i]);
    return printedTexts(texts);
}

void printCheque(ChequeSource &source, printer::Printer &printer, QWidget *owner)
{
    ui::runHandler(
        [&] {
            if (!source.showsEntry())
                return;
            // Printing after a cancel would spend a cheque leaf on whichever printer was last chosen.
            if (!printer.showDialog(owner))
                return;
            PrintRecording recording(source, printer);
            if (!recording.askReprint({source.shownCheque().entryId}, owner).isEmpty())
                return;
            try {
                setUpJob(printer, owner);
                recording.start();
                const ChequeFace face = source.face();
                recording.printed(printFace(printer, face, Figures::AsShown, landscapeOffsetY(printer, face)));
                printer.endDoc();
            } catch (...) {
                printer.abandonDoc();
                throw;
            }
        },
        owner);
}

void printSelected(ChequeSource &source, printer::Printer &printer, QWidget *owner)
{
    QStringList notPrinted;
    bool selected = false;
    ui::runHandler(
        [&] {
            if (!printer.showDialog(owner, ui::PrinterRequest{.pageRange = true}))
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
                    recording.printed(
                        printFace(printer, face, Figures::PrintGrouping, landscapeOffsetY(printer, face)));
                    printer.newPage();
                }
                printer.endDoc();
            } catch (const Error &e) {
                if (e.code() == OffPaper) {
                    // A layout that does not fit the paper is fixed before any leaf is spent.
                    printer.abandonDoc();
                    throw;
                }
                endAfterFailure(printer);
                throw;
            } catch (...) {
                endAfterFailure(printer);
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
