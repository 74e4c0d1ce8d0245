/*
 * Shows a document's pages in a dialog before they print and keeps, for the rest of the run,
 * whether previews are wanted. The dialog copies the chosen paper layout into its own printer, and
 * the preview widget calls paint to draw every page on it, each over a faint picture of its leaf.
 * Print accepts the dialog and Close rejects it; a ticked check box at acceptance turns previews
 * off for the run.
 */
#include "platform/printer/PrintPreview.h"

#include "platform/core/Settings.h"
#include "platform/printer/PagePainter.h"

#include <QCheckBox>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace pq::printer {
namespace {

std::optional<bool> &wantedThisRun()
{
    // Empty until first asked, so the setting is read at most once per run.
    static std::optional<bool> wanted;
    return wanted;
}

// How faint the leaf lies under the texts.
constexpr double LeafOpacity = 0.3;
// The leaf picture's resolution: fine enough for any zoom a clerk uses.
constexpr double LeafDotsPerMillimetre = 6;

} // namespace

bool previewWanted()
{
    if (!wantedThisRun()) {
        const std::optional<QString> show = settings::value(u"Printing", u"ShowPreview");
        // A missing setting means previews are shown; otherwise its text converts as a QVariant
        // would to a bool.
        wantedThisRun() = !show || QVariant(*show).toBool();
    }
    return *wantedThisRun();
}

// Only this run's choice changes; the stored setting is left as it is.
void setPreviewWanted(bool wanted) { wantedThisRun() = wanted; }

PrintPreview::PrintPreview(const QPrinter &settings, const QList<DocumentPage> &pages, QWidget *parent)
    : QDialog(parent), m_pages(pages), m_paper(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(tr("Print Preview"));
    // The chosen paper, counting from where the device counts.
    m_paper->setPageLayout(settings.pageLayout());
    m_paper->setFullPage(settings.fullPage());

    m_view = new QPrintPreviewWidget(m_paper.get(), this);
    m_view->setAccessibleName(tr("Pages"));
    // The preview's inner scroll areas get the same name, so a screen reader names whichever of
    // them takes the focus.
    for (QGraphicsView *area : m_view->findChildren<QGraphicsView *>())
        area->setAccessibleName(m_view->accessibleName());
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &PrintPreview::paint);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::showPageNumber);

    const auto tool = [this](const QString &text, const std::function<void()> &act) {
        auto *button = new QToolButton(this);
        button->setText(text);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, act);
        return button;
    };
    auto *tools = new QHBoxLayout;
    tools->addWidget(tool(tr("Zoom In"), [this] { m_view->zoomIn(); }));
    tools->addWidget(tool(tr("Zoom Out"), [this] { m_view->zoomOut(); }));
    tools->addWidget(tool(tr("Fit Width"), [this] { m_view->fitToWidth(); }));
    tools->addWidget(tool(tr("Fit Page"), [this] { m_view->fitInView(); }));
    tools->addStretch();
    auto *previous = new QToolButton(this);
    previous->setArrowType(Qt::LeftArrow);
    previous->setAccessibleName(tr("Previous Page"));
    connect(previous, &QToolButton::clicked, this, [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    auto *next = new QToolButton(this);
    next->setArrowType(Qt::RightArrow);
    next->setAccessibleName(tr("Next Page"));
    connect(next, &QToolButton::clicked, this, [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setAccessibleName(tr("Page"));
    tools->addWidget(previous);
    tools->addWidget(m_pageLabel);
    tools->addWidget(next);

    m_skip = new QCheckBox(tr("Print without a preview from now on"), this);
    m_print = new QPushButton(tr("Print"), this);
    m_close = new QPushButton(tr("Close"), this);
    // Enter prints; Esc closes (a dialog's reject).
    m_print->setDefault(true);
    m_print->setAutoDefault(true);
    m_close->setAutoDefault(false);
    connect(m_print, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_skip);
    buttons->addStretch();
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    resize(900, 700);
    m_print->setFocus();
}

PrintPreview::~PrintPreview() = default;

void PrintPreview::done(int result)
{
    // The box only counts when printing goes ahead; closing leaves previews on.
    if (result == Accepted && m_skip->isChecked())
        setPreviewWanted(false);
    QDialog::done(result);
}

void PrintPreview::paint(QPrinter *printer)
{
    QPainter painter(printer);
    const double dotsPerMillimetre = printer->logicalDpiX() / 25.4;
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        // A new page before every page but the first, so the count of preview pages matches the
        // document.
        if (i > 0)
            printer->newPage();
        const DocumentPage &page = m_pages[i];
        if (!page.leaf.isNull()) {
            const QRectF leaf(page.leaf.topLeft() * dotsPerMillimetre, page.leaf.size() * dotsPerMillimetre);
            // The leaf picture is rendered once per dialog, from the first page that names one,
            // and reused for every later page; an invalid picture is not tried again.
            if (m_leaf.isNull() && !m_leafTried && !page.leafPicture.isEmpty()) {
                m_leafTried = true;
                QSvgRenderer artwork(page.leafPicture);
                if (artwork.isValid()) {
                    // Six dots per millimetre: a 200 by 90 mm leaf renders as a 1200 by 540 pixel
                    // picture, then is scaled to each page's leaf rectangle.
                    m_leaf = QPixmap((page.leaf.size() * LeafDotsPerMillimetre).toSize());
                    m_leaf.fill(Qt::white);
                    QPainter leafPainter(&m_leaf);
                    artwork.render(&leafPainter);
                }
            }
            // save and restore keep the faint opacity and grey pen from reaching the texts drawn
            // after.
            painter.save();
            painter.setOpacity(LeafOpacity);
            if (!m_leaf.isNull())
                painter.drawPixmap(leaf, m_leaf, QRectF(m_leaf.rect()));
            // The outline is drawn even with no picture, so the leaf's place always shows.
            painter.setPen(QPen(Qt::gray, 0));
            painter.drawRect(leaf);
            painter.restore();
        }
        paintPage(painter, *printer, page.texts);
    }
}

void PrintPreview::showPageNumber()
{
    // Called whenever the preview changes, which includes moving between pages, so the label
    // follows the current page.
    m_pageLabel->setText(tr("Page %1 of %2").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

} // namespace pq::printer
