/*
 * Turns the pointer numbers into Qt cursor shapes on a widget. For the custom number it uses the
 * given picture, or a drawn pen-nib cursor when the picture is null.
 */
#include "platform/activex/MousePointer.h"

#include "platform/activex/DispatchError.h"

#include <QPainter>
#include <QPolygon>
#include <QWidget>

namespace pq::activex::pointer {

bool isValid(int pointer)
{
    // Valid are 0 to 15 and 99; for example 16 or -1 is refused.
    return (pointer >= 0 && pointer <= 15) || pointer == Custom;
}

QCursor customPointer()
{
    // A small pen nib: the controls are where the cheque's text is typed.
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // The nib outline runs from the tip at (0,0) to the wide end at (14,11)/(11,14), and the line
    // marks its slit. The cursor's hot spot is set at that tip.
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(5, 2), QPoint(14, 11), QPoint(11, 14), QPoint(2, 5)}));
    painter.drawLine(QPoint(0, 0), QPoint(6, 6));
    painter.end();
    return QCursor(image, 0, 0);
}

void apply(QWidget *widget, int pointer, const QPixmap &icon)
{
    // Indexed by pointer number 0 to 15. Entry 0 is never used because Default unsets the cursor,
    // and 4 (icon) shows as an arrow.
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor, Qt::ArrowCursor, Qt::CrossCursor, Qt::IBeamCursor, Qt::ArrowCursor,
        Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor,
        Qt::UpArrowCursor, Qt::WaitCursor, Qt::ForbiddenCursor, Qt::BusyCursor, Qt::WhatsThisCursor,
        Qt::SizeAllCursor};
    // Checked first, so shapes[pointer] never reads past its 16 entries.
    if (!isValid(pointer))
        raiseError(errors::InvalidValue);
    if (pointer == Default)
        widget->unsetCursor();
    else if (pointer == Custom)
        widget->setCursor(icon.isNull() ? customPointer() : QCursor(icon));
    else
        widget->setCursor(shapes[pointer]);
}

} // namespace pq::activex::pointer
