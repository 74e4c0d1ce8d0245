/*
 * Converts layout twips to screen pixels and back through a whole number of twips per pixel, read
 * afresh from the primary screen's logical DPI on every call, and places widgets with the result.
 */
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace pq::twips {
namespace {
int perPixel(bool horizontal)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 DPI is assumed; a zero or negative DPI gives 15 directly.
    const double dpi = screen ? (horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 96.0;
    if (dpi <= 0)
        return 15;
    // Rounded to whole twips: 96 DPI gives 15, 120 gives 12 and 144 gives 10. The value is at
    // least 1, so the divisions below never divide by zero.
    return std::max(1, static_cast<int>(std::lround(1440.0 / dpi)));
}
} // namespace

int perPixelX() { return perPixel(true); }
int perPixelY() { return perPixel(false); }

int toPixelsX(double twips) { return static_cast<int>(std::lround(twips / perPixelX())); }
int toPixelsY(double twips) { return static_cast<int>(std::lround(twips / perPixelY())); }
double fromPixelsX(int pixels) { return double(pixels) * perPixelX(); }
double fromPixelsY(int pixels) { return double(pixels) * perPixelY(); }

void place(QWidget *widget, double left, double top, double width, double height)
{
    // Each of the four values is rounded on its own; for example, 1500 twips at 15 per pixel gives
    // 100 pixels.
    widget->setGeometry(toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height));
}

void place(QWidget *widget, double left, double top)
{
    widget->move(toPixelsX(left), toPixelsY(top));
}

} // namespace pq::twips
