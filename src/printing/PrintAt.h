#pragma once

#include <QString>

namespace pq::printer {
class Printer;
}

namespace pq::printing {

// Prints text with its top-left corner at (x, y) in the printer's scale, moved by the corrections
// of the printer's orientation: (x - portraitDX, y - portraitDY) in portrait,
// (x + landscapeDX, y + landscapeDY) in landscape.
void PrintAt(printer::Printer &printer, float x, float y, const QString &text, float portraitDX,
             float portraitDY, float landscapeDX, float landscapeDY);

} // namespace pq::printing
