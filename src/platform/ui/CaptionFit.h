#pragma once

#include <QStringList>

class QWidget;

namespace pq::ui {

// For tests of any form: the captions of the labels, buttons and check boxes inside form (form
// itself included) that a user cannot read whole, because the caption is wider or taller than its
// control, is cut at the edge of what holds it, or runs under or over an input control, and the
// column headings of lists narrower than their captions. One line
// for each, naming the control and saying what it needs; empty when every shown caption fits.
QStringList captionsThatDoNotFit(const QWidget *form);

} // namespace pq::ui
