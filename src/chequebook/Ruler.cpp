/*
 * Draws a ruler strip: a light yellow fill, a tick for each grid step converted from twips to
 * pixels along the ruler's orientation, a number beside every numbered tick, and a border around
 * it all.
 */
#include "chequebook/Ruler.h"

#include "chequebook/RulerGrid.h"
#include "platform/ui/FormFont.h"
#include "platform/ui/Twips.h"

#include <QPainter>

namespace pq::chequebook {

Ruler::Ruler(Qt::Orientation orientation, double zeroAt, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_zeroAt(zeroAt)
{
    setFont(ui::formFont("MS Sans Serif", 6));
}

int Ruler::markPixel(int mark) const
{
    // E.g. with zeroAt 10, mark 3 lies at 10 + 3 × 49 = 157 twips, then turned into pixels on the
    // ruler's own axis.
    const double twips = m_zeroAt + double(mark) * RulerGrid::Step;
    return m_orientation == Qt::Horizontal ? twips::toPixelsX(twips) : twips::toPixelsY(twips);
}

void Ruler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 225));
    painter.setPen(Qt::black);
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const int depth = horizontal ? height() : width();
    const QFontMetrics metrics = painter.fontMetrics();

    // Marks are drawn until one falls at or past the ruler's far end.
    for (int mark = 0; markPixel(mark) < length; ++mark) {
        const int at = markPixel(mark);
        const bool numbered = mark % RulerGrid::NumberedEvery == 0;
        // On a ruler 22 pixels deep a numbered mark is 14 pixels long and the others 5.
        const int tick = numbered ? depth * 2 / 3 : depth / 4;
        // Marks grow from the edge that faces the designer.
        if (horizontal)
            painter.drawLine(at, depth - 1, at, depth - 1 - tick);
        else
            painter.drawLine(depth - 1, at, depth - 1 - tick, at);
        if (numbered) {
            const QString number = QString::number(mark);
            if (horizontal)
                painter.drawText(at + 2, metrics.ascent(), number);
            else
                painter.drawText(1, at + metrics.ascent() + 1, number);
        }
    }
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace pq::chequebook
