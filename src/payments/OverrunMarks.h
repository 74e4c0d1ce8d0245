#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace pq::payments {

// Marks the cheque lines of the payment form whose text, in the print font, runs past the room
// it has on the leaf: the text turns red and its tip says by how many millimetres, so the clerk
// can shorten it or move the line before saving. Printing refuses such a cheque by the same
// measure.
class OverrunMarks
{
public:
    // A line to watch: its printed text and its room in twips, read afresh at each refresh.
    void watch(QWidget *line, std::function<QString()> text, std::function<float()> room);
    void forget() { m_lines.clear(); }
    // Measures every watched line again.
    void refresh();
    bool marked(const QWidget *line) const;

private:
    struct Line
    {
        QPointer<QWidget> widget;
        std::function<QString()> text;
        std::function<float()> room;
        bool marked = false;
    };
    QList<Line> m_lines;
};

} // namespace pq::payments
