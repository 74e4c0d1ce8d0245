/*
 * Paints the blank cheque leaf's artwork stretched to the widget and frames it with a one-pixel
 * border in the palette's text colour, rendering the artwork into a cached pixmap only once per
 * size.
 */
#include "chequebook/ChequePicture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace pq::chequebook {

ChequePicture::ChequePicture(QWidget *parent)
    : QWidget(parent)
{
}

void ChequePicture::paintEvent(QPaintEvent *)
{
    // The artwork is rendered again only after a resize.
    if (m_cache.size() != size()) {
        m_cache = QPixmap(size());
        m_cache.fill(Qt::white);
        QPainter artwork(&m_cache);
        QSvgRenderer renderer(QStringLiteral(":/chequebook/cheque-leaf.svg"));
        renderer.render(&artwork, QRectF(rect()));
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace pq::chequebook
