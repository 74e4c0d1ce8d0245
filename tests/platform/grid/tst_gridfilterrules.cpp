/*
 * Tests GridFilterRules. BuildFilterClause turns one filter text per grid column into a LIKE
 * clause text joined with AND. That clause is read back through RowExpressions::parseFilter and
 * applied to an in-memory Recordset. nextSortText's alternation of direction is checked over a run
 * of header clicks.
 */
#include "data/GridFilterRules.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowExpressions.h"

#include <QTest>

using pq::data::FilterCell;
using pq::data::GridFilterRules;

class TestGridFilterRules : public QObject
{
    Q_OBJECT

private slots:
    void buildFilterClause_data();
    void buildFilterClause();
    void apostropheIsReadBackAsTyped();
    void sortAlternatesForTheWholeList();
};

void TestGridFilterRules::buildFilterClause_data()
{
    QTest::addColumn<QStringList>("texts"); // one filter text per payment-list column, in order
    QTest::addColumn<QString>("clause");

    // Nine empty texts with only the named columns filled in, so each row lists just what was
    // typed.
    const auto cells = [](std::initializer_list<std::pair<int, const char *>> filled) {
        QStringList texts(9);
        for (const auto &[column, text] : filled)
            texts[column] = QString::fromUtf8(text);
        return texts;
    };
    QTest::newRow("nothing typed") << cells({}) << QString();
    // Blank texts add no term, and all blank gives an empty clause.
    QTest::newRow("spaces only count as empty") << cells({{2, "   "}, {7, " "}}) << QString();
    QTest::newRow("one column") << cells({{2, "20"}}) << QStringLiteral("ChequeNo LIKE '20*'");
    // A text that is not blank is used untrimmed, spaces included.
    QTest::newRow("leading spaces kept, text not trimmed")
        << cells({{7, " AB "}}) << QStringLiteral("BankName LIKE ' AB *'");
    // Terms follow column order, not the order typed: column 2 (ChequeNo) comes before column 7
    // (BankName).
    QTest::newRow("two columns in column order")
        << cells({{7, "ABC"}, {2, "20"}}) << QStringLiteral("ChequeNo LIKE '20*' AND BankName LIKE 'ABC*'");
    // The blank column 3 is skipped between the filled ones.
    QTest::newRow("three columns, an empty one between")
        << cells({{0, "T"}, {1, "2024"}, {3, "  "}, {6, "Ram"}})
        << QStringLiteral("PrintCheque LIKE 'T*' AND EntryDate LIKE '2024*' AND PayName LIKE 'Ram*'");
    // Apostrophes are doubled, so a lone one becomes ''' before the star.
    QTest::newRow("apostrophe doubled inside the quotes")
        << cells({{6, "O'Neil"}}) << QStringLiteral("PayName LIKE 'O''Neil*'");
    QTest::newRow("lone apostrophe") << cells({{6, "'"}}) << QStringLiteral("PayName LIKE '''*'");
}

void TestGridFilterRules::buildFilterClause()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, clause);
    // The field names in column order, matching the indexes used in the data rows.
    const QStringList fields{"PrintCheque", "EntryDate", "ChequeNo",  "ChequeDate", "Amount",
                             "Symbol",      "PayName",   "BankName", "CancledFlag"};
    QList<FilterCell> cells;
    for (int i = 0; i < fields.size(); ++i)
        cells.append({fields[i], texts[i]});
    QCOMPARE(GridFilterRules::BuildFilterClause(cells), clause);
}

void TestGridFilterRules::apostropheIsReadBackAsTyped()
{
    // The second text holds a quote and something that looks like a further term. Doubling the
    // quote keeps the whole of it inside one term when it is read back.
    const QString clause = GridFilterRules::BuildFilterClause(
        {{"Country", "O'Neil"}, {"Currecny", "it's ' AND x LIKE 'y"}});
    const QList<pq::db::FilterTerm> terms = pq::db::RowExpressions::parseFilter(clause);
    QCOMPARE(terms.size(), 2);
    QCOMPARE(terms[0].column, QStringLiteral("Country"));
    QCOMPARE(terms[0].text, QStringLiteral("O'Neil"));
    QCOMPARE(terms[1].text, QStringLiteral("it's ' AND x LIKE 'y"));

    pq::db::Recordset rs;
    rs.openInMemory({{"Country", pq::db::FieldType::Text}});
    for (const char *name : {"O'Neil Islands", "Oneida", "O'Neill", "Neil"}) {
        rs.addNew();
        rs.setValue(0, QString::fromUtf8(name));
        rs.update();
    }
    // "o'neil" matches "O'Neil Islands" and "O'Neill" in their stored order but not "Oneida" or
    // "Neil": the prefix ignores case and the apostrophe is matched as a character.
    rs.setFilter(GridFilterRules::BuildFilterClause({{"Country", "o'neil"}}));
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.valueAt(0, 0).toString(), QStringLiteral("O'Neil Islands"));
    QCOMPARE(rs.valueAt(1, 0).toString(), QStringLiteral("O'Neill"));
}

void TestGridFilterRules::sortAlternatesForTheWholeList()
{
    // Starting empty, the first call gives Asc.
    QString sort; // a form's sort text, empty when first opened in a run
    QStringList seen;
    for (const char *field : {"Country", "Country", "Country", "Currecny", "Country"}) {
        sort = GridFilterRules::nextSortText(sort, QString::fromLatin1(field));
        seen << sort;
    }
    // The direction flips on every call whichever field is named. Country goes Asc, Desc, Asc;
    // switching to Currecny then gives Desc, and back to Country gives Asc.
    QCOMPARE(seen, (QStringList{"Country Asc", "Country Desc", "Country Asc", "Currecny Desc",
                                "Country Asc"}));
}

QTEST_GUILESS_MAIN(TestGridFilterRules)
#include "tst_gridfilterrules.moc"
