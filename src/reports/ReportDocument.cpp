#include "reports/ReportDocument.h"

#include "platform/printer/PrintPreview.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

namespace pq::reports {
namespace {

// "Courier New": fontconfig gives Liberation Mono, of the same pitch.
const QString FontName = QStringLiteral("Courier New");
constexpr double Margin = 10; // millimetres inside the printable area

} // namespace

QString left(const QString &text, int width) { return text.left(width).leftJustified(width); }

QString right(const QString &text, int width) { return text.rightJustified(width); }

ReportDocument::ReportDocument(QString title, QStringList heading, QString columns)
    : m_title(std::move(title)), m_heading(std::move(heading)), m_columns(std::move(columns))
{
}

QList<QStringList> ReportDocument::pages(int linesPerPage) const
{
    // Title, heading lines, a blank, the columns and their rule.
    const int headingLines = int(m_heading.size()) + 4;
    const int bodyPerPage = std::max(1, linesPerPage - headingLines);
    const int count = std::max<qsizetype>(1, (m_body.size() + bodyPerPage - 1) / bodyPerPage);
    QList<QStringList> result;
    result.reserve(count);
    const QString rule(m_columns.size(), QLatin1Char('-'));
    for (int page = 0; page < count; ++page) {
        QStringList lines;
        lines.reserve(headingLines + bodyPerPage);
        const QString pageText = QStringLiteral("Page %1 of %2").arg(page + 1).arg(count);
        lines << m_title.leftJustified(std::max<qsizetype>(0, m_columns.size() - pageText.size())) + pageText;
        lines << m_heading;
        lines << QString() << m_columns << rule;
        lines << m_body.mid(qsizetype(page) * bodyPerPage, bodyPerPage);
        result << lines;
    }
    return result;
}

int ReportDocument::linesPerPage(const printer::Printer &printer)
{
    const double height = printer.scaleHeight() - 2 * Margin;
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
        const QList<QStringList> all = pages(linesPerPage(printer));
        for (qsizetype page = 0; page < all.size(); ++page) {
            if (page > 0)
                printer.newPage();
            double y = Margin;
            for (const QString &line : all[page]) {
                // Trailing blanks print nothing, yet cost as much as letters.
                qsizetype end = line.size();
                while (end > 0 && line.at(end - 1).isSpace())
                    --end;
                if (end > 0) {
                    printer.setCurrentX(Margin);
                    printer.setCurrentY(y);
                    printer.printText(line.left(end));
                }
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
