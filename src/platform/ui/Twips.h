#pragma once

class QWidget;

// Layout numbers are twips (1/1440 inch). The screen's logical DPI gives the twips per pixel,
// a whole number as the layouts expect (15 at 96 DPI).
namespace pq::twips {

int perPixelX();
int perPixelY();

int toPixelsX(double twips);
int toPixelsY(double twips);
double fromPixelsX(int pixels);
double fromPixelsY(int pixels);

// Puts a widget at left, top (twips, inside its parent) with the given size in twips.
void place(QWidget *widget, double left, double top, double width, double height);
// Moves a widget to left, top (twips), keeping its size (for controls that size themselves).
void place(QWidget *widget, double left, double top);

} // namespace pq::twips
