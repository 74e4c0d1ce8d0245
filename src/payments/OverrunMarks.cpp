/*
 * Each watched widget has callbacks for its printed text and its room, and refresh() measures it
 * again. A line that runs more than Tolerance millimetres over turns red, and its tooltip gives
 * the overrun.
 */
#include "payments/OverrunMarks.h"

#include "printing/ChequePrinting.h"

#include <QLocale>

namespace pq::payments {
namespace {

// Measuring noise, not an overrun: the same allowance printing gives.
constexpr double Tolerance = 0.05;

} // namespace

void OverrunMarks::watch(QWidget *line, std::function<QString()> text, std::function<float()> room)
{
    m_lines.append(Line{line, std::move(text), std::move(room)});
}

void OverrunMarks::refresh()
{
    for (Line &line : m_lines) {
        // The QPointer is null once its widget is destroyed. Such lines are skipped but stay in
        // the list until forget().
        if (!line.widget)
            continue;
        const QString text = line.text();
        const double over = text.isEmpty() ? 0 : printing::overrunMillimetres(text, line.room());
        const bool marked = over > Tolerance;
        // A line that was unmarked and stays unmarked is left alone. A marked line is restyled
        // every time, so its tip shows the current overrun.
        if (marked == line.marked && !marked)
            continue;
        line.marked = marked;
        line.widget->setStyleSheet(marked ? QStringLiteral("color: #c00000;") : QString());
        line.widget->setToolTip(marked ? QStringLiteral("Runs %1 mm past its place on the cheque")
                                             .arg(QLocale::c().toString(over, 'f', 1))
                                       : QString());
    }
}

bool OverrunMarks::marked(const QWidget *line) const
{
    for (const Line &l : m_lines) {
        if (l.widget == line)
            return l.marked;
    }
    return false;
}

} // namespace pq::payments
