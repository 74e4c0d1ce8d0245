#pragma once

#include "platform/printer/BufferedPrinter.h"

class QPainter;
class QPaintDevice;

namespace pq::printer {

// Draws a page's texts, lines and boxes: what the paper receives and what the preview shows, drawn alike. The
// painter's origin is where positions count from; device gives the resolution and metrics.
void paintPage(QPainter &painter, QPaintDevice &device, const PrintedPage &page);

} // namespace pq::printer
