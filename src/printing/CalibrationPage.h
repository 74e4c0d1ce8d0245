#pragma once

#include "printing/BankPrintStyle.h"

#include <QString>

class QWidget;

namespace pq::chequebook {
struct ChequeLayout;
}
namespace pq::printer {
class Printer;
}

namespace pq::printing {

// A page to measure the printer's offsets for a bank's leaf: every element's place as a thin
// outlined box with its name, a cross at each element's top-left corner, the leaf's outline and
// millimetre rulers along its top and left edges, all at the places (and with the offsets) its
// cheques print at, in the given orientation. Asks for the printer first; cancelled, nothing
// prints. Failures are shown.
void printCalibrationPage(printer::Printer &printer, const QString &bankName, const chequebook::ChequeLayout &layout,
                          const BankPrintStyle &style, int orientation, QWidget *owner = nullptr);

} // namespace pq::printing
