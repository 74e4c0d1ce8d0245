#pragma once

// Layout numbers are twips (1/1440 inch). The screen's logical DPI gives the twips per pixel,
// a whole number as the layouts expect (15 at 96 DPI).
namespace pq::twips {

int perPixelX();
int perPixelY();

int toPixelsX(double twips);
int toPixelsY(double twips);
double fromPixelsX(int pixels);
double fromPixelsY(int pixels);

} // namespace pq::twips
