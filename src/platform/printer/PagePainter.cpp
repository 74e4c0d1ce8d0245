/*
 * Draws one page's shapes with a single painter, converting millimetres to device dots by the
 * device's horizontal logical resolution, used for both axes. Lines and boxes use a hairline black
 * pen and no fill; texts keep the last font built and rebuild it only when family, size or
 * underline changes from the text before.
 */
#include "platform/printer/PagePainter.h"

#include "platform/printer/PrintFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace pq::printer {

void paintPage(QPainter &painter, QPaintDevice &device, const PrintedPage &page)
{
    const double dotsPerMillimetre = device.logicalDpiX() / 25.4;
    QFont font;
    QString fontName;
    double ascent = -1;
    for (const PrintedText &t : page) {
        if (t.kind != PrintedText::Kind::Text) {
            // Without clearing the brush, a box could be filled with whatever brush the painter
            // held.
            painter.setPen(QPen(Qt::black, 0)); // the thinnest line the device draws
            painter.setBrush(Qt::NoBrush);
            const QPointF from(t.x * dotsPerMillimetre, t.y * dotsPerMillimetre);
            const QPointF by(t.width * dotsPerMillimetre, t.height * dotsPerMillimetre);
            if (t.kind == PrintedText::Kind::Line)
                painter.drawLine(from, from + by);
            else
                painter.drawRect(QRectF(from, QSizeF(by.x(), by.y())));
            continue;
        }
        // A negative ascent marks that no font has been set yet, so the first text always builds
        // one.
        if (ascent < 0 || fontName != t.fontName || font.pointSizeF() != t.pointSize
            || font.underline() != t.underline) {
            font = printFont(t.fontName, t.pointSize, t.underline);
            fontName = t.fontName;
            painter.setFont(font);
            // Ascent is measured on the device so the baseline offset is in the same dots as the
            // position.
            ascent = QFontMetricsF(font, &device).ascent();
        }
        // The position is the top of the line; QPainter places text by its baseline.
        painter.drawText(QPointF(t.x * dotsPerMillimetre, t.y * dotsPerMillimetre + ascent), t.text);
    }
}

} // namespace pq::printer
