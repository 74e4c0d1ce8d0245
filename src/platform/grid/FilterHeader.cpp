/*
 * Extends a horizontal header with a filter bar: one QLineEdit per section, kept in step with the
 * section count. The bar is a separate widget placed in the list's parent and laid over the lower
 * strip of the header, which grows by the bar's height and paints captions only above it. Section
 * resizes, moves and count changes re-place the bar and its cells, as do the list's own move,
 * resize, show, hide, enable and reparent events. Focus entering a cell is reported as
 * filterCellEntered, and text edits as filterTextChanged.
 */
#include "platform/grid/FilterHeader.h"

#include <QEvent>
#include <QLineEdit>

namespace pq::grid {

FilterHeader::FilterHeader(QWidget *list) : QHeaderView(Qt::Horizontal, list), m_list(list), m_bar(new QWidget)
{
    m_bar->setAccessibleName(tr("Filter"));
    // The form may go first, and its children with it.
    connect(m_bar, &QObject::destroyed, this, [this] { m_cells.clear(); });
    // The list's events are watched so that the bar, which is not its child, follows it on screen.
    m_list->installEventFilter(this);
    placeBar();
    setSectionsClickable(true);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::placeCells);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::placeCells);
    connect(this, &QHeaderView::sectionCountChanged, this, [this] {
        matchCellCount();
        placeCells();
    });
}

FilterHeader::~FilterHeader()
{
    delete m_bar.data();
}

QLineEdit *FilterHeader::filterCell(int logicalIndex) const
{
    // A column with no cell, including a negative one, gives nullptr.
    return m_cells.value(logicalIndex, nullptr);
}

int FilterHeader::focusedCell() const
{
    for (int i = 0; i < m_cells.size(); ++i) {
        if (m_cells.at(i)->hasFocus())
            return i;
    }
    return -1;
}

void FilterHeader::setBarShown(bool shown)
{
    m_barShown = shown;
    updateGeometry();
    placeCells();
}

int FilterHeader::barHeight() const
{
    if (!m_barShown)
        return 0;
    // Without cells the height comes from a temporary QLineEdit's size hint, so the header height
    // is right before any column exists.
    return m_cells.isEmpty() ? QLineEdit().sizeHint().height() : m_cells.first()->sizeHint().height();
}

QSize FilterHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(size.height() + barHeight());
    return size;
}

void FilterHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The caption keeps the upper part; the filter cell covers the rest.
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, 0, -barHeight()), logicalIndex);
}

void FilterHeader::updateGeometries()
{
    QHeaderView::updateGeometries();
    placeCells();
}

void FilterHeader::matchCellCount()
{
    while (m_cells.size() < count()) {
        // Cells are only added and removed at the end, so the index captured here stays the cell's
        // column.
        const int column = int(m_cells.size());
        auto *cell = new QLineEdit(m_bar);
        cell->installEventFilter(this);
        connect(cell, &QLineEdit::textChanged, this, [this, column] { emit filterTextChanged(column); });
        m_cells.append(cell);
    }
    while (m_cells.size() > count())
        delete m_cells.takeLast();
    nameCells();
    orderForTab();
}

void FilterHeader::nameCells()
{
    // A screen reader names each cell after its column.
    for (int i = 0; i < m_cells.size(); ++i) {
        const QString column = model() ? model()->headerData(i, Qt::Horizontal, Qt::AccessibleTextRole).toString() : QString();
        m_cells.at(i)->setAccessibleName(column);
        m_cells.at(i)->setAccessibleDescription(tr("Filter"));
    }
}

void FilterHeader::orderForTab()
{
    // The list, then its cells left to right, then what came after the list.
    QWidget *before = m_list;
    for (QLineEdit *cell : std::as_const(m_cells)) {
        QWidget::setTabOrder(before, cell);
        before = cell;
    }
}

void FilterHeader::placeBar()
{
    if (!m_bar)
        return;
    // The bar sits beside the list, in the list's parent when it has one; after a reparent the tab
    // order is set again.
    QWidget *holder = m_list->parentWidget() ? m_list->parentWidget() : m_list;
    if (m_bar->parentWidget() != holder) {
        m_bar->setParent(holder);
        orderForTab();
    }
    const int height = barHeight();
    // The bar's top left is the viewport's bottom minus the bar's height: a 50-pixel-high viewport
    // with a 22-pixel bar puts it at y 28, mapped into the holder.
    const QPoint corner = viewport()->mapTo(holder, QPoint(0, viewport()->height() - height));
    m_bar->setGeometry(QRect(corner, QSize(viewport()->width(), height)));
    m_bar->setEnabled(m_list->isEnabled());
    m_bar->setVisible(m_barShown && !m_list->isHidden());
    // Raised above its siblings, the list among them, so the header does not cover it.
    m_bar->raise();
}

void FilterHeader::placeCells()
{
    placeBar();
    if (!m_bar)
        return;
    const int height = barHeight();
    for (int i = 0; i < m_cells.size(); ++i) {
        QLineEdit *cell = m_cells.at(i);
        const bool shown = m_barShown && !isSectionHidden(i);
        cell->setVisible(shown);
        if (shown)
            cell->setGeometry(sectionViewportPosition(i), 0, sectionSize(i) - 1, height);
    }
}

bool FilterHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        switch (event->type()) {
        case QEvent::Move: case QEvent::Resize: case QEvent::Show: case QEvent::Hide:
        case QEvent::EnabledChange: case QEvent::ParentChange:
            placeBar();
            break;
        default:
            break;
        }
        // Returning false lets the list handle its own events as usual.
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        // Any other watched object gives -1 and reports nothing.
        const int column = int(m_cells.indexOf(static_cast<QLineEdit *>(watched)));
        if (column >= 0)
            emit filterCellEntered(column);
    }
    return QHeaderView::eventFilter(watched, event);
}

} // namespace pq::grid
