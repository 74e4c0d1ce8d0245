#include "chequebook/GuideLine.h"

#include <QPainter>

namespace pq::chequebook {

GuideLine::GuideLine(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    setCursor(orientation == Qt::Vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void GuideLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Blue dashes along the line, with a solid blue core so it stays visible when thin.
    const QColor blue(0, 0, 255);
    QPen dashes(blue, m_orientation == Qt::Vertical ? width() : height(), Qt::CustomDashLine, Qt::FlatCap);
    dashes.setDashPattern({3, 1});
    painter.setPen(dashes);
    if (m_orientation == Qt::Vertical)
        painter.drawLine(QPointF(width() / 2.0, 0), QPointF(width() / 2.0, height()));
    else
        painter.drawLine(QPointF(0, height() / 2.0), QPointF(width(), height() / 2.0));
}

} // namespace pq::chequebook
