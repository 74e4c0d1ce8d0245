#pragma once

#include <QString>
#include <QtGlobal>

namespace pq::chequebook {

// The rulers' graduation: one unit every 49 twips (not the 50 twips per millimetre of printing),
// a numbered mark every 10 units. Guide lines snap to it and read out in its units.
class RulerGrid
{
public:
    static constexpr int Step = 49;
    static constexpr int NumberedEvery = 10;

    // The nearest mark to a position in twips, a half going to the even mark, as a 16-bit whole
    // number. Throws pq::Error (overflow) outside its range.
    static qint16 markAt(double twips);
    // The guide lines' readout: "x:20 y:35".
    static QString readout(int x, int y);
};

} // namespace pq::chequebook
