#pragma once

#include <QString>
#include <QtGlobal>

class QComboBox;

// The list operations of a drop-down combo box, as the control issues them to its own box or to
// any other: find the first item that begins with a text, open and close the list, and the
// width of the open list in pixels (never narrower than the box).
namespace pq::fillcombo::combo {

// The first item, in list order, whose text begins with `prefix` regardless of case; -1 if none.
int findString(const QComboBox *box, const QString &prefix);

void showDropDown(QComboBox *box, bool open);
bool droppedState(const QComboBox *box);

// The width the list opens with: the width set for it, or the box's own when that is wider.
int droppedWidth(const QComboBox *box);
// Sets the least width of the open list; false for a width that is not positive.
bool setDroppedWidth(QComboBox *box, int pixels);

// Window handles: a number for a combo box that the list operations accept in its place.
qint32 handleOf(QComboBox *box);
QComboBox *boxOf(qint32 handle); // nullptr for a handle of no (live) box

} // namespace pq::fillcombo::combo
