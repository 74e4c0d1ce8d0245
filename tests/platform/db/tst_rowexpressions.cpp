/*
 * Drives RowExpressions' three parsers through Qt Test data tables. parseFilter turns a filter
 * text into a list of FilterTerm, parseSort turns a sort text into an optional SortOrder, and
 * parseFind turns a find text into a single equality term. Each `_data` slot fills rows of inputs
 * and expected results, and its paired slot fetches them and compares. Inputs that must be refused
 * are checked by the pq::Error code they throw, so a parser that accepts one reaches QFAIL.
 */
#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/RowExpressions.h"

#include <QTest>

using pq::db::FilterTerm;
using pq::db::RowExpressions;
using pq::db::SortOrder;
using Terms = QList<FilterTerm>;
// Lets FilterTerm, and the Terms list built from it, serve as a QTest column type that QFETCH can
// read back.
Q_DECLARE_METATYPE(pq::db::FilterTerm)

namespace {
// The term that "column LIKE 'text*'" reads to; the trailing star is not part of text.
FilterTerm prefix(const QString &column, const QString &text)
{
    return {column, FilterTerm::Op::Prefix, text};
}
// The term that "column=value" reads to, with the value kept as text.
FilterTerm equal(const QString &column, const QString &text)
{
    return {column, FilterTerm::Op::Equal, text};
}
} // namespace

class TestRowExpressions : public QObject
{
    Q_OBJECT

private slots:
    void filter_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<Terms>("terms");
        // Empty or blank input gives no terms rather than an error.
        QTest::newRow("empty") << "" << Terms{};
        QTest::newRow("spaces") << "   " << Terms{};
        QTest::newRow("one") << "BankName LIKE 'ABC*'" << Terms{prefix("BankName", "ABC")};
        QTest::newRow("two") << "ChequeNo LIKE '20*' AND BankName LIKE 'ABC*'"
                             << Terms{prefix("ChequeNo", "20"), prefix("BankName", "ABC")};
        QTest::newRow("three") << "A LIKE 'x*' AND B LIKE 'y*' AND C LIKE 'z*'"
                               << Terms{prefix("A", "x"), prefix("B", "y"), prefix("C", "z")};
        // Spaces inside the quotes are kept as typed, so ' AB *' gives " AB ".
        QTest::newRow("text kept as typed") << "PayName LIKE ' AB *'" << Terms{prefix("PayName", " AB ")};
        // A doubled apostrophe inside the quotes reads as one.
        QTest::newRow("doubled apostrophe") << "PayName LIKE 'O''Neil*'" << Terms{prefix("PayName", "O'Neil")};
        // Only the final star is dropped, so 'a*b*' gives "a*b".
        QTest::newRow("star inside") << "PayName LIKE 'a*b*'" << Terms{prefix("PayName", "a*b")};
        // AND inside the quotes is text, not a separator between terms.
        QTest::newRow("AND inside text") << "PayName LIKE 'x AND y*'" << Terms{prefix("PayName", "x AND y")};
        // Keywords match in any case, while column names keep the case they were written in.
        QTest::newRow("any case") << "bankname like 'a*' and chequeno like '1*'"
                                  << Terms{prefix("bankname", "a"), prefix("chequeno", "1")};
        // The '=' form takes an unquoted value and gives an Equal term with text "-1".
        QTest::newRow("print ticked") << "PrintCheque=-1" << Terms{equal("PrintCheque", "-1")};
        // Brackets let a column name hold a space; they and the value's quotes are removed.
        QTest::newRow("brackets, quoted value") << "[Bank Name] = 'x'" << Terms{equal("Bank Name", "x")};
    }
    void filter()
    {
        QFETCH(QString, expression);
        QFETCH(Terms, terms);
        // Compares the lists element by element, which relies on FilterTerm equality.
        QCOMPARE(RowExpressions::parseFilter(expression), terms);
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("expression");
        // Each row must be refused: a quote that closes too early, an unclosed quote, LIKE with no
        // trailing star, OR, AND with nothing after it, AND glued to a quote, '=' with no value,
        // no column, and an unquoted LIKE pattern.
        QTest::newRow("lone apostrophe") << "PayName LIKE 'O'Neil*'";
        QTest::newRow("unclosed") << "PayName LIKE 'abc*";
        QTest::newRow("no star") << "PayName LIKE 'abc'";
        QTest::newRow("or") << "A LIKE 'a*' OR B LIKE 'b*'";
        QTest::newRow("dangling and") << "A LIKE 'a*' AND";
        QTest::newRow("glued and") << "A LIKE 'a*'AND B LIKE 'b*'";
        QTest::newRow("no value") << "PrintCheque=";
        QTest::newRow("no column") << "LIKE 'a*'";
        QTest::newRow("unquoted like") << "A LIKE a*";
    }
    void unreadable()
    {
        QFETCH(QString, expression);
        try {
            RowExpressions::parseFilter(expression);
            // Reached only when parseFilter returns instead of throwing.
            QFAIL("accepted");
        } catch (const pq::Error &e) {
            // A pq::Error with any other code fails here.
            QCOMPARE(e.code(), int(pq::db::FilterCannotOpen));
        }
    }

    void sort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("descending");
        // No direction word means ascending. Case and surrounding spaces do not matter, and an
        // empty text gives no order rather than an error.
        QTest::newRow("asc") << "Amount Asc" << true << "Amount" << false;
        QTest::newRow("desc") << "EntryDate Desc" << true << "EntryDate" << true;
        QTest::newRow("plain") << "Country" << true << "Country" << false;
        QTest::newRow("any case") << "  country   DESC " << true << "country" << true;
        QTest::newRow("empty") << "" << false << "" << false;
    }
    void sort()
    {
        QFETCH(QString, text);
        QFETCH(bool, present);
        QFETCH(QString, column);
        QFETCH(bool, descending);
        const std::optional<SortOrder> order = RowExpressions::parseSort(text);
        QCOMPARE(order.has_value(), present);
        // The order is dereferenced only when one is expected, since an empty optional holds
        // nothing to compare.
        if (present)
            QCOMPARE(*order, (SortOrder{column, descending}));
    }

    void badSortAndFind()
    {
        // An unknown direction, a comma list of two keys, and a trailing extra word each throw
        // BadSort.
        for (const char *text : {"Amount Up", "A Asc, B Desc", "Amount Asc x"}) {
            try {
                RowExpressions::parseSort(QLatin1String(text));
                QFAIL(text);
            } catch (const pq::Error &e) {
                QCOMPARE(e.code(), int(pq::db::BadSort));
            }
        }
        // parseFind takes exactly one "column=value".
        QCOMPARE(RowExpressions::parseFind(QStringLiteral("EntryId=12")), equal("EntryId", "12"));
        // A missing '=', a missing value, two terms joined by AND, and the LIKE form each throw
        // BadFind.
        for (const char *text : {"EntryId", "EntryId=", "EntryId=1 AND x=2", "EntryId LIKE '1*'"}) {
            try {
                RowExpressions::parseFind(QLatin1String(text));
                QFAIL(text);
            } catch (const pq::Error &e) {
                QCOMPARE(e.code(), int(pq::db::BadFind));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestRowExpressions)
#include "tst_rowexpressions.moc"
