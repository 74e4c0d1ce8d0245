/*
 * Lays report text out in fixed-pitch columns and prints it. Cells are placed by character column
 * (columnLine, textLine). pageLines splits the body into pages of a given length, repeating the
 * title, heading, column captions and a rule on each page. pages renders those pages as plain
 * strings; print sends them through the Printer in millimetres with an 8-point fixed-pitch font.
 * print sets that font first and only then measures one character's width as the column pitch.
 */
#include "reports/ReportDocument.h"

#include "platform/printer/PrintPreview.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Dialogs.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace pq::reports {
namespace {

// "Courier New": fontconfig gives Liberation Mono, of the same pitch.
const QString FontName = QStringLiteral("Courier New");
// Applied on every side: linesPerPage takes it off the top and bottom, and print offsets the first
// line's corner by it.
constexpr double Margin = 10; // millimetres inside the printable area
// Measuring noise, not an overrun.
constexpr double Tolerance = 0.05;

// Whether every character takes one column of the fixed-pitch font: the Latin letters, digits and
// signs (no controls, no soft hyphen).
bool oneColumnEach(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFF && u != 0xAD);
    });
}

bool isPlain(const ReportLine &line)
{
    return std::all_of(line.cbegin(), line.cend(), [](const ReportCell &c) { return oneColumnEach(c.text); });
}

// The text cut after its last whole letter (with its marks) that ends within room millimetres.
QString cutToWidth(const printer::Printer &printer, const QString &text, double room)
{
    if (printer.textWidth(text) <= room + Tolerance)
        return text;
    // Cuts only at grapheme boundaries, scanning back from the end, so a letter is never split
    // from its marks. The first prefix that fits is the longest one; if nothing fits, the result
    // is empty.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    letters.toEnd();
    for (qsizetype end = letters.toPreviousBoundary(); end > 0; end = letters.toPreviousBoundary()) {
        if (printer.textWidth(text.left(end)) <= room + Tolerance)
            return text.left(end);
    }
    return QString();
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

void printAt(printer::Printer &printer, double x, double y, const QString &text)
{
    printer.setCurrentX(x);
    printer.setCurrentY(y);
    printer.printText(text);
}

void printLine(printer::Printer &printer, const ReportLine &line, double left, double y, double pitch)
{
    // A line of one-column characters prints as one string, relying on the fixed pitch to keep the
    // columns aligned.
    if (isPlain(line)) {
        // Trailing blanks print nothing, yet cost as much as letters.
        if (const QString text = withoutTrailingBlanks(plainText(line)); !text.isEmpty())
            printAt(printer, left, y, text);
        return;
    }
    // Each text on its own: right-to-left text stays in its column and a wider script keeps the
    // columns after it in place.
    for (const ReportCell &cell : line) {
        if (cell.text.trimmed().isEmpty())
            continue;
        const double x = left + cell.at * pitch;
        if (cell.right)
            printAt(printer, x + cell.width * pitch - printer.textWidth(cell.text), y, cell.text);
        else if (const QString shown = cutToWidth(printer, cell.text, cell.width * pitch); !shown.isEmpty())
            printAt(printer, x, y, shown);
    }
}

} // namespace

ReportLine columnLine(const QList<ReportColumn> &columns, const QStringList &texts)
{
    ReportLine line;
    int at = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // texts.value gives an empty text for a column with no text; texts beyond the last column
        // are dropped.
        line << ReportCell{texts.value(i), at, columns[i].width, columns[i].right};
        // One blank between columns: widths 10 and 10 put the second column at 11 and the third at
        // 22.
        at += columns[i].width + 1;
    }
    return line;
}

ReportLine textLine(const QString &text, int width) { return {ReportCell{text, 0, width, false}}; }

QString plainText(const ReportLine &line)
{
    QString text;
    for (const ReportCell &cell : line) {
        // Pads up to the cell's column. If an earlier right-aligned text ran past that column,
        // only one space separates them, and later columns shift right.
        if (text.size() < cell.at)
            text = text.leftJustified(cell.at);
        else if (!text.isEmpty() && !text.endsWith(QLatin1Char(' ')))
            text += QLatin1Char(' '); // pushed along by a number wider than its column
        // rightJustified does not truncate, so numbers keep every digit; left-aligned text is cut
        // to its width by characters.
        text += cell.right ? cell.text.rightJustified(cell.width) : cell.text.left(cell.width).leftJustified(cell.width);
    }
    return text;
}

ReportDocument::ReportDocument(QString title, QStringList heading, ReportLine columns)
    : m_title(std::move(title)), m_heading(std::move(heading)), m_columns(std::move(columns))
{
}

int ReportDocument::lineWidth() const
{
    int width = 0;
    for (const ReportCell &cell : m_columns)
        width = std::max(width, cell.at + cell.width);
    return width;
}

QList<QList<ReportLine>> ReportDocument::pageLines(int linesPerPage) const
{
    // Title, heading lines, a blank, the columns and their rule.
    const int headingLines = int(m_heading.size()) + 4;
    // The heading alone may fill the page; keeping at least one body line per page keeps the
    // division defined.
    const int bodyPerPage = std::max(1, linesPerPage - headingLines);
    // Rounds up and never goes below one page, so an empty report still prints its heading. E.g.
    // 60 lines per page with 3 heading lines leave 53 body lines, and 120 body lines make 3 pages
    // of 53, 53 and 14.
    const int count = std::max<qsizetype>(1, (m_body.size() + bodyPerPage - 1) / bodyPerPage);
    const int width = lineWidth();
    QList<ReportLine> heading;
    for (const QString &line : m_heading)
        heading << textLine(line, width);
    heading << ReportLine() << m_columns << textLine(QString(width, QLatin1Char('-')), width);
    QList<QList<ReportLine>> result;
    result.reserve(count);
    for (int page = 0; page < count; ++page) {
        QList<ReportLine> lines;
        lines.reserve(headingLines + bodyPerPage);
        const QString pageText = QStringLiteral("Page %1 of %2").arg(page + 1).arg(count);
        // The page number ends at the line width, and the title gets the room to its left. A page
        // text wider than the line starts at column 0.
        const int pageAt = std::max<int>(0, width - int(pageText.size()));
        lines << ReportLine{ReportCell{m_title, 0, pageAt, false}, ReportCell{pageText, pageAt, int(pageText.size()), true}};
        lines << heading;
        lines << m_body.mid(qsizetype(page) * bodyPerPage, bodyPerPage);
        result << lines;
    }
    return result;
}

QList<QStringList> ReportDocument::pages(int linesPerPage) const
{
    QList<QStringList> result;
    for (const QList<ReportLine> &page : pageLines(linesPerPage)) {
        QStringList lines;
        for (const ReportLine &line : page)
            lines << withoutTrailingBlanks(plainText(line));
        result << lines;
    }
    return result;
}

int ReportDocument::linesPerPage(const printer::Printer &printer)
{
    const double height = printer.printableArea().height() - 2 * Margin;
    // Never fewer than 10 lines. E.g. 277 mm of printable height less 20 mm of margin gives 257 /
    // 3.6, which is 71 lines.
    return std::max(10, int(height / LineMillimetres));
}

void ReportDocument::printWithDialog(QWidget *owner) const
{
    printer::Printer &printer = printer::Printer::current();
    if (printer.showDialog(owner, ui::PrinterRequest{.pageRange = true}))
        print(printer);
}

void ReportDocument::print(printer::Printer &printer) const
{
    try {
        printer.setScaleMode(printer::ScaleMode::Millimetres);
        printer.setFontName(FontName);
        printer.setFontSize(FontPoints);
        printer.setFontUnderline(false);
        printer.setPreview(printer::previewWanted());
        // The width of one digit, in millimetres, is the pitch that turns character columns into
        // positions.
        const double pitch = printer.textWidth(QStringLiteral("0"));
        const QPointF corner = printer.printableArea().topLeft() + QPointF(Margin, Margin);
        const QList<QList<ReportLine>> all = pageLines(linesPerPage(printer));
        for (qsizetype page = 0; page < all.size(); ++page) {
            if (page > 0)
                printer.newPage();
            double y = corner.y();
            for (const ReportLine &line : all[page]) {
                printLine(printer, line, corner.x(), y, pitch);
                y += LineMillimetres;
            }
        }
        printer.endDoc();
    } catch (...) {
        printer.abandonDoc();
        throw;
    }
}

} // namespace pq::reports
