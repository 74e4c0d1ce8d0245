#include "platform/printer/BufferedPrinter.h"

#include "platform/core/Error.h"
#include "platform/ui/Dialogs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>

#include <algorithm>
#include <utility>

namespace pq::printer {
namespace {

constexpr double TwipsPerMillimetre = 1440.0 / 25.4;

} // namespace

BufferedPrinter::BufferedPrinter() : m_printer(QPrinter::HighResolution)
{
    const QFont font;
    m_fontName = font.family();
    m_pointSize = font.pointSizeF();
}

BufferedPrinter::~BufferedPrinter() = default;

bool BufferedPrinter::showDialog(QWidget *owner, const ui::PrinterRequest &request)
{
    // A range chosen for an earlier job says nothing about this one.
    m_printer.setPrintRange(QPrinter::AllPages);
    m_printer.setFromTo(0, 0);
    const bool accepted = ui::choosePrinter(m_printer, request, owner);
    // Copies are not offered: a cheque leaf is spent once.
    m_printer.setCopyCount(1);
    m_printer.setCollateCopies(false);
    return accepted;
}

void BufferedPrinter::setScaleMode(ScaleMode mode)
{
    const double x = toMillimetres(m_x);
    const double y = toMillimetres(m_y);
    m_scale = mode;
    m_x = fromMillimetres(x);
    m_y = fromMillimetres(y);
}

void BufferedPrinter::setFontName(const QString &name)
{
    m_fontName = name;
    m_lineHeight = -1;
}

void BufferedPrinter::setFontSize(double points)
{
    if (!(points > 0))
        throw Error(QStringLiteral("Invalid font size: %1.").arg(points), 380);
    m_pointSize = points;
    m_lineHeight = -1;
}

void BufferedPrinter::setFontUnderline(bool underline) { m_underline = underline; }

void BufferedPrinter::setOrientation(int orientation)
{
    if (orientation != Portrait && orientation != Landscape)
        throw Error(QStringLiteral("Invalid orientation: %1.").arg(orientation), 380);
    m_printer.setPageOrientation(orientation == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int BufferedPrinter::orientation() const
{
    return m_printer.pageLayout().orientation() == QPageLayout::Landscape ? Landscape : Portrait;
}

int BufferedPrinter::pageWidthTwips() const
{
    return qRound(m_printer.pageLayout().fullRect(QPageLayout::Millimeter).width() * TwipsPerMillimetre);
}

QFont BufferedPrinter::currentFont() const
{
    QFont font(m_fontName);
    font.setPointSizeF(m_pointSize);
    font.setUnderline(m_underline);
    return font;
}

QSizeF BufferedPrinter::printableMillimetres() const
{
    QPageLayout layout = m_printer.pageLayout();
    if (m_printer.outputFormat() == QPrinter::PdfFormat)
        return layout.fullRect(QPageLayout::Millimeter).size();
    layout.setUnits(QPageLayout::Millimeter);
    layout.setMargins(layout.minimumMargins());
    return layout.paintRect(QPageLayout::Millimeter).size();
}

double BufferedPrinter::scaleWidth() const { return fromMillimetres(printableMillimetres().width()); }

double BufferedPrinter::scaleHeight() const { return fromMillimetres(printableMillimetres().height()); }

double BufferedPrinter::textWidth(const QString &text) const
{
    return fromMillimetres(QFontMetricsF(currentFont(), &m_printer).horizontalAdvance(text) * 25.4
                           / m_printer.resolution());
}

double BufferedPrinter::textHeight(const QString &) const
{
    if (m_lineHeight < 0)
        m_lineHeight = QFontMetricsF(currentFont(), &m_printer).height() * 25.4 / m_printer.resolution();
    return fromMillimetres(m_lineHeight);
}

QString BufferedPrinter::outputName() const
{
    return m_printer.outputFormat() == QPrinter::PdfFormat ? m_printer.outputFileName() : m_printer.printerName();
}

void BufferedPrinter::printText(const QString &text)
{
    m_page.append(PrintedText{toMillimetres(m_x), toMillimetres(m_y), text, m_fontName, m_pointSize, m_underline});
    const double lineHeight = textHeight(text);
    m_x = 0;
    m_y += lineHeight;
}

void BufferedPrinter::newPage() { finishPage(); }

void BufferedPrinter::finishPage()
{
    if (m_page.isEmpty())
        return;
    m_document.append(m_page);
    m_page.clear();
}

void BufferedPrinter::discardPage() { m_page.clear(); }

QList<qsizetype> BufferedPrinter::chosenPages() const
{
    qsizetype first = 0;
    qsizetype last = m_document.size() - 1;
    if (m_printer.printRange() == QPrinter::PageRange && m_printer.fromPage() > 0) {
        first = m_printer.fromPage() - 1;
        last = qMin(last, qsizetype(qMax(m_printer.fromPage(), m_printer.toPage())) - 1);
    }
    QList<qsizetype> pages;
    for (qsizetype i = first; i <= last; ++i)
        pages.append(i);
    if (m_printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

void BufferedPrinter::endDoc()
{
    finishPage();
    const QList<qsizetype> pages = chosenPages();
    const QList<PrintedPage> document = std::exchange(m_document, {});
    for (const qsizetype page : pages) {
        sendPage(document[page]);
        if (m_pageSent)
            m_pageSent(int(page));
    }
    finishDocument();
}

void BufferedPrinter::abandonDoc() noexcept
{
    m_page.clear();
    m_document.clear();
    cancelDocument();
}

double BufferedPrinter::toMillimetres(double position) const
{
    return m_scale == ScaleMode::Millimetres ? position : position / TwipsPerMillimetre;
}

double BufferedPrinter::fromMillimetres(double millimetres) const
{
    return m_scale == ScaleMode::Millimetres ? millimetres : millimetres * TwipsPerMillimetre;
}

} // namespace pq::printer
