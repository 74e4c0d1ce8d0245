#pragma once

#include <QColor>
#include <QPalette>

namespace pq::ui {

// A colour as the forms state it: &H00BBGGRR& for a fixed colour, &H800000nn& for system colour nn
// (button face, highlight, ...), which follows the given palette (the application's by default).
QColor oleColor(quint32 value, const QPalette &palette);
QColor oleColor(quint32 value);

} // namespace pq::ui
