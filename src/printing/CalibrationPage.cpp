/*
 * Prints the calibration page in one pass. After the printer dialog it switches the printer to
 * millimetres, places the leaf with the bank's offsets through leafOrigin, and outlines it with
 * rulers. It then draws every layout item at its twip position converted to millimetres, and ends
 * with a line naming the bank, the orientation and the offsets. All the work runs inside
 * runHandler, and any exception abandons the document before going on to it.
 */
#include "printing/CalibrationPage.h"

#include "chequebook/ChequeLayout.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Dialogs.h"
#include "printing/ChequePrinting.h"

namespace pq::printing {
namespace {

using chequebook::ChequeLayout;
using chequebook::LayoutItem;

// Font sizes for the ruler numbers and the item names; CrossArm is the half-length, in
// millimetres, of each corner cross.
constexpr double RulerNumberSize = 6;
constexpr double NameSize = 8;
constexpr double CrossArm = 2;

void drawRulers(printer::Printer &printer, QPointF at, double width, double height)
{
    printer.setFontSize(RulerNumberSize);
    // Ticks run up to the whole millimetre below the width: a 95.3 mm leaf gets ticks 0 to 95 and
    // numbers 10 to 90, with 0 left unnumbered where the two rulers meet.
    for (int mm = 0; mm <= int(width); ++mm) {
        // Tick lengths are in millimetres: 3 every ten, 2 every five and 1 otherwise. The top
        // ruler's ticks hang down from the leaf's top edge, and the left ruler's ticks point
        // right.
        const double tick = mm % 10 == 0 ? 3 : mm % 5 == 0 ? 2 : 1;
        printer.drawLine(at.x() + mm, at.y(), at.x() + mm, at.y() + tick);
        if (mm % 10 == 0 && mm > 0) {
            printer.setCurrentX(at.x() + mm + 0.4);
            printer.setCurrentY(at.y() + 2);
            printer.printText(QString::number(mm));
        }
    }
    for (int mm = 0; mm <= int(height); ++mm) {
        const double tick = mm % 10 == 0 ? 3 : mm % 5 == 0 ? 2 : 1;
        printer.drawLine(at.x(), at.y() + mm, at.x() + tick, at.y() + mm);
        if (mm % 10 == 0 && mm > 0) {
            printer.setCurrentX(at.x() + 3.4);
            printer.setCurrentY(at.y() + mm - 1.2);
            printer.printText(QString::number(mm));
        }
    }
}

} // namespace

void printCalibrationPage(printer::Printer &printer, const QString &bankName, const ChequeLayout &layout,
                          const BankPrintStyle &style, int orientation, QWidget *owner)
{
    ui::runHandler(
        [&] {
            // A cancelled printer dialog prints nothing.
            if (!printer.showDialog(owner))
                return;
            try {
                // The page goes straight to the printer, and millimetres are the unit of every
                // coordinate below.
                printer.setPreview(false);
                printer.setScaleMode(printer::ScaleMode::Millimetres);
                printer.setFontName(chequeFontName());
                printer.setOrientation(orientation);
                // The same origin and offsets the cheques print with, so the rulers measure where
                // a cheque would land.
                const QPointF leaf = leafOrigin(printer, layout.chequeWidth, style.calibration);
                const double width = layout.chequeWidth / TwipsPerPrintedMillimetre;
                const double height = layout.chequeHeight / TwipsPerPrintedMillimetre;
                printer.drawBox(leaf.x(), leaf.y(), width, height);
                drawRulers(printer, leaf, width, height);

                printer.setFontSize(chequeFontSize());
                // One line of cheque text high, measured before the loop switches to the smaller
                // name font, so every box is as tall as the element it stands for.
                const double lineHeight = printer.textHeight(QStringLiteral("Ag"));
                for (int i = 0; i < chequebook::LayoutItemCount; ++i) {
                    const auto item = LayoutItem(i);
                    const chequebook::ItemPlace &place = layout[item];
                    const double x = leaf.x() + place.startX / TwipsPerPrintedMillimetre;
                    const double y = leaf.y() + place.startY / TwipsPerPrintedMillimetre;
                    const QString name = ChequeLayout::itemName(item);
                    printer.setFontSize(NameSize);
                    double boxWidth = printer.textWidth(name) + 1;
                    // A line element's box spans its full length from startX to endX; other
                    // elements get a box 1 mm wider than their name.
                    if (ChequeLayout::isLine(item))
                        boxWidth = (place.endX - place.startX) / TwipsPerPrintedMillimetre;
                    if (item == LayoutItem::Date && style.date.isBoxed()) {
                        const double pitch = style.date.boxPitch / TwipsPerPrintedMillimetre;
                        // Eight boxes one pitch apart, the same grid the boxed date's digits are
                        // centred in.
                        for (int box = 0; box < 8; ++box)
                            printer.drawBox(x + box * pitch, y, pitch, lineHeight);
                    } else {
                        printer.drawBox(x, y, boxWidth, lineHeight);
                    }
                    // The cross is centred on the element's top-left corner, reaching CrossArm to
                    // each side.
                    printer.drawLine(x - CrossArm, y, x + CrossArm, y);
                    printer.drawLine(x, y - CrossArm, x, y + CrossArm);
                    printer.setCurrentX(x + 0.5);
                    printer.setCurrentY(y + 0.5);
                    printer.printText(name);
                }
                printer.setFontSize(chequeFontSize());
                printer.setCurrentX(leaf.x());
                printer.setCurrentY(leaf.y() + height + 3);
                // Offsets are stored in tenths of a millimetre, so an xPortrait of 25 prints as
                // 2.5; any orientation other than Landscape reads as portrait.
                printer.printText(QStringLiteral("Calibration of %1, %2: offsets %3 mm across, %4 mm down")
                                      .arg(bankName,
                                           orientation == printer::Landscape ? QStringLiteral("landscape")
                                                                             : QStringLiteral("portrait"))
                                      .arg(orientation == printer::Landscape ? style.calibration.xLandscape / 10.0
                                                                             : style.calibration.xPortrait / 10.0)
                                      .arg(orientation == printer::Landscape ? style.calibration.yLandscape / 10.0
                                                                             : style.calibration.yPortrait / 10.0));
                printer.endDoc();
            } catch (...) {
                // The unfinished document is abandoned first, then the failure goes on to
                // runHandler, which shows it.
                printer.abandonDoc();
                throw;
            }
        },
        owner);
}

} // namespace pq::printing
