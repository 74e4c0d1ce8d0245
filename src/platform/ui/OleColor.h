#pragma once

#include <QColor>
#include <QPalette>

namespace pq::ui {

// The QColor for a colour as the forms state it: &H00BBGGRR& for a fixed colour, &H800000nn& for
// system colour nn (button face, highlight, ...), which follows the given palette (the application's
// by default).
QColor colorFromOle(quint32 value, const QPalette &palette);
QColor colorFromOle(quint32 value);

} // namespace pq::ui
