/*
 * Collects a document's texts, lines and boxes page by page in millimetres from the paper's
 * corner, converting from the caller's twips or millimetres on the way in and back on the way out.
 * Output calls only add to the open page; newPage files it among the finished pages unless it is
 * empty, and endDoc picks the pages the dialog's range and order select, optionally shows them in
 * a preview, then hands them one by one to the subclass's sendPage before finishDocument. The
 * QPrinter holds paper, orientation and margins; its least margins are asked again after the
 * dialog and after each orientation change, so that printableArea matches the device.
 */
#include "platform/printer/BufferedPrinter.h"

#include "platform/core/Error.h"
#include "platform/printer/PrintFont.h"
#include "platform/printer/PrintPreview.h"
#include "platform/ui/Dialogs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>

#include <algorithm>
#include <utility>

namespace pq::printer {
namespace {

// 1440 twips make an inch of 25.4 mm, so one millimetre is about 56.69 twips.
constexpr double TwipsPerMillimetre = 1440.0 / 25.4;

} // namespace

BufferedPrinter::BufferedPrinter() : m_printer(QPrinter::HighResolution)
{
    // The starting font is the application's default family and size until the caller sets one.
    const QFont font;
    m_fontName = font.family();
    m_pointSize = font.pointSizeF();
}

BufferedPrinter::~BufferedPrinter() = default;

bool BufferedPrinter::showDialog(QWidget *owner, const ui::PrinterRequest &request)
{
    m_owner = owner;
    // A range chosen for an earlier job says nothing about this one.
    m_printer.setPrintRange(QPrinter::AllPages);
    // Clearing from/to together with AllPages keeps chosenPages from applying an earlier page
    // range.
    m_printer.setFromTo(0, 0);
    const bool accepted = ui::choosePrinter(m_printer, request, owner);
    // Copies are not offered: a cheque leaf is spent once.
    m_printer.setCopyCount(1);
    m_printer.setCollateCopies(false);
    // The dialog may have changed printer or paper, so the least margins are fetched for the new
    // choice.
    askLeastMargins();
    return accepted;
}

void BufferedPrinter::setScaleMode(ScaleMode mode)
{
    // The position is kept as the same spot on paper: 1440 twips become 25.4 mm when switching to
    // millimetres.
    const double x = toMillimetres(m_x);
    const double y = toMillimetres(m_y);
    m_scale = mode;
    m_x = fromMillimetres(x);
    m_y = fromMillimetres(y);
}

void BufferedPrinter::setFontName(const QString &name)
{
    m_fontName = name;
    // -1 makes textHeight measure the line height again in the new font.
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
    // Turning the page changes which margins lie where, so they are asked for again.
    askLeastMargins();
}

int BufferedPrinter::orientation() const
{
    return m_printer.pageLayout().orientation() == QPageLayout::Landscape ? Landscape : Portrait;
}

int BufferedPrinter::pageWidthTwips() const
{
    // Always the whole paper width in twips, regardless of scale mode or margins.
    return qRound(m_printer.pageLayout().fullRect(QPageLayout::Millimeter).width() * TwipsPerMillimetre);
}

QFont BufferedPrinter::currentFont() const { return printFont(m_fontName, m_pointSize, m_underline); }

QRectF BufferedPrinter::printableArea() const
{
    QPageLayout layout = m_printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    QRectF area = layout.fullRect(QPageLayout::Millimeter);
    // A PDF has no unprintable edge, so its area is the whole page.
    if (m_printer.outputFormat() != QPrinter::PdfFormat) {
        QMarginsF least = layout.minimumMargins();
        if (layout.orientation() == QPageLayout::Landscape) {
            // A print queue gives the margins of the paper as it stands; a landscape page lies
            // across it. Which way it turns is the driver's: the wider margin holds either way.
            const double ends = std::max(least.top(), least.bottom());
            const double sides = std::max(least.left(), least.right());
            // QMarginsF takes left, top, right, bottom: with top 5, bottom 10, left 3, right 4,
            // the landscape page gets 10 on its left and right and 4 at its top and bottom.
            least = QMarginsF(ends, sides, ends, sides);
        }
        area = area.marginsRemoved(least);
    }
    return QRectF(fromMillimetres(area.x()), fromMillimetres(area.y()), fromMillimetres(area.width()),
                  fromMillimetres(area.height()));
}

double BufferedPrinter::textWidth(const QString &text) const
{
    // The advance is in device dots; dividing by dots per inch and multiplying by 25.4 gives
    // millimetres, then the current units.
    return fromMillimetres(QFontMetricsF(currentFont(), &m_printer).horizontalAdvance(text) * 25.4
                           / m_printer.resolution());
}

double BufferedPrinter::textHeight(const QString &) const
{
    // The height is the same for every text in one font, so the argument is unused and the result
    // is cached in millimetres until the font changes.
    if (m_lineHeight < 0)
        m_lineHeight = QFontMetricsF(currentFont(), &m_printer).height() * 25.4 / m_printer.resolution();
    return fromMillimetres(m_lineHeight);
}

std::optional<char32_t> BufferedPrinter::missingCharacter(const QString &text) const
{
    return printer::missingCharacter(currentFont(), text);
}

QString BufferedPrinter::outputName() const
{
    return m_printer.outputFormat() == QPrinter::PdfFormat ? m_printer.outputFileName() : m_printer.printerName();
}

void BufferedPrinter::printText(const QString &text)
{
    // The stored position is converted to millimetres now, so later scale changes do not move
    // texts already printed.
    m_page.append(PrintedText{toMillimetres(m_x), toMillimetres(m_y), text, m_fontName, m_pointSize, m_underline});
    const double lineHeight = textHeight(text);
    // Each text ends its line: the next one starts at the left edge, one line height lower, in the
    // caller's units.
    m_x = 0;
    m_y += lineHeight;
}

void BufferedPrinter::add(PrintedText shape)
{
    // Every field goes through the same conversion; for a line, width and height are the offsets
    // to its end point.
    shape.x = toMillimetres(shape.x);
    shape.y = toMillimetres(shape.y);
    shape.width = toMillimetres(shape.width);
    shape.height = toMillimetres(shape.height);
    m_page.append(shape);
}

void BufferedPrinter::drawLine(double x1, double y1, double x2, double y2)
{
    add(PrintedText{x1, y1, {}, {}, 0, false, PrintedText::Kind::Line, x2 - x1, y2 - y1});
}

void BufferedPrinter::drawBox(double x, double y, double width, double height)
{
    add(PrintedText{x, y, {}, {}, 0, false, PrintedText::Kind::Box, width, height});
}

void BufferedPrinter::setLeaf(double x, double y, double width, double height, const QString &picture)
{
    // The leaf belongs to the open page only: finishing or discarding the page clears it.
    m_leaf = QRectF(toMillimetres(x), toMillimetres(y), toMillimetres(width), toMillimetres(height));
    m_leafPicture = picture;
}

void BufferedPrinter::newPage() { finishPage(); }

void BufferedPrinter::finishPage()
{
    // An empty page is dropped, so a newPage right after another one adds nothing.
    if (!m_page.isEmpty())
        m_document.append(DocumentPage{m_page, m_leaf, m_leafPicture});
    clearPage();
}

void BufferedPrinter::clearPage()
{
    m_page.clear();
    m_leaf = QRectF();
    m_leafPicture.clear();
}

void BufferedPrinter::discardPage() { clearPage(); }

void BufferedPrinter::askLeastMargins()
{
    if (m_printer.outputFormat() == QPrinter::PdfFormat) {
        // The page layout may still hold the least margins of a printer chosen before (the
        // dialog carries its layout over to the PDF).
        QPageLayout layout = m_printer.pageLayout();
        // Zero margins for a PDF, so positions and the printable area start at the paper's edge.
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF());
        m_printer.setPageLayout(layout);
    } else {
        // The device's own least margins for this paper in this orientation, asked afresh
        // (setting the paper again does), not what an earlier job's layout held.
        m_printer.setPageSize(m_printer.pageLayout().pageSize());
    }
}

void BufferedPrinter::preparePaper()
{
    askLeastMargins();
    // From the paper's corner; what lies in a printer's margins was refused before.
    m_printer.setFullPage(true);
}

bool BufferedPrinter::previewAccepted(const QList<DocumentPage> &pages)
{
    PrintPreview preview(m_printer, pages, m_owner);
    // The preview is parented to the owner of the last printer dialog, which is nullptr when no
    // dialog was shown.
    return ui::Dialogs::current().execDialog(preview, m_owner);
}

QList<qsizetype> BufferedPrinter::chosenPages() const
{
    qsizetype first = 0;
    // With no finished pages, last is -1 and the list comes out empty.
    qsizetype last = m_document.size() - 1;
    if (m_printer.printRange() == QPrinter::PageRange && m_printer.fromPage() > 0) {
        first = m_printer.fromPage() - 1;
        // Dialog pages count from 1: from 2 to 4 on a five-page document gives indexes 1, 2, 3;
        // from 4 to 0 gives only index 3, and a start past the end gives none.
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
    // The open page is filed first, so a document ended without newPage still prints its last
    // page.
    finishPage();
    const QList<qsizetype> pages = chosenPages();
    // The finished pages are taken out at once, so the next document starts empty whatever
    // follows.
    const QList<DocumentPage> document = std::exchange(m_document, {});
    // Reset for every document, so previewClosed reports only this one.
    m_previewClosed = false;
    if (!pages.isEmpty()) {
        preparePaper();
        if (m_preview) {
            QList<DocumentPage> shown;
            for (const qsizetype page : pages)
                shown.append(document[page]);
            // Closed without printing: nothing reaches the device, so nothing is recorded.
            if (!previewAccepted(shown)) {
                m_previewClosed = true;
                // Returning here skips finishDocument too, so the device is never told of the
                // document.
                return;
            }
        }
    }
    for (const qsizetype page : pages) {
        sendPage(document[page].texts);
        if (m_pageSent)
            m_pageSent(int(page));
    }
    // Called even when no page was chosen; subclasses end a device document only when a page was
    // sent.
    finishDocument();
}

void BufferedPrinter::abandonDoc() noexcept
{
    clearPage();
    // Everything buffered is dropped without reaching the device.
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
