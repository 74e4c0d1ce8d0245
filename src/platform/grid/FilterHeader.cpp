#include "platform/grid/FilterHeader.h"

#include <QEvent>
#include <QLineEdit>

namespace pq::grid {

FilterHeader::FilterHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::placeCells);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::placeCells);
    connect(this, &QHeaderView::sectionCountChanged, this, [this] {
        matchCellCount();
        placeCells();
    });
}

QLineEdit *FilterHeader::filterCell(int logicalIndex) const
{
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
        const int column = int(m_cells.size());
        auto *cell = new QLineEdit(viewport());
        cell->installEventFilter(this);
        connect(cell, &QLineEdit::textChanged, this, [this, column] { emit filterTextChanged(column); });
        m_cells.append(cell);
    }
    while (m_cells.size() > count())
        delete m_cells.takeLast();
    nameCells();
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

void FilterHeader::placeCells()
{
    const int height = barHeight();
    const int top = viewport()->height() - height;
    for (int i = 0; i < m_cells.size(); ++i) {
        QLineEdit *cell = m_cells.at(i);
        const bool shown = m_barShown && !isSectionHidden(i);
        cell->setVisible(shown);
        if (shown)
            cell->setGeometry(sectionViewportPosition(i), top, sectionSize(i) - 1, height);
    }
}

bool FilterHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        const int column = int(m_cells.indexOf(static_cast<QLineEdit *>(watched)));
        if (column >= 0)
            emit filterCellEntered(column);
    }
    return QHeaderView::eventFilter(watched, event);
}

} // namespace pq::grid
