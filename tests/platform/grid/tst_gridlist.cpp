/*
 * Checks the filtering that GridList::filterAndSortOn wires onto a DataGrid. Text typed under a
 * column narrows the row set as it is typed, the cell keeps focus, and the row set sits on the
 * first row shown. A filter the row set cannot open brings up one message and leaves the previous
 * filter in place, while other failures stay silent. Messages are read back from the
 * ScriptedDialogs object the test creates, and its scripted answer is given for the expected one.
 */
#include "forms/GridList.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using pq::db::FieldType;
using pq::db::Recordset;
using pq::forms::GridList;
using pq::grid::DataGrid;
using namespace pq::ui;

namespace {

// A shown grid filtered as the forms filter it. The third column names a field the row set does
// not have, so any text typed under it makes a filter the row set cannot open.
struct FilteredGrid
{
    Recordset rs;
    QString sortText;
    QWidget window;
    // Owned by window as its Qt parent; window is declared after rs, so it is destroyed first.
    DataGrid *grid = new DataGrid(&window);

    FilteredGrid()
    {
        rs.openInMemory({{"Country", FieldType::Text}, {"Currecny", FieldType::Text}});
        for (const char *country : {"India", "Indonesia", "Iran", "Kenya", "O'Neil Land"}) {
            rs.addNew();
            rs.setValue(0, QString::fromUtf8(country));
            rs.update();
        }
        rs.moveFirst();
        grid->addColumn(QStringLiteral("Country"), QStringLiteral("Country"));
        grid->addColumn(QStringLiteral("Currency"), QStringLiteral("Currecny"));
        grid->addColumn(QStringLiteral("Broken"), QStringLiteral("No Such"));
        grid->setDataSource(&rs);
        // The row set is reached through a lambda that captures this, so the fixture must stay
        // where it was built.
        GridList::filterAndSortOn(*grid, [this] { return &rs; }, sortText);
        window.resize(400, 300);
        grid->resize(400, 300);
        window.show();
        // Makes the window active so that focus and key clicks reach the filter cells.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QStringList countries() const
    {
        QStringList shown;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            shown << grid->model()->index(row, 0).data().toString();
        return shown;
    }
};

} // namespace

class TestGridList : public QObject
{
    Q_OBJECT

private slots:
    void typingNarrowsTheListAndGoesOn();
    void unreadableFilterKeepsThePreviousOne();
};

void TestGridList::typingNarrowsTheListAndGoesOn()
{
    ScriptedDialogs dialogs;
    FilteredGrid f;
    QLineEdit *cell = f.grid->filterCell(0);
    QTest::mouseClick(cell, Qt::LeftButton);
    // "ind" matches India and Indonesia in any case, and the cell keeps focus and text while the
    // list narrows.
    QTest::keyClicks(cell, QStringLiteral("ind"));
    QCOMPARE(f.countries(), (QStringList{"India", "Indonesia"}));
    QVERIFY(cell->hasFocus());
    QCOMPARE(cell->text(), QStringLiteral("ind"));

    QTest::keyClicks(cell, QStringLiteral("o"));
    QCOMPARE(f.countries(), QStringList{"Indonesia"});
    // The fields follow the list: the row set is on the first row shown.
    QCOMPARE(f.rs.value(0).toString(), QStringLiteral("Indonesia"));

    // The selection is replaced by "o'n", so an apostrophe in the typed text filters as typed.
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("o'n"));
    QCOMPARE(f.countries(), QStringList{"O'Neil Land"});

    // Emptying the cell clears the row set's filter, all five rows come back, and no message
    // appears.
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(cell, Qt::Key_Backspace);
    QCOMPARE(f.rs.filter(), QString());
    QCOMPARE(f.countries().size(), 5);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestGridList::unreadableFilterKeepsThePreviousOne()
{
    ScriptedDialogs dialogs;
    FilteredGrid f;
    // "I" matches India, Indonesia and Iran.
    f.grid->setFilterText(0, QStringLiteral("I"));
    QCOMPARE(f.rs.recordCount(), 3);

    dialogs.answer(MsgAnswer::Ok);
    // Text under the Broken column makes a filter on a field the row set lacks. The message
    // appears, the previous filter and rows stay, and the typed "x" remains in the cell.
    f.grid->setFilterText(2, QStringLiteral("x"));
    QCOMPARE(dialogs.messages(),
             (QList<Message>{{"Filter Can not be Open.", applicationTitle(), MsgIcon::Critical, MsgButtons::Ok}}));
    QCOMPARE(f.rs.filter(), QStringLiteral("Country LIKE 'I*'"));
    QCOMPARE(f.countries(), (QStringList{"India", "Indonesia", "Iran"}));
    QCOMPARE(f.grid->filterText(2), QStringLiteral("x"));

    // Any other failure passes without a word: here the row set has been closed.
    dialogs.clearMessages();
    // With the row set closed, applying the new filter fails for another reason, so no message
    // appears.
    f.rs.close();
    f.grid->setFilterText(0, QStringLiteral("K"));
    QVERIFY(dialogs.messages().isEmpty());
}

QTEST_MAIN(TestGridList)
#include "tst_gridlist.moc"
