#pragma once

#include <QColor>

namespace pq::ui {

// A colour as the forms state it: &H00BBGGRR& for a fixed colour, &H800000nn& for system colour nn
// (button face, highlight, ...), which follows the application's palette.
QColor oleColor(quint32 value);

} // namespace pq::ui
