#pragma once

#include "printing/ChequeFace.h"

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

// The vertical landscape correction in millimetres: the page is wider than the bank's cheque,
// which lies against the far edge. 0 in portrait.
qint16 landscapeOffsetY(printer::Printer &printer, const ChequeFace &face);

// The texts a cheque page carried, for the register; empty when not printed.
struct PrintedTexts
{
    QString payee;
    QString figures;
    QString words;
    QString chequeDate;
};

// Prints the cheque's elements in their order, each when its condition holds, at its control's
// place converted to millimetres (twips / 50). The printer is set up for the job already. A cheque
// with a text that would not lie wholly on the paper prints nothing and throws pq::Error naming
// the bank and the element. Returns what it printed.
PrintedTexts printFace(printer::Printer &printer, const ChequeFace &face, Figures figures, qint16 offsetY);

// "&Print": the cheque the form shows, on one page of a document of its own. Nothing happens when
// the form shows no payment; a cancelled printer dialog prints nothing; a failure abandons the
// document and is shown. A cheque printed before is printed again only when the user says so.
void printCheque(ChequeSource &source, printer::Printer &printer, QWidget *owner = nullptr);

// "P&rint Selected": every ticked entry of the list, in its order, one page each, in one document.
// An entry that fails to load prints no page and is named in one message at the end; any other
// failure stops the run, and the cheques finished before it still print, except when a cheque has
// a text beyond the paper: then nothing prints. The list shows every entry afterwards. When some
// were printed before, one question covers them all; No prints the others only. Each page the
// printer takes is written to the register as it goes.
void printSelected(ChequeSource &source, printer::Printer &printer, QWidget *owner = nullptr);

} // namespace pq::printing
