#pragma once

#include "printing/BankPrintStyle.h"

namespace pq::db {
class Recordset;
}

namespace pq::chequebook {

class DesignerModel;

// Moves a bank's layout numbers between a Bank_Master row and the designer. The bank's texts are
// the form's; the caller refreshes the designer afterwards.
class LayoutRecord
{
public:
    // A new bank's layout: the picture 10410 wide while the right bar stands at 10290 (the refresh
    // makes the picture follow the bar), elements at their default places, the four lines 6000
    // wide. Other sizes stay as they are.
    static void clear(DesignerModel &model);
    // The current row's numbers into the designer, column by column. Throws at a column that is
    // empty or not a number, or at a line whose end X is left of its start X; what was loaded
    // before it stays.
    static void load(const db::Recordset &row, DesignerModel &model);
    // The designer's numbers into the current row (not written): the cheque's size, each
    // element's left and top, each line's right edge. The printer offsets of the four drift
    // columns are the bank's own: kept, and 0 for a new bank.
    static void store(const DesignerModel &model, db::Recordset &row);

    // The bank's printer offsets and date style; an empty column gives the default.
    static printing::BankPrintStyle printStyle(const db::Recordset &row);
    static void storeDateStyle(const printing::DateStyle &style, db::Recordset &row);
    // The offsets of both orientations, in tenths of a millimetre.
    static void storeCalibration(const printing::Calibration &calibration, db::Recordset &row);
};

} // namespace pq::chequebook
