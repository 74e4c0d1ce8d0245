#include "printing/ChequePrinting.h"

#include "chequebook/ChequeLayout.h"
#include "platform/core/Error.h"
#include "platform/printer/PrintFont.h"
#include "platform/printer/Printer.h"
#include "platform/printer/PrintPreview.h"
#include "platform/ui/Dialogs.h"
#include "printing/BatchReport.h"
#include "printing/ChequeRanges.h"
#include "printing/ChequeSource.h"
#include "printing/PrintRecording.h"
#include "printing/PrintAt.h"
#include "wording/AmountFigures.h"
#include "wording/ParsedAmount.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pq::printing {
namespace {

using chequebook::ChequeLayout;
using chequebook::LayoutItem;

// The account-payee rule stands this many millimetres above its words.
constexpr float RuleAbove = 4;
// Measuring noise, not an overrun.
constexpr double Tolerance = 0.05;
constexpr int DateBoxes = 8;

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
    printer.setFontName(chequeFontName());
    printer.setFontSize(chequeFontSize());
    const bool landscape = ui::msgBox(QStringLiteral("Print In Landscape"), ui::MsgButtons::YesNo,
                                      ui::MsgIcon::None, owner) == ui::MsgAnswer::Yes;
    printer.setOrientation(landscape ? printer::Landscape : printer::Portrait);
    printer.setPreview(printer::previewWanted());
}

// One text of the cheque as it will be printed, placed in millimetres from the leaf's corner.
struct ChequeText
{
    LayoutItem item;
    float x;
    float y;
    QString text;
    bool underline = false;
    float room = -1; // twips its text must fit in; below 0: no limit but the paper
    // The account-payee rule stands above its element's place: at the top of a leaf it may run off
    // the paper's edge, as it always did, without spoiling the cheque.
    bool onPaper = true;
};

// The corrections PrintAt takes: the bank's offsets (which printing adds: portrait ones are taken
// off by PrintAt, so they go in negated) and the landscape correction.
struct Corrections
{
    float portraitDX;
    float portraitDY;
    float landscapeDX;
    float landscapeDY;
};

Corrections correctionsFor(printer::Printer &printer, float chequeWidth, const Calibration &calibration)
{
    const qint16 nOffsetX = 0;
    const qint16 nOffsetY = landscapeOffsetY(printer, chequeWidth);
    return {-calibration.xPortrait / 10.0f, -calibration.yPortrait / 10.0f, nOffsetX + calibration.xLandscape / 10.0f,
            nOffsetY + calibration.yLandscape / 10.0f};
}

QPointF shiftOf(printer::Printer &printer, const Corrections &c)
{
    if (printer.orientation() == printer::Portrait)
        return {-c.portraitDX, -c.portraitDY};
    return {c.landscapeDX, c.landscapeDY};
}

// The cheque's texts in their printing order, each when its condition holds.
QList<ChequeText> chequeTexts(printer::Printer &printer, const ChequeFace &face, Figures figures)
{
    QList<ChequeText> texts;
    const auto mm = [](float twips) { return twips / TwipsPerPrintedMillimetre; };
    // The room of an element without a width of its own runs to the leaf's right edge.
    const auto roomOf = [&face](const FaceControl &control) {
        return control.width > 0 ? control.width : face.imgChequeWidth - control.left;
    };
    const auto add = [&](LayoutItem item, const FaceControl &control, const QString &text, bool limited = false) {
        texts.append(ChequeText{item, mm(control.left), mm(control.top), text, false, limited ? roomOf(control) : -1});
    };
    const auto addFilled = [&](LayoutItem item, const FaceControl &control, const QString &text, bool limited) {
        if (!control.text.isEmpty())
            add(item, control, text, limited);
    };

    if (face.chkPayesAC.ticked) {
        const float x = mm(face.chkPayesAC.left);
        const float y = mm(face.chkPayesAC.top);
        texts.append(ChequeText{LayoutItem::Payes, x, y - RuleAbove, QStringLiteral("_____________"), true, -1, false});
        texts.append(ChequeText{LayoutItem::Payes, x, y, face.chkPayesAC.text, true});
    }
    if (face.chequeDate) {
        const DateStyle &style = face.style.date;
        const QString date = style.text(*face.chequeDate);
        if (style.isBoxed()) {
            // One digit centred in each box.
            const float pitch = mm(style.boxPitch);
            for (int i = 0; i < DateBoxes && i < date.size(); ++i) {
                const QString digit = date.mid(i, 1);
                const float left = mm(face.dtpChequeDate.left) + i * pitch;
                texts.append(ChequeText{LayoutItem::Date, float(left + (pitch - printer.textWidth(digit)) / 2),
                                        mm(face.dtpChequeDate.top), digit});
            }
        } else {
            add(LayoutItem::Date, face.dtpChequeDate, date);
        }
    }
    addFilled(LayoutItem::Pay1, face.cmbPay1, face.cmbPay1.text, true);
    addFilled(LayoutItem::Pay2, face.cmbPay2, face.cmbPay2.text, true);
    if (face.lblBanner.ticked)
        add(LayoutItem::Barrer, face.lblBanner, face.lblBanner.text);
    if (!amountIsZero(face.txtAmount.text)) {
        addFilled(LayoutItem::Rupees1, face.lblRupees1, face.lblRupees1.text, true);
        addFilled(LayoutItem::Rupees2, face.lblRupees2, face.lblRupees2.text, true);
        addFilled(LayoutItem::Amount, face.txtAmount,
                  figures == Figures::PrintGrouping ? wording::FormatPrintFigures(face.txtAmount.text)
                                                    : face.txtAmount.text,
                  false);
    }
    addFilled(LayoutItem::NotOver, face.txtNotOver, QStringLiteral("Not over ") + face.txtNotOver.text, true);
    if (face.ChkNonNegotiable.ticked)
        add(LayoutItem::NonNegotiable, face.ChkNonNegotiable, face.ChkNonNegotiable.text);
    addFilled(LayoutItem::AccountNo, face.lblAccountNo, face.lblAccountNo.text, true);
    addFilled(LayoutItem::For, face.lblFor, face.lblFor.text, true);
    addFilled(LayoutItem::Signature, face.lblSignature, face.lblSignature.text, true);
    return texts;
}

QString millimetres(double mm) { return QLocale::c().toString(mm, 'f', 1); }

// Why the cheque cannot print as laid out: a text with a character no font has (it would print as
// a box, or not at all), beyond the printable area (the device would drop or cut it: a printer
// cannot print in its margins) or longer than its room (it would run over the next element).
// Empty when it prints.
QString refusalOf(printer::Printer &printer, const ChequeFace &face, const QList<ChequeText> &texts, QPointF origin)
{
    const QRectF area = printer.printableArea();
    const auto refused = [&face](LayoutItem item, const QString &what) {
        return QStringLiteral("Cheque %1 of %2 was not printed: \"%3\" %4")
            .arg(chequeNumberText(face.chequeNo), face.bankName, ChequeLayout::itemName(item), what);
    };
    // Underlining changes no width: the current font measures every text.
    for (const ChequeText &t : texts) {
        if (const std::optional<char32_t> missing = printer.missingCharacter(t.text)) {
            return refused(t.item, QStringLiteral("holds %1, which no installed font has.")
                                       .arg(printer::characterName(*missing)));
        }
        const double x = origin.x() + t.x;
        const double y = origin.y() + t.y;
        const double beyond = std::max({area.left() - x, area.top() - y, x + printer.textWidth(t.text) - area.right(),
                                        y + printer.textHeight(t.text) - area.bottom()});
        if (t.onPaper && beyond > Tolerance) {
            return refused(t.item,
                           QStringLiteral("lies %1 mm beyond the printable area of the paper.").arg(millimetres(beyond)));
        }
        if (t.room >= 0) {
            const double over = overrunMillimetres(t.text, t.room);
            if (over > Tolerance)
                return refused(t.item, QStringLiteral("runs %1 mm past its place.").arg(millimetres(over)));
        }
    }
    return QString();
}

void printTexts(printer::Printer &printer, const QList<ChequeText> &texts, const Corrections &c)
{
    const auto print = [&](const ChequeText &t) {
        PrintAt(printer, t.x, t.y, t.text, c.portraitDX, c.portraitDY, c.landscapeDX, c.landscapeDY);
    };
    qsizetype i = 0;
    printer.setFontUnderline(true);
    for (; i < texts.size() && texts[i].underline; ++i)
        print(texts[i]);
    printer.setFontUnderline(false);
    for (; i < texts.size(); ++i)
        print(texts[i]);
}

// What the register keeps of a cheque: the texts that went onto it.
PrintedTexts printedTexts(const QList<ChequeText> &texts)
{
    PrintedTexts printed;
    const auto add = [](QString &to, const QString &text) {
        to = QStringList{to, text.trimmed()}.join(QLatin1Char(' ')).trimmed();
    };
    for (const ChequeText &t : texts) {
        switch (t.item) {
        case LayoutItem::Pay1:
        case LayoutItem::Pay2: add(printed.payee, t.text); break;
        case LayoutItem::Rupees1:
        case LayoutItem::Rupees2: add(printed.words, t.text); break;
        case LayoutItem::Amount: printed.figures = t.text; break;
        // A boxed date comes a digit a box.
        case LayoutItem::Date: printed.chequeDate += t.text; break;
        default: break;
        }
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

QString chequeFontName() { return QStringLiteral("Times New Roman"); }

double chequeFontSize() { return 11; }

QString chequeLeafPicture() { return QStringLiteral(":/chequebook/cheque-leaf.svg"); }

qint16 landscapeOffsetY(printer::Printer &printer, float chequeWidth)
{
    if (printer.orientation() != printer::Landscape)
        return 0;
    // Rounded half to even.
    return qint16(std::nearbyint((printer.pageWidthTwips() - double(chequeWidth)) / 56.0));
}

QPointF leafOrigin(printer::Printer &printer, float chequeWidth, const Calibration &calibration)
{
    return shiftOf(printer, correctionsFor(printer, chequeWidth, calibration));
}

double overrunMillimetres(const QString &text, float roomTwips)
{
    // Measured as the printer's engine measures, at its resolution.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = qRound(1200 / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    static const QFont font = printer::printFont(chequeFontName(), chequeFontSize());
    const double width = QFontMetricsF(font, &device).horizontalAdvance(text) * 25.4 / 1200;
    return width - roomTwips / TwipsPerPrintedMillimetre;
}

QString refusal(printer::Printer &printer, const ChequeFace &face, Figures figures)
{
    const QList<ChequeText> texts = chequeTexts(printer, face, figures);
    return refusalOf(printer, face, texts, leafOrigin(printer, face.imgChequeWidth, face.style.calibration));
}

PrintedTexts printFace(printer::Printer &printer, const ChequeFace &face, Figures figures)
{
    const Corrections corrections = correctionsFor(printer, face.imgChequeWidth, face.style.calibration);
    const QPointF origin = shiftOf(printer, corrections);
    const QList<ChequeText> texts = chequeTexts(printer, face, figures);
    const QString reason = refusalOf(printer, face, texts, origin);
    if (!reason.isEmpty())
        throw Error(reason);
    printer.setLeaf(origin.x(), origin.y(), face.imgChequeWidth / TwipsPerPrintedMillimetre,
                    face.imgChequeHeight / TwipsPerPrintedMillimetre, chequeLeafPicture());
    printTexts(printer, texts, corrections);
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
                recording.printed(printFace(printer, source.face(), Figures::AsShown));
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
    // The job's cheques in the list's order, each with the page of the document it went on.
    struct JobCheque
    {
        BatchCheque cheque; // its outcome when it went on no page
        int page = -1;
    };
    QList<JobCheque> job;
    QSet<int> sent;
    bool selected = false;
    bool cancelled = false;
    ui::runHandler(
        [&] {
            if (!printer.showDialog(owner, ui::PrinterRequest{.pageRange = true}))
                return;
            selected = true;
            source.selectTicked();
            PrintRecording recording(source, printer);
            const QSet<int> skipped = recording.askReprintOfSelection(owner);
            const auto inJob = [&] { return !skipped.contains(source.listEntryId()); };
            int total = 0;
            for (; !source.atEnd(); source.next())
                total += inJob() ? 1 : 0;
            source.selectTicked();
            try {
                setUpJob(printer, owner);
                recording.start();
                {
                    // Gone before the preview shows.
                    const std::unique_ptr<ui::Progress> progress =
                        ui::progress(QStringLiteral("Printing cheques"), total, owner);
                    for (; !source.atEnd(); source.next()) {
                        if (!inJob())
                            continue;
                        JobCheque entry{{chequeNumberText(source.currentChequeNo()), BatchOutcome::Cancelled}};
                        if (!cancelled && !progress->advance(int(job.size())))
                            cancelled = true;
                        // After a cancel the rest of the job is only named. A page from whatever
                        // the form still held would carry another entry's payee.
                        if (!cancelled) {
                            entry.cheque.outcome = BatchOutcome::NotLoaded;
                            if (source.loadCurrent()) {
                                const ChequeFace face = source.face();
                                entry.cheque.refusal = refusal(printer, face, Figures::PrintGrouping);
                                entry.cheque.outcome = BatchOutcome::Refused;
                                if (entry.cheque.refusal.isEmpty()) {
                                    entry.page = printer.finishedPages();
                                    recording.printed(printFace(printer, face, Figures::PrintGrouping));
                                    printer.newPage();
                                }
                            }
                        }
                        job.append(entry);
                    }
                }
                printer.endDoc();
            } catch (...) {
                endAfterFailure(printer);
                sent = recording.sentPages();
                throw;
            }
            sent = recording.sentPages();
        },
        owner);
    if (selected)
        ui::runHandler([&] { source.clearSelection(); }, owner);

    QList<BatchCheque> outcomes;
    for (JobCheque &entry : job) {
        if (entry.page >= 0) {
            // A page the device never took was left out by the dialog's range, or by the preview.
            entry.cheque.outcome = sent.contains(entry.page) ? BatchOutcome::Printed
                                   : printer.previewClosed() ? BatchOutcome::PreviewClosed
                                                             : BatchOutcome::OutsideRange;
        }
        outcomes.append(entry.cheque);
    }
    reportBatch(outcomes, cancelled, owner);
}

} // namespace pq::printing
