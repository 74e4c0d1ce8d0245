/*
 * Exercises DataGrid bound to a Recordset on a shown window. It covers the current row kept in
 * step both ways, the filter bar kept under its header sections, the layout kept through a
 * re-filter, header click and double-click signals, value lists, and a check box column that
 * writes to the database. CurrencyGrid builds an in-memory row set of five currencies shown in two
 * grid columns. The check box test instead opens the payment list on a TempDatabase connection, so
 * the written value can be read back with SQL and changed from a second connection.
 */
#include "TempDatabase.h"

#include "data/Statements.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

using pq::db::FieldType;
using pq::db::Recordset;
using pq::grid::DataGrid;

namespace {

// A shown grid on a window, over an in-memory list of currencies.
struct CurrencyGrid
{
    // Declared before window and grid so it is destroyed after them; the grid is given its
    // address.
    Recordset rs;
    QWidget window;
    DataGrid grid{&window};

    CurrencyGrid()
    {
        // CalcMillion is not shown in the grid here; valueListShowsTexts adds it as a column.
        rs.openInMemory({{"Country", FieldType::Text}, {"Currecny", FieldType::Text},
                         {"CalcMillion", FieldType::Integer}});
        const char *rows[][2] = {{"Angola", "Kwanza"}, {"Bhutan", "Ngultrum"}, {"Chile", "Peso"},
                                 {"Denmark", "Krone"}, {"Egypt", "Pound"}};
        int flag = 0;
        for (const auto &row : rows) {
            rs.addNew();
            rs.setValue(0, QString::fromUtf8(row[0]));
            rs.setValue(1, QString::fromUtf8(row[1]));
            // Flags run 0, 1, 0, 1, 0, so row 0 holds 0 and row 1 holds 1.
            rs.setValue(2, flag++ % 2);
            rs.update();
        }
        // The grid starts on row 0.
        rs.moveFirst();
        grid.addColumn(QStringLiteral("Country"), QStringLiteral("Country"));
        grid.addColumn(QStringLiteral("Currency"), QStringLiteral("Currecny"));
        grid.setDataSource(&rs);
        grid.setGeometry(10, 10, 400, 300);
        window.resize(420, 320);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QPoint cellCentre(int row, int column)
    {
        // The centre of the cell's rectangle in viewport coordinates, which is where a mouse click
        // lands.
        return grid.visualRect(grid.model()->index(row, column)).center();
    }
};

// Where the style draws the check indicator inside the cell, so a click there toggles the box and
// does not merely select the cell.
QPoint checkBoxCentre(QAbstractItemView &view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(index);
    // Without this feature the style lays out no indicator rectangle.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view).center();
}

} // namespace

class TestDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void currentRowFollowsBothWays();
    void filterBarStaysUnderItsColumns();
    void layoutSurvivesNewRows();
    void headerClickAndDoubleClick();
    void valueListShowsTexts();
    void tickingPrintWritesTheEntry();
};

void TestDataGrid::currentRowFollowsBothWays()
{
    CurrencyGrid f;
    // rowColChanged reports the row and column left behind: after moving from (0,0) to (2,0), it
    // carries {0, 0}.
    QSignalSpy moved(&f.grid, &DataGrid::rowColChanged);
    QCOMPARE(f.grid.currentIndex().row(), 0);

    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.cellCentre(2, 0));
    QCOMPARE(f.rs.currentRow(), 2);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.last(), (QVariantList{0, 0}));

    // From row 2 down to row 3, Denmark, and the report carries the old {2, 0}.
    QTest::keyClick(&f.grid, Qt::Key_Down);
    QCOMPARE(f.rs.value(0).toString(), QStringLiteral("Denmark"));
    QCOMPARE(moved.last(), (QVariantList{2, 0}));

    // Another column of the same row: one report, the row set stays.
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.cellCentre(3, 1));
    QCOMPARE(f.grid.col(), 1);
    QCOMPARE(f.rs.currentRow(), 3);
    // One report each for the first click, the key press and this click.
    QCOMPARE(moved.size(), 3);
    QCOMPARE(moved.last(), (QVariantList{3, 0}));

    // The row set moves: the selection follows, the column stays.
    f.rs.moveTo(1);
    // Moving the row set moves the grid's current index to row 1 and keeps column 1.
    QCOMPARE(f.grid.currentIndex(), f.grid.model()->index(1, 1));
    QVERIFY(f.grid.selectionModel()->isRowSelected(1, {}));
    QCOMPARE(moved.last(), (QVariantList{3, 1}));

    // Sorted, the grid shows and follows the row set's order.
    f.rs.setSort(QStringLiteral("Currecny Asc"));
    QCOMPARE(f.grid.model()->index(0, 1).data().toString(), QStringLiteral("Krone"));
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.cellCentre(4, 0));
    QCOMPARE(f.rs.value(1).toString(), QStringLiteral("Pound"));

    // Deleting the last row leaves the row set after its end: nothing is selected.
    f.rs.deleteCurrent();
    QCOMPARE(f.grid.row(), -1);
    QVERIFY(!f.grid.selectionModel()->hasSelection());
    QCOMPARE(f.grid.model()->rowCount(), 4);
}

void TestDataGrid::filterBarStaysUnderItsColumns()
{
    CurrencyGrid f;
    QHeaderView *header = f.grid.horizontalHeader();
    // For each filter cell: the left edge sits at its section's position, the bottom sits at the
    // header's last pixel, and the width is within a pixel of the section. Both are mapped through
    // global coordinates because the cell and the header viewport are different widgets.
    const auto aligned = [&] {
        for (int column = 0; column < 2; ++column) {
            const QLineEdit *cell = f.grid.filterCell(column);
            const QRect place(header->viewport()->mapFromGlobal(cell->mapToGlobal(QPoint(0, 0))), cell->size());
            if (place.x() != header->sectionViewportPosition(column) || place.bottom() != header->height() - 1
                || std::abs(cell->width() - header->sectionSize(column)) > 1)
                return false;
        }
        return true;
    };
    QVERIFY(aligned());
    // The captions stay readable above the cells.
    QVERIFY(header->viewport()->mapFromGlobal(f.grid.filterCell(0)->mapToGlobal(QPoint(0, 0))).y()
            >= header->fontMetrics().height());

    // A 330-pixel first column overflows the 400-pixel grid, giving a scroll range. QTRY_VERIFY
    // waits until the scroll bar's maximum has grown.
    header->resizeSection(0, 330);
    QVERIFY(aligned());
    QTRY_VERIFY(f.grid.horizontalScrollBar()->maximum() > 0);
    // Scrolled to the end, the cells must have moved with their sections.
    f.grid.horizontalScrollBar()->setValue(f.grid.horizontalScrollBar()->maximum());
    QVERIFY(aligned());

    // Typing reports each change; entering a cell makes its column current.
    QSignalSpy changed(&f.grid, &DataGrid::filterChanged);
    QTest::mouseClick(f.grid.filterCell(1), Qt::LeftButton);
    QCOMPARE(f.grid.col(), 1);
    QTest::keyClicks(f.grid.filterCell(1), QStringLiteral("Pe"));
    // Two keystrokes, two reports.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(f.grid.filterText(1), QStringLiteral("Pe"));
}

void TestDataGrid::layoutSurvivesNewRows()
{
    CurrencyGrid f;
    QHeaderView *header = f.grid.horizontalHeader();
    // Logical column 1 is now shown first.
    header->moveSection(1, 0);
    header->resizeSection(1, 150); // now the first, not the stretched last
    f.grid.setFilterText(0, QStringLiteral("B"));
    f.grid.setCol(1);

    // Only Bhutan matches. Section sizes, visual order, filter text and current column must all
    // survive the reload.
    f.rs.setFilter(QStringLiteral("Country LIKE 'B*'"));
    QCOMPARE(header->sectionSize(1), 150);
    QCOMPARE(header->visualIndex(1), 0);
    QCOMPARE(f.grid.filterText(0), QStringLiteral("B"));
    QCOMPARE(f.grid.col(), 1);
    QCOMPARE(f.grid.model()->rowCount(), 1);
    QCOMPARE(f.grid.currentIndex(), f.grid.model()->index(0, 1));
}

void TestDataGrid::headerClickAndDoubleClick()
{
    CurrencyGrid f;
    QSignalSpy clicked(&f.grid, &DataGrid::headerClicked);
    QSignalSpy doubled(&f.grid, &DataGrid::rowDoubleClicked);
    QHeaderView *header = f.grid.horizontalHeader();
    // Ten pixels into section 1, five from the top, which is the caption area above the filter
    // cells.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, 5));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.last().first().toInt(), 1);
    // A header click does not move the row set.
    QCOMPARE(f.rs.currentRow(), 0);

    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.cellCentre(2, 0));
    // The earlier single click has already made row 2 current; the double-click is reported once.
    QTest::mouseDClick(f.grid.viewport(), Qt::LeftButton, {}, f.cellCentre(2, 0));
    QCOMPARE(doubled.size(), 1);
    QCOMPARE(f.rs.currentRow(), 2);
}

void TestDataGrid::valueListShowsTexts()
{
    CurrencyGrid f;
    // addColumn returns the new column's index.
    const int column = f.grid.addColumn(QStringLiteral("Million"), QStringLiteral("CalcMillion"));
    // Stored values are shown as texts: row 0's 0 shows "No", and row 1's 1 shows "Yes".
    f.grid.setValueItems(column, {{1, QStringLiteral("Yes")}, {0, QStringLiteral("No")}});
    QCOMPARE(f.grid.model()->index(0, column).data().toString(), QStringLiteral("No"));
    QCOMPARE(f.grid.model()->index(1, column).data().toString(), QStringLiteral("Yes"));
    // Not editable: the value stays whatever is typed.
    QVERIFY(!(f.grid.model()->flags(f.grid.model()->index(1, column)) & Qt::ItemIsEditable));
}

void TestDataGrid::tickingPrintWritesTheEntry()
{
    TempDatabase db;
    pq::db::Connection cn = db.connect();
    const int bank = TempDatabase::addBank(cn, QStringLiteral("First"));
    TempDatabase::addEntry(cn, {.bankId = bank, .chequeNo = 11, .entryDate = QDate(2024, 1, 1)});
    TempDatabase::addEntry(cn, {.bankId = bank, .chequeNo = 12, .entryDate = QDate(2024, 1, 2)});
    // Reads the stored flag straight from the database, not through the row set.
    const auto printFlag = [&](int cheque) {
        return cn.scalar({QStringLiteral("SELECT PrintCheque FROM Bank_Entry WHERE ChequeNo = ?"), {cheque}})
            .toInt();
    };

    Recordset rs;
    // The tests below take the second row of this list to be cheque 11.
    rs.open(cn, pq::data::Statements::paymentList());
    DataGrid grid;
    const int print = grid.addColumn(QStringLiteral("Print"), QStringLiteral("PrintCheque"));
    grid.addColumn(QStringLiteral("Cheque No"), QStringLiteral("ChequeNo"));
    // PrintCheque is shown as a check state.
    grid.setColumnCheckBox(print, true);
    grid.setDataSource(&rs);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy failed(&grid, &DataGrid::errorOccurred);
    const QModelIndex second = grid.model()->index(1, print); // cheque 11: the older entry

    // Read-only until the column is made editable.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, checkBoxCentre(grid, second));
    QCOMPARE(printFlag(11), 0);

    grid.setColumnEditable(print, true);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, checkBoxCentre(grid, second));
    // Ticking stores -1 for cheque 11 only, and the row set moves to that row.
    QCOMPARE(printFlag(11), -1);
    QCOMPARE(printFlag(12), 0);
    QCOMPARE(second.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(rs.currentRow(), 1);

    // Changed meanwhile by another connection: refused, reported, nothing overwritten.
    pq::db::Connection other = db.connect();
    // The stored flag now differs from the row set's copy.
    other.execute({QStringLiteral("UPDATE Bank_Entry SET PrintCheque = 0 WHERE ChequeNo = 11"), {}});
    // The untick is refused and reported once with a message. The grid still shows the box checked
    // and the stored value stays at the other connection's 0.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, checkBoxCentre(grid, second));
    QCOMPARE(failed.size(), 1);
    QVERIFY(!failed.first().first().toString().isEmpty());
    QCOMPARE(printFlag(11), 0);
    QCOMPARE(second.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The refused edit is not left open on the row set.
    QVERIFY(rs.editMode() == Recordset::EditMode::None);
}

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
