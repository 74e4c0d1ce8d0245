#include "platform/printer/QtPrinter.h"

#include "platform/core/Error.h"
#include "platform/printer/PagePainter.h"

#include <QFile>
#include <QPageLayout>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace pq::printer {
namespace {

// The PDF engine grows each page's content in one buffer, far past malloc's mmap threshold, so
// every page mapped, copied into and unmapped hundreds of kilobytes: a third of a long report's
// time. Such buffers stay on the heap, and the heap does not shrink between pages.
void keepPageBuffersOnTheHeap()
{
#ifdef __GLIBC__
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
        return true;
    }();
    Q_UNUSED(done);
#endif
}

QString deviceName(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("the PDF file \"%1\"").arg(printer.outputFileName());
    return QStringLiteral("the printer \"%1\"").arg(printer.printerName());
}

} // namespace

QtPrinter::QtPrinter() = default;

QtPrinter::~QtPrinter() { cancelDocument(); }

void QtPrinter::startDocument()
{
    QPrinter &printer = settings();
    preparePaper();
    keepPageBuffersOnTheHeap();
    if (!m_painter.begin(&printer))
        throw Error(QStringLiteral("Printing could not start on %1.").arg(deviceName(printer)));
}

void QtPrinter::sendPage(const PrintedPage &page)
{
    QPrinter &printer = settings();
    if (!m_painter.isActive())
        startDocument();
    else if (!printer.newPage())
        throw Error(QStringLiteral("A new page could not be started on %1.").arg(deviceName(printer)));

    paintPage(m_painter, printer, page);
}

void QtPrinter::finishDocument()
{
    if (!m_painter.isActive())
        return;
    if (!m_painter.end())
        throw Error(QStringLiteral("Printing on %1 failed.").arg(deviceName(settings())));
}

void QtPrinter::cancelDocument() noexcept
{
    if (!m_painter.isActive())
        return;
    QPrinter &printer = settings();
    printer.abort();
    m_painter.end();
    // A PDF engine cannot abort: the half-written file goes instead.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}

} // namespace pq::printer
