#pragma once

#include <QFont>

namespace pq::ui {

// A font as the forms state it: family and size in points, with bold and underline.
QFont formFont(const char *family, double pointSize, bool bold = false, bool underline = false);

} // namespace pq::ui
