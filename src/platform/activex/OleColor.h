#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// Colours as controls store them: an RGB value 0x00BBGGRR, or 0x800000nn for the system colour
// nn (5 window background, 8 window text, 15 button face, ...), resolved against the palette.
namespace pq::activex::olecolor {

constexpr quint32 WindowBackground = 0x80000005;
constexpr quint32 WindowText = 0x80000008;

bool isValid(quint32 value);
QColor toColor(quint32 value, const QPalette &palette);

// Gives `widget` the colour for `role` and remembers the stored value, which storedOleColor() reads
// back (system colours stay system colours). Throws pq::Error (invalid property value) for a
// value that is no colour.
void setOleColor(QWidget *widget, QPalette::ColorRole role, quint32 value);
quint32 storedOleColor(const QWidget *widget, QPalette::ColorRole role, quint32 defaultValue);

} // namespace pq::activex::olecolor
