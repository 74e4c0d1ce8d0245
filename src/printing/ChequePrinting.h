#pragma once

#include "printing/ChequeFace.h"

#include <QPointF>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace pq::printer {
class Printer;
}

namespace pq::printing {

class ChequeSource;

// How the amount in figures goes onto the cheque.
enum class Figures {
    AsShown,        // the amount box's text unchanged
    PrintGrouping,  // through the number format "##,##,##,###.00"
};

// Layout twips per printed millimetre.
inline constexpr float TwipsPerPrintedMillimetre = 50;
QString chequeFontName();
double chequeFontSize();
// The picture shown under each page in the preview.
QString chequeLeafPicture();

// The vertical landscape correction in millimetres: the page is wider than the bank's cheque,
// which lies against the far edge. 0 in portrait.
qint16 landscapeOffsetY(printer::Printer &printer, float chequeWidth);

// Where the leaf's top-left corner lands, in millimetres in the printer's orientation: the
// landscape correction for the cheque's width and the bank's offsets. Every element is placed
// from it.
QPointF leafOrigin(printer::Printer &printer, float chequeWidth, const Calibration &calibration);

// What keeps a cheque off the paper: a text with a character no installed font has, one that lies
// beyond the printable area of the paper, or one longer than its element's room (a line's width;
// elsewhere up to the leaf's edge). Empty when it prints.
QString refusal(printer::Printer &printer, const ChequeFace &face, Figures figures);

// How far a text in the cheque font overruns a room of so many twips, in millimetres; 0 or less
// when it fits. The payment form marks overrunning lines with it while the clerk types.
double overrunMillimetres(const QString &text, float roomTwips);

// The texts a cheque page carried, for the register; empty when not printed.
struct PrintedTexts
{
    QString payee;
    QString figures;
    QString words;
    QString chequeDate;
};

// Prints the cheque's elements in their order, each when its condition holds, at its control's
// place converted to millimetres (twips / 50) from the leaf's origin, the date in the bank's
// style, and tells the printer the leaf the page lies on. The printer is set up for the job
// already. A cheque that cannot print as it should (see refusal) prints nothing and throws
// pq::Error with the reason. Returns what it printed.
PrintedTexts printFace(printer::Printer &printer, const ChequeFace &face, Figures figures);

// "&Print": the cheque the form shows, on one page of a document of its own, shown first in the
// preview unless the clerk turned it off. Nothing happens when the form shows no payment; a
// cancelled printer dialog prints nothing; a failure abandons the document and is shown. A cheque
// printed before is printed again only when the user says so.
void printCheque(ChequeSource &source, printer::Printer &printer, QWidget *owner = nullptr);

// "P&rint Selected": every ticked entry of the list, in its order, one page each, in one document
// (the pages and order chosen in the dialog, through the preview). An entry that fails to load
// or a cheque that is refused prints no page. Any other failure stops the run, and the cheques
// finished before it still print. The list shows every entry afterwards. When some were printed
// before, one question covers them all; No prints the others only. Each page the printer takes
// is written to the register as it goes. The run shows its progress; Cancel there stops it as a
// failure would. After a cancel, a refusal or an entry that failed, one message (see reportBatch)
// names what printed and everything that did not, with why.
void printSelected(ChequeSource &source, printer::Printer &printer, QWidget *owner = nullptr);

} // namespace pq::printing
