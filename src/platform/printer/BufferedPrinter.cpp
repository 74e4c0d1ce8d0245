#include "platform/printer/BufferedPrinter.h"

#include "platform/core/Error.h"
#include "platform/ui/Dialogs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>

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

bool BufferedPrinter::showDialog(QWidget *owner) { return ui::choosePrinter(m_printer, owner); }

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

int BufferedPrinter::printableHeightTwips() const
{
    // Documents print with the least margins the device allows (none in a PDF file).
    QPageLayout layout = m_printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    return qRound(layout.paintRect(QPageLayout::Millimeter).height() * TwipsPerMillimetre);
}

QString BufferedPrinter::outputName() const
{
    return m_printer.outputFormat() == QPrinter::PdfFormat ? m_printer.outputFileName() : m_printer.printerName();
}

void BufferedPrinter::printText(const QString &text)
{
    m_page.append(PrintedText{toMillimetres(m_x), toMillimetres(m_y), text, m_fontName, m_pointSize, m_underline});

    if (m_lineHeight < 0) {
        QFont font(m_fontName);
        font.setPointSizeF(m_pointSize);
        m_lineHeight = QFontMetricsF(font, &m_printer).height() * 25.4 / m_printer.resolution();
    }
    m_x = 0;
    m_y = fromMillimetres(toMillimetres(m_y) + m_lineHeight);
}

void BufferedPrinter::newPage() { finishPage(); }

void BufferedPrinter::finishPage()
{
    if (m_page.isEmpty())
        return;
    sendPage(m_page);
    m_page.clear();
    ++m_pagesSent;
}

void BufferedPrinter::discardPage() { m_page.clear(); }

void BufferedPrinter::endDoc()
{
    finishPage();
    finishDocument();
}

void BufferedPrinter::abandonDoc() noexcept
{
    m_page.clear();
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
