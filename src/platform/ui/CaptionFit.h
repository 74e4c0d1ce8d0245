#pragma once

#include <QStringList>

class QWidget;

namespace pq::ui {

// For tests of any form: the captions of the labels, buttons and check boxes inside form (form
// itself included) that a user cannot read whole, because the caption is wider or taller than its
// control or runs under an input control stacked above it. One line for each, naming the control
// and saying what it needs; empty when every shown caption fits.
QStringList captionsThatDoNotFit(const QWidget *form);

} // namespace pq::ui
