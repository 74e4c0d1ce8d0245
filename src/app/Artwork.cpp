#include "app/Artwork.h"

#include <QPixmap>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initArtwork()
{
    Q_INIT_RESOURCE(payquill);
}

namespace pq::app {

QString Artwork::path(const char *name)
{
    static const bool ready = (initArtwork(), true);
    Q_UNUSED(ready);
    return QStringLiteral(":/images/%1.svg").arg(QLatin1String(name));
}

QCursor Artwork::pointer()
{
    // The fingertip of the drawn hand is its hot spot.
    return QCursor(picture("pointer").pixmap(32, 32), 11, 1);
}

} // namespace pq::app
