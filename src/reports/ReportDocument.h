#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace pq::printer {
class Printer;
}

namespace pq::reports {

// A text standing in its column: the column starts `at` characters of the report's font from the
// left and is `width` characters wide. A left-aligned text longer than its column is cut where
// the column ends (by its printed width); a right-aligned one (a number) is never cut.
struct ReportCell
{
    QString text;
    int at = 0;
    int width = 0;
    bool right = false;

    bool operator==(const ReportCell &) const = default;
};

// One printed line: its cells, left to right.
using ReportLine = QList<ReportCell>;

struct ReportColumn
{
    int width = 0;
    bool right = false;
};

// The texts side by side in the columns, one character apart.
ReportLine columnLine(const QList<ReportColumn> &columns, const QStringList &texts);
// A line of text in one column of width characters.
ReportLine textLine(const QString &text, int width);
// The line as fixed-pitch text: each cell at its column, cut to its width by characters (exact for
// the Latin letters, where every character is one column wide).
QString plainText(const ReportLine &line);

// A report: a heading on every page, the body broken into pages, and "Page N of M" on each.
// Printed in a fixed-pitch font: a line of Latin letters goes as one text, so the columns line up
// on every device and a long report stays quick; a line with any other script (whose letters are
// not one column wide, or run right to left) goes cell by cell, each at its column's place and cut
// to its column's width.
class ReportDocument
{
public:
    static constexpr double FontPoints = 8;
    static constexpr double LineMillimetres = 3.6;

    ReportDocument(QString title, QStringList heading, ReportLine columns);

    void addLine(const ReportLine &line) { m_body << line; }
    void addText(const QString &text) { m_body << textLine(text, lineWidth()); }

    // The pages as they print, each starting with its heading.
    QList<QList<ReportLine>> pageLines(int linesPerPage) const;
    // The same as plain text, without trailing blanks.
    QList<QStringList> pages(int linesPerPage) const;
    // Lines that fit on the printer's printable area; the printer's scale is millimetres.
    static int linesPerPage(const printer::Printer &printer);

    // Prints the pages through the printer and ends the document; a failure abandons it.
    void print(printer::Printer &printer) const;
    // The printer dialog (a page range may be chosen), then the pages on the printer in place;
    // nothing when the dialog is cancelled.
    void printWithDialog(QWidget *owner) const;

private:
    int lineWidth() const;

    QString m_title;
    QStringList m_heading;
    ReportLine m_columns;
    QList<ReportLine> m_body;
};

} // namespace pq::reports
