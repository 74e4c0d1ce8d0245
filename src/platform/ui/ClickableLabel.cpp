/*
 * Turns a left-button release inside the label into its clicked signal.
 */
#include "platform/ui/ClickableLabel.h"

#include <QMouseEvent>

namespace pq::ui {

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A release after dragging off the label is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace pq::ui
