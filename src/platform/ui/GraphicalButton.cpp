/*
 * A tool button that behaves like a push button: caption under the picture, focus on click, no
 * flat look. Each resize calls fitPicture to refit the icon.
 */
#include "platform/ui/GraphicalButton.h"

namespace pq::ui {

GraphicalButton::GraphicalButton(QWidget *parent) : GraphicalButton(QString(), parent) {}

GraphicalButton::GraphicalButton(const QString &caption, QWidget *parent) : QToolButton(parent)
{
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFocusPolicy(Qt::StrongFocus);
    setAutoRaise(false);
}

void GraphicalButton::setBackColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Button, color);
    setPalette(pal);
}

void GraphicalButton::resizeEvent(QResizeEvent *event)
{
    QToolButton::resizeEvent(event);
    fitPicture();
}

void GraphicalButton::fitPicture()
{
    constexpr int margin = 8;
    // Example: an 80×60 button with a 13-pixel font gives caption 15, side min(72, 37) = 37, so a
    // 37×37 icon; never below 8.
    const int captionHeight = text().isEmpty() ? 0 : fontMetrics().height() + 2;
    const int side = std::min(width() - margin, height() - margin - captionHeight);
    setIconSize(QSize(std::max(8, side), std::max(8, side)));
}

} // namespace pq::ui
