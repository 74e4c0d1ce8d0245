#pragma once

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
    static void show(QWidget *parent);
};

} // namespace pq::app
