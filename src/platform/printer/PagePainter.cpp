#include "platform/printer/PagePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace pq::printer {

void paintTexts(QPainter &painter, QPaintDevice &device, const PrintedPage &page)
{
    const double dotsPerMillimetre = device.logicalDpiX() / 25.4;
    QFont font;
    double ascent = -1;
    for (const PrintedText &t : page) {
        if (ascent < 0 || font.family() != t.fontName || font.pointSizeF() != t.pointSize
            || font.underline() != t.underline) {
            font = QFont(t.fontName);
            font.setPointSizeF(t.pointSize);
            font.setUnderline(t.underline);
            painter.setFont(font);
            ascent = QFontMetricsF(font, &device).ascent();
        }
        // The position is the top of the line; QPainter places text by its baseline.
        painter.drawText(QPointF(t.x * dotsPerMillimetre, t.y * dotsPerMillimetre + ascent), t.text);
    }
}

} // namespace pq::printer
