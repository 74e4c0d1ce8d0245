#pragma once

#include <QFont>

namespace pq::ui {

// A font as the forms state it: family and size in points, with bold and underline. The design's
// families are drawn in metric-close ones (MS Sans Serif and Arial in Liberation Sans, Times New
// Roman in Liberation Serif, Verdana in DejaVu Sans).
QFont formFont(const char *family, double pointSize, bool bold = false, bool underline = false);

} // namespace pq::ui
