#pragma once

#include <QFont>

namespace pq::ui {

// A font as the forms state it: family and size in points, with bold and underline. The design's
// families are drawn in metric-close ones (MS Sans Serif and Arial in Liberation Sans, Times New
// Roman in Liberation Serif, Verdana in DejaVu Sans).
QFont formFont(const char *family, double pointSize, bool bold = false, bool underline = false);

} // namespace pq::ui

class QWidget;

namespace pq::ui {

// Widens a check box whose caption the stand-in font and style do not fit into its design width
// (their box and gap are wider than the design's). It keeps its left edge where the parent has room
// and moves left only as far as the parent's right edge needs.
void widenToCaption(QWidget *box);

} // namespace pq::ui
