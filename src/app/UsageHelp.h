#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace pq::app {

// How to use the program: the "Using it" part of the README, compiled in. F1 anywhere in the
// program shows it in a window of its own (one at a time).
class UsageHelp
{
public:
    // The section as Markdown, from its heading to the next one.
    static QString text();
    // room: where the window may stand, in screen pixels (the main window's area for forms).
    static void show(QWidget *parent, const QRect &room);
};

} // namespace pq::app
