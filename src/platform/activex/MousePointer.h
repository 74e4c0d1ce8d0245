#pragma once

#include <QCursor>
#include <QPixmap>

class QWidget;

// Mouse pointers by number: 0 the window's default, 1 arrow, 2 cross, 3 I-beam, 4 icon,
// 5 size, 6 size NE-SW, 7 size N-S, 8 size NW-SE, 9 size W-E, 10 up arrow, 11 hourglass,
// 12 no drop, 13 arrow and hourglass, 14 arrow and question mark, 15 size all, 99 custom
// (the given picture, or the controls' own pointer when there is none).
namespace pq::activex::pointer {

constexpr int Default = 0;
constexpr int Custom = 99;

bool isValid(int pointer);
// Gives `widget` the pointer; throws pq::Error (invalid property value) for an unknown number.
void apply(QWidget *widget, int pointer, const QPixmap &icon = QPixmap());
// The pointer image the controls keep for their own surface.
QCursor customPointer();

} // namespace pq::activex::pointer
