/*
 * Draws eight equal boxes across the widget and lets every mouse event pass to what lies beneath.
 */
#include "chequebook/DateBoxes.h"

#include <QPainter>

namespace pq::chequebook {

DateBoxes::DateBoxes(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DateBoxes::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::darkBlue, 1));
    // Taking one pixel off keeps the last box's right edge inside the widget.
    const double pitch = (width() - 1) / 8.0;
    for (int i = 0; i < 8; ++i)
        painter.drawRect(QRectF(i * pitch, 0, pitch, height() - 1));
}

} // namespace pq::chequebook
