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

// A report as lines of fixed-width text: a heading on every page, the body broken into pages,
// and "Page N of M" on each. Printed one text per line in a fixed-pitch font, so the columns
// line up on every device and a long report stays quick.
class ReportDocument
{
public:
    static constexpr double FontPoints = 8;
    static constexpr double LineMillimetres = 3.6;

    ReportDocument(QString title, QStringList heading, QString columns);

    void addLine(const QString &line) { m_body << line; }
    void addLines(const QStringList &lines) { m_body << lines; }

    // The pages as they print, each starting with its heading.
    QList<QStringList> pages(int linesPerPage) const;
    // Lines that fit on the printer's printable area; the printer's scale is millimetres.
    static int linesPerPage(const printer::Printer &printer);

    // Prints the pages through the printer and ends the document; a failure abandons it.
    void print(printer::Printer &printer) const;
    // The printer dialog (a page range may be chosen), then the pages on the printer in place;
    // nothing when the dialog is cancelled.
    void printWithDialog(QWidget *owner) const;

private:
    QString m_title;
    QStringList m_heading;
    QString m_columns;
    QStringList m_body;
};

// Text padded or cut to width.
QString left(const QString &text, int width);
// A number padded to width on the left; never cut, so a longer one pushes its line along.
QString right(const QString &text, int width);

} // namespace pq::reports
