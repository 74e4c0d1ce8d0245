#include "chequebook/RulerGrid.h"

#include "platform/core/Error.h"

#include <cmath>
#include <limits>

namespace pq::chequebook {

qint16 RulerGrid::markAt(double twips)
{
    // nearbyint rounds in the default mode, to nearest with halves to even.
    const double mark = std::nearbyint(twips / Step);
    if (!(mark >= std::numeric_limits<qint16>::min() && mark <= std::numeric_limits<qint16>::max()))
        throw Error(QStringLiteral("Overflow"), 6);
    return qint16(mark);
}

QString RulerGrid::readout(int x, int y)
{
    return QStringLiteral("x:%1 y:%2").arg(x).arg(y);
}

} // namespace pq::chequebook
