/*
 * Records each call that changes something as a line of text, then passes it on to
 * BufferedPrinter, so a call made to fail throws before the base acts. The base's device hooks
 * (sendPage, finishDocument and cancelDocument) collect pages into one list per document instead
 * of printing them. m_open tells whether the last list is still open: the first page sent opens a
 * list, and finishing or cancelling closes and counts it. Construction installs this object as
 * Printer::current, and destruction restores the printer it replaced.
 */
#include "platform/printer/RecordingPrinter.h"

#include "platform/core/Error.h"

#include <QPageSize>

namespace pq::printer {
namespace {

// Six significant digits in the shortest form: 205.8 gives "205.8", 11.0 gives "11" and 1234567
// gives "1.23457e+06".
QString number(double value) { return QString::number(value, 'g', 6); }

} // namespace

// install runs in the initializer list, so this printer is already in place before the body
// changes its settings.
RecordingPrinter::RecordingPrinter() : m_replaced(Printer::install(this))
{
    // Tests count on one paper size wherever they run.
    settings().setPageSize(QPageSize(QPageSize::A4));
    settings().setPageOrientation(QPageLayout::Portrait);
}

RecordingPrinter::~RecordingPrinter() { Printer::install(m_replaced); }

void RecordingPrinter::failAt(const QString &part, const QString &description)
{
    // Only one failure is armed at a time; a later call replaces both the part and the
    // description.
    m_failPart = part;
    m_failDescription = description;
}

QStringList RecordingPrinter::printed() const
{
    QStringList lines;
    for (const QString &call : m_calls) {
        // Printing lines start with the six characters "print ", so "print 50,20 text" gives
        // "50,20 text".
        if (call.startsWith(QLatin1String("print ")))
            lines << call.mid(6);
    }
    return lines;
}

void RecordingPrinter::clear()
{
    // The armed failure and the replaced printer survive; only the record and the counts start
    // over.
    m_calls.clear();
    m_documents.clear();
    m_previews.clear();
    m_open = false;
    m_finished = 0;
    m_abandoned = 0;
}

void RecordingPrinter::record(const QString &call)
{
    // The line is kept even when the call then fails. The part is cleared before the throw, so the
    // failure fires once and a later matching call acts normally.
    m_calls << call;
    if (!m_failPart.isEmpty() && call.contains(m_failPart)) {
        m_failPart.clear();
        throw Error(m_failDescription);
    }
}

bool RecordingPrinter::showDialog(QWidget *owner, const ui::PrinterRequest &request)
{
    const bool accepted = BufferedPrinter::showDialog(owner, request);
    // Recorded after the base call, because the line depends on whether the dialog was accepted.
    record(accepted ? QStringLiteral("dialog") : QStringLiteral("dialog cancelled"));
    return accepted;
}

void RecordingPrinter::setScaleMode(ScaleMode mode)
{
    record(mode == ScaleMode::Millimetres ? QStringLiteral("scale mm") : QStringLiteral("scale twips"));
    BufferedPrinter::setScaleMode(mode);
}

void RecordingPrinter::setFontName(const QString &name)
{
    record(QStringLiteral("font ") + name);
    BufferedPrinter::setFontName(name);
}

void RecordingPrinter::setFontSize(double points)
{
    record(QStringLiteral("size ") + number(points));
    BufferedPrinter::setFontSize(points);
}

void RecordingPrinter::setFontUnderline(bool underline)
{
    record(underline ? QStringLiteral("underline on") : QStringLiteral("underline off"));
    BufferedPrinter::setFontUnderline(underline);
}

void RecordingPrinter::setOrientation(int orientation)
{
    record(QStringLiteral("orientation ") + QString::number(orientation));
    BufferedPrinter::setOrientation(orientation);
}

void RecordingPrinter::printText(const QString &text)
{
    record(QStringLiteral("print %1,%2 %3").arg(number(currentX()), number(currentY()), text));
    BufferedPrinter::printText(text);
}

void RecordingPrinter::drawLine(double x1, double y1, double x2, double y2)
{
    record(QStringLiteral("line %1,%2 %3,%4").arg(number(x1), number(y1), number(x2), number(y2)));
    BufferedPrinter::drawLine(x1, y1, x2, y2);
}

void RecordingPrinter::drawBox(double x, double y, double width, double height)
{
    record(QStringLiteral("box %1,%2 %3,%4").arg(number(x), number(y), number(width), number(height)));
    BufferedPrinter::drawBox(x, y, width, height);
}

void RecordingPrinter::setLeaf(double x, double y, double width, double height, const QString &picture)
{
    record(QStringLiteral("leaf %1,%2 %3,%4").arg(number(x), number(y), number(width), number(height)));
    BufferedPrinter::setLeaf(x, y, width, height, picture);
}

bool RecordingPrinter::previewAccepted(const QList<DocumentPage> &pages)
{
    record(QStringLiteral("preview %1 pages").arg(pages.size()));
    // The pages are kept before the base decides, so a rejected preview is recorded too.
    m_previews.append(pages);
    return BufferedPrinter::previewAccepted(pages);
}

void RecordingPrinter::newPage()
{
    record(QStringLiteral("new page"));
    BufferedPrinter::newPage();
}

void RecordingPrinter::discardPage()
{
    record(QStringLiteral("discard page"));
    BufferedPrinter::discardPage();
}

void RecordingPrinter::endDoc()
{
    record(QStringLiteral("end doc"));
    BufferedPrinter::endDoc();
}

void RecordingPrinter::abandonDoc() noexcept
{
    // Appended directly rather than through record, so a noexcept abandon can never be made to
    // throw.
    m_calls << QStringLiteral("abandon doc");
    BufferedPrinter::abandonDoc();
}

void RecordingPrinter::sendPage(const PrintedPage &page)
{
    if (!m_open) {
        m_documents.append(QList<PrintedPage>());
        m_open = true;
    }
    // Each page is appended to the list of the document still open.
    m_documents.last().append(page);
}

void RecordingPrinter::finishDocument()
{
    // A document with no page sent was never opened, so it counts as neither finished nor
    // abandoned.
    if (!m_open)
        return;
    m_open = false;
    ++m_finished;
}

void RecordingPrinter::cancelDocument() noexcept
{
    // As with finishing, only an open document is counted.
    if (!m_open)
        return;
    m_open = false;
    ++m_abandoned;
}

} // namespace pq::printer
