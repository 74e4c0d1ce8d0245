#pragma once

#include <QHeaderView>
#include <QList>
#include <QPointer>

class QLineEdit;

namespace pq::grid {

// A horizontal header over a filter bar: one line edit under each section, kept aligned with the
// section while columns are resized, moved or scrolled.
//
// The cells stand beside the list, not inside it: a screen reader reads a list's children as its
// rows and columns only, so cells inside it would never be read. They lie over the header's lower
// part, follow the list's place, visibility and enabled state, and Tab reaches them right after
// the list.
class FilterHeader : public QHeaderView
{
    Q_OBJECT

public:
    // list: the view the header belongs to.
    explicit FilterHeader(QWidget *list);
    ~FilterHeader() override;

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
    // The cells' holder goes where the list is: with the list's parent, or in the list itself when
    // it has none.
    void placeBar();
    void orderForTab();

    QWidget *m_list;
    QPointer<QWidget> m_bar;
    QList<QLineEdit *> m_cells;
    bool m_barShown = true;
};

} // namespace pq::grid
