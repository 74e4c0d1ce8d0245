#pragma once

#include <QHeaderView>
#include <QList>

class QLineEdit;

namespace pq::grid {

// A horizontal header over a filter bar: one line edit under each section, kept aligned with the
// section while columns are resized, moved or scrolled.
class FilterHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit FilterHeader(QWidget *parent = nullptr);

    // The filter cell of a logical column; nullptr when there is none.
    QLineEdit *filterCell(int logicalIndex) const;
    // The column whose filter cell has the focus, or -1.
    int focusedCell() const;
    // Puts every cell where its section is.
    void placeCells();
    // Shown (the default), or left out: the header is then a plain one.
    void setBarShown(bool shown);

    QSize sizeHint() const override;

signals:
    void filterTextChanged(int logicalIndex);
    void filterCellEntered(int logicalIndex);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void matchCellCount();
    void nameCells();
    int barHeight() const;

    QList<QLineEdit *> m_cells;
    bool m_barShown = true;
};

} // namespace pq::grid
