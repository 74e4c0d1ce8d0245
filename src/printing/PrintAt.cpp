/*
 * Prints one text at (x, y) after moving it by the corrections for the printer's current
 * orientation.
 */
#include "printing/PrintAt.h"

#include "platform/printer/Printer.h"

namespace pq::printing {

void PrintAt(printer::Printer &printer, float x, float y, const QString &text, float portraitDX,
             float portraitDY, float landscapeDX, float landscapeDY)
{
    // Portrait subtracts its corrections and landscape adds its own, so callers pass portrait
    // offsets negated.
    if (printer.orientation() == printer::Portrait) {
        printer.setCurrentX(x - portraitDX);
        printer.setCurrentY(y - portraitDY);
    } else {
        printer.setCurrentX(x + landscapeDX);
        printer.setCurrentY(y + landscapeDY);
    }
    printer.printText(text);
}

} // namespace pq::printing
