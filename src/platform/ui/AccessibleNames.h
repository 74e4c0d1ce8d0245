#pragma once

#include <QString>

class QWidget;

namespace pq::ui {

// Names every control in window that a screen reader would otherwise announce without one, as
// the forms are drawn (captions beside the boxes, pictures with tooltips), and leaves names that
// are set alone:
// - a button without a caption takes its tooltip;
// - a box (text box, combo box, date picker, a control's inner box) takes the caption of its
//   label: the label whose buddy it is, else the label just before it on its line (or just after,
//   or just above it); the label becomes its buddy. A second line under a named box of the same
//   left edge (a payee's second line) takes the first line's name and " line 2";
// - a list takes the caption of its frame, the tab it lies on, or the form;
// - a tab takes its caption without the spaces around it.
// Run once the controls are made; ampersands and a trailing colon are left out of the names.
void nameControls(QWidget *window);

// The caption without its access key marks ("&&" stays one "&") and trailing colon.
QString accessibleCaption(const QString &caption);

} // namespace pq::ui
