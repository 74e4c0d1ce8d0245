#pragma once

#include <QColor>

class QWidget;

namespace pq::ui {

// Contrast of two colours as the accessibility guidelines reckon it: 1 (none) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// Keeps every caption under window readable whatever the desktop's palette: a label, check box or
// button whose text would stand too faint on what lies behind it (its own or a frame's fixed colour,
// the form's colour, a picture such as the cheque leaf) gets black or white text, whichever reads.
// A text colour the form set itself stays wherever it reads; pictures keep their own colours. Run
// once the controls are made, and again when the palette changes.
void keepTextReadable(QWidget *window);

} // namespace pq::ui
