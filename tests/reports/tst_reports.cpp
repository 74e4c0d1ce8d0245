/*
 * Checks the reports: per-bank and per-currency totals, turning a filtered and sorted list into
 * ReportEntry values, and the paged text of the payment register and cheque book report. It also
 * checks printed output, both through RecordingPrinter and as a real PDF read back with PdfReader.
 * The helpers in the anonymous namespace fill in a fixed entry date, payee and cheque number, so
 * each case states only bank, amount, currency and spoiled. Amounts go through Money::fromString,
 * so totals are compared as Money values rather than floating point. Preview stays off except
 * around the prints in previewShowsTheReport.
 */
#include "PdfReader.h"

#include "platform/db/Recordset.h"
#include "platform/printer/PrintPreview.h"
#include "platform/printer/QtPrinter.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/ChequeBookReport.h"
#include "reports/PaymentReport.h"

#include <QTemporaryDir>
#include <QTest>

using pq::db::Money;
using pq::reports::BankTotal;
using pq::reports::ReportEntry;

namespace {

// Only for literals that parse: the result of fromString is dereferenced without a check.
Money money(const char *text) { return *Money::fromString(QString::fromLatin1(text)); }

struct Currency
{
    int id;
    QString symbol;
    QString name;
};
// Currencies are told apart by id; three of these four share "$", so cases built from them check
// grouping by id and not by symbol.
const Currency Rupees{71, QStringLiteral("Rs"), QStringLiteral("INR Rupees")};
const Currency Dollars{1, QStringLiteral("$"), QStringLiteral("USD Dollars")};
const Currency ArgentinePesos{7, QStringLiteral("$"), QStringLiteral("ARS Pesos")};
const Currency MexicanPesos{120, QStringLiteral("$"), QStringLiteral("MXN Pesos")};

// Defaults give an unspoiled Rupee cheque numbered 101; spoiled and chequeNo are there for cases
// that need them.
ReportEntry entry(const QString &bank, const char *amount, const Currency &currency = Rupees, bool spoiled = false,
                  qint64 chequeNo = 101)
{
    ReportEntry e;
    e.entryDate = QDate(2026, 12, 16);
    e.chequeNo = chequeNo;
    e.bank = bank;
    e.payee = QStringLiteral("Ram Kumar");
    e.amount = money(amount);
    e.currencyId = currency.id;
    e.symbol = currency.symbol;
    e.currency = currency.name;
    e.spoiled = spoiled;
    return e;
}

// Expected total in the field order of BankTotal: bank, currency id, symbol and name, cheque
// count, amount.
BankTotal total(const QString &bank, const Currency &currency, int cheques, const char *amount)
{
    return BankTotal{bank, currency.id, currency.symbol, currency.name, cheques, money(amount)};
}

// The print time passed to every document built here, shown in the page heading.
const QDateTime PrintedAt(QDate(2026, 12, 16), QTime(14, 2));

} // namespace

// Lets the two list types serve as QTest data columns.
Q_DECLARE_METATYPE(QList<ReportEntry>)
Q_DECLARE_METATYPE(QList<BankTotal>)

class TestReports : public QObject
{
    Q_OBJECT

private slots:
    // The preview has a case of its own; the others print at once.
    void initTestCase() { pq::printer::setPreviewWanted(false); }
    void totalsPerBankAndCurrency_data()
    {
        QTest::addColumn<QList<ReportEntry>>("entries");
        QTest::addColumn<QList<BankTotal>>("totals");
        const QString sbi = QStringLiteral("State Bank");
        const QString city = QStringLiteral("City Bank");

        // No entries give no totals, not a zero row.
        QTest::newRow("none") << QList<ReportEntry>{} << QList<BankTotal>{};
        // 0.10 + 0.20 + 0.70 must come to exactly 1.00.
        QTest::newRow("paise add up exactly")
            << QList<ReportEntry>{entry(sbi, "0.10"), entry(sbi, "0.20"), entry(sbi, "0.70")}
            << QList<BankTotal>{total(sbi, Rupees, 3, "1.00")};
        // Ten thousand copies of 0.01 must give 100.00 and a count of 10000.
        QTest::newRow("ten thousand single paise")
            << QList<ReportEntry>(10000, entry(sbi, "0.01")) << QList<BankTotal>{total(sbi, Rupees, 10000, "100.00")};
        // 99999999.99 + 0.01 = 100000000.00, a carry through every digit.
        QTest::newRow("crores carry")
            << QList<ReportEntry>{entry(sbi, "99999999.99"), entry(sbi, "0.01")}
            << QList<BankTotal>{total(sbi, Rupees, 2, "100000000.00")};
        // Expected order: City Bank before State Bank, and within a bank Dollars ("$") before
        // Rupees ("Rs"); State Bank rupees are 10.05 + 0.95 = 11.00 over 2 cheques.
        QTest::newRow("banks and currencies apart, by bank then symbol")
            << QList<ReportEntry>{entry(sbi, "10.05"), entry(city, "1.50", Dollars), entry(sbi, "2.25", Dollars),
                                  entry(city, "3.00"), entry(sbi, "0.95")}
            << QList<BankTotal>{total(city, Dollars, 1, "1.50"), total(city, Rupees, 1, "3.00"),
                                total(sbi, Dollars, 1, "2.25"), total(sbi, Rupees, 2, "11.00")};
        // Argentine and Mexican pesos are both "$": never added together.
        QTest::newRow("currencies of one symbol apart")
            << QList<ReportEntry>{entry(sbi, "100.00", MexicanPesos), entry(sbi, "1.09", ArgentinePesos),
                                  entry(sbi, "3100.21", MexicanPesos), entry(sbi, "100.00", ArgentinePesos)}
            << QList<BankTotal>{total(sbi, ArgentinePesos, 2, "101.09"), total(sbi, MexicanPesos, 2, "3200.21")};
        // "STATE BANK" joins "State Bank", and the expected total carries the "State Bank"
        // spelling.
        QTest::newRow("letter case of a bank name is one bank")
            << QList<ReportEntry>{entry(sbi, "1.11"), entry(QStringLiteral("STATE BANK"), "2.22")}
            << QList<BankTotal>{total(sbi, Rupees, 2, "3.33")};
        // The spoiled 500.00 counts in neither the cheques nor the amount: 1 cheque, 0.05.
        QTest::newRow("spoiled cheques pay nothing")
            << QList<ReportEntry>{entry(sbi, "500.00", Rupees, true), entry(sbi, "0.05")}
            << QList<BankTotal>{total(sbi, Rupees, 1, "0.05")};
    }

    void totalsPerBankAndCurrency()
    {
        QFETCH(QList<ReportEntry>, entries);
        QFETCH(QList<BankTotal>, totals);
        // The comparison is positional, so order matters as much as the sums.
        QCOMPARE(pq::reports::totalsByBankAndCurrency(entries), totals);
    }

    // The report lists what the list shows: its filter and its order.
    void listedEntriesFollowTheListsFilterAndOrder()
    {
        using pq::db::FieldType;
        pq::db::Recordset list;
        // In-memory columns named as the list names them, CancledFlag included; listedEntries
        // reads these fields.
        list.openInMemory({{QStringLiteral("EntryId"), FieldType::Long},
                           {QStringLiteral("EntryDate"), FieldType::Date},
                           {QStringLiteral("ChequeNo"), FieldType::Long},
                           {QStringLiteral("Amount"), FieldType::Money},
                           {QStringLiteral("BankName"), FieldType::Text},
                           {QStringLiteral("Symbol"), FieldType::Text},
                           {QStringLiteral("CurrencyId"), FieldType::Long},
                           {QStringLiteral("CurrencyCode"), FieldType::Text},
                           {QStringLiteral("CurrencyName"), FieldType::Text},
                           {QStringLiteral("PayName"), FieldType::Text},
                           {QStringLiteral("CancledFlag"), FieldType::Integer},
                           {QStringLiteral("Printed"), FieldType::Text}});
        // Adds one row; its entry date is day id of the month, which lets the assertions tell rows
        // apart.
        const auto add = [&](int id, qint64 cheque, const QString &bank, const char *amount, int cancelled,
                             const QString &printed) {
            list.addNew();
            list.setValue(QStringLiteral("EntryId"), id);
            list.setValue(QStringLiteral("EntryDate"), QDate(2026, 12, id));
            list.setValue(QStringLiteral("ChequeNo"), qlonglong(cheque));
            list.setValue(QStringLiteral("Amount"), QString::fromLatin1(amount));
            list.setValue(QStringLiteral("BankName"), bank);
            list.setValue(QStringLiteral("Symbol"), QStringLiteral("$"));
            list.setValue(QStringLiteral("CurrencyId"), 120);
            list.setValue(QStringLiteral("CurrencyCode"), QStringLiteral("MXN"));
            list.setValue(QStringLiteral("CurrencyName"), QStringLiteral("Pesos"));
            list.setValue(QStringLiteral("PayName"), QStringLiteral("Payee %1").arg(id));
            list.setValue(QStringLiteral("CancledFlag"), cancelled);
            list.setValue(QStringLiteral("Printed"), printed);
            list.update();
        };
        // The amount is given as text with a thousands comma, and the test expects it to come back
        // as Money 12345.67.
        add(1, 103, QStringLiteral("State Bank"), "12,345.67", 0, QStringLiteral("2026-12-16 14:02"));
        add(2, 101, QStringLiteral("City Bank"), "1.00", 0, QString());
        add(3, 102, QStringLiteral("State Bank"), "2.00", 1, QString());
        // The filter keeps the two State Bank rows (ids 1 and 3) and drops City Bank; sorting by
        // ChequeNo puts 102, the cancelled id 3, first.
        list.setFilter(QStringLiteral("BankName LIKE 'St*'"));
        list.setSort(QStringLiteral("ChequeNo Asc"));

        const QList<ReportEntry> entries = pq::reports::listedEntries(list);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].chequeNo, qint64(102));
        // CancledFlag 1 turns into spoiled.
        QVERIFY(entries[0].spoiled);
        QCOMPARE(entries[1].amount, money("12345.67"));
        QCOMPARE(entries[1].printed, QStringLiteral("2026-12-16 14:02"));
        QCOMPARE(entries[1].entryDate, QDate(2026, 12, 1));
        QCOMPARE(entries[1].currencyId, 120);
        // The currency text joins CurrencyCode and CurrencyName: "MXN" and "Pesos" give "MXN
        // Pesos".
        QCOMPARE(entries[1].currency, QStringLiteral("MXN Pesos"));
    }

    void pagesCarryTheHeadingAndTheirNumbers()
    {
        QList<ReportEntry> entries;
        for (int i = 0; i < 25; ++i)
            entries << entry(QStringLiteral("State Bank"), "1.00", Rupees, false, 101 + i);
        const pq::reports::ReportDocument doc =
            pq::reports::paymentRegister(entries, {{QStringLiteral("Bank Name"), QStringLiteral("St")}}, PrintedAt);
        // 7 heading lines and 10 body lines a page: 25 entries, a blank, the totals' title and one total.
        const QList<QStringList> pages = doc.pages(17);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[0][0].startsWith(QStringLiteral("Payment Register")));
        QVERIFY(pages[0][0].endsWith(QStringLiteral("Page 1 of 3")));
        QVERIFY(pages[2][0].endsWith(QStringLiteral("Page 3 of 3")));
        for (const QStringList &page : pages) {
            // Every page repeats the filter with its value in quotes.
            QVERIFY(page.contains(QStringLiteral("Filter: Bank Name \"St\"")));
            QVERIFY(page.size() <= 17);
        }
        // The last line is the only total: 25 cheques of 1.00 make 25.00.
        QVERIFY(pages[2].last().contains(QStringLiteral("25 cheques")));
        QVERIFY(pages[2].last().contains(QStringLiteral("25.00")));

        pq::printer::RecordingPrinter printer;
        doc.print(printer);
        QCOMPARE(printer.documentsFinished(), 1);
        QVERIFY(printer.documents().first().size() >= 1);
    }

    // A report is shown in the preview as cheques are, without a leaf under it; Close prints nothing.
    void previewShowsTheReport()
    {
        pq::ui::ScriptedDialogs dialogs;
        pq::printer::setPreviewWanted(true);
        const pq::reports::ReportDocument doc =
            pq::reports::paymentRegister({entry(QStringLiteral("State Bank"), "1.00")}, {}, PrintedAt);
        pq::printer::RecordingPrinter printer;
        // Closed: the preview is shown and nothing is sent.
        dialogs.answerDialog(false);
        doc.print(printer);
        // Print: the same document is shown again and sent this time.
        dialogs.answerDialog(true);
        doc.print(printer);
        pq::printer::setPreviewWanted(false);
        QCOMPARE(printer.previews().size(), 2);
        QVERIFY(printer.previews().first().first().leaf.isNull());
        QCOMPARE(printer.documents().size(), 1);
        // The last preview's first page holds the same texts as the page printed.
        QCOMPARE(printer.previews().last().first().texts, printer.documents().first().first());
    }

    // The largest cheque amount and a total beyond it stand whole in their columns.
    void amountsAreNeverCut()
    {
        // The largest amount twice; its total, 1,999,999,999,999.98, is wider still.
        const QList<ReportEntry> entries{entry(QStringLiteral("State Bank"), "999999999999.99"),
                                         entry(QStringLiteral("State Bank"), "999999999999.99")};
        // Sixty lines a page keeps the whole report on one page.
        const QStringList page = pq::reports::paymentRegister(entries, {}, PrintedAt).pages(60).first();
        // The leading space makes each filter match only the whole figure: two entry rows and one
        // total.
        QCOMPARE(page.filter(QStringLiteral(" 999,999,999,999.99 Rs")).size(), 2);
        QCOMPARE(page.filter(QStringLiteral(" 1,999,999,999,999.98 Rs")).size(), 1);
    }

    void reportPdfReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("register.pdf"));
        // Two State Bank entries whose total is 1,234,567.89 + 0.11 = 1,234,568.00, plus a spoiled
        // City Bank cheque.
        QList<ReportEntry> entries{entry(QStringLiteral("State Bank"), "1234567.89"),
                                   entry(QStringLiteral("State Bank"), "0.11", Rupees, false, 102),
                                   entry(QStringLiteral("City Bank"), "50.00", Rupees, true, 7)};
        // A marker word, so the printed column's text can be found in the PDF.
        entries[0].printed = QStringLiteral("2026-12-16 14:02 changed");
        pq::printer::QtPrinter printer;
        // Points the printer's settings at the PDF file before printing.
        pdf::choice(path)(printer.settings());
        pq::reports::paymentRegister(entries, {}, PrintedAt).print(printer);

        const QList<pdf::Page> pages = pdf::read(path);
        QCOMPARE(pages.size(), 1);
        const QStringList words = pages[0].texts();
        for (const char *expected : {"Payment", "Register", "Page", "16/12/2026", "Filter:", "none", "000101",
                                     "1,234,567.89", "Spoiled", "changed", "1,234,568.00"})
            QVERIFY2(words.contains(QLatin1String(expected)), expected);
        // 50.00, if it appears at all, appears only once; the spoiled cheque is not added into any
        // total.
        QVERIFY(!words.contains(QStringLiteral("50.00")) || words.count(QStringLiteral("50.00")) == 1);
        // Columns line up: each amount's right edge is the same.
        const pdf::Word big = pages[0].word(QStringLiteral("1,234,567.89"));
        const pdf::Word small = pages[0].word(QStringLiteral("0.11"));
        // Right edges within half a unit mean the amount column is right-aligned.
        QVERIFY(qAbs(big.xMax - small.xMax) < 0.5);
        // Rows keep the entries' order, checked through yMin.
        QVERIFY(small.yMin > big.yMin);
    }

    // A payee in another script keeps to its column, cut where the column ends, and every row keeps
    // its amount where the others have theirs.
    void otherScriptsKeepToTheirColumns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("scripts.pdf"));
        const QString bank = QStringLiteral("State Bank");
        QList<ReportEntry> entries{entry(bank, "1234.00", Rupees, false, 101), entry(bank, "2000.00", Rupees, false, 102),
                                   entry(bank, "3000.00", Rupees, false, 103), entry(bank, "4000.00", Rupees, false, 104)};
        // Arabic payee.
        entries[1].payee = QStringLiteral("محمد علي");
        // A Devanagari payee too long for the 20-character column, so it has to be cut.
        entries[2].payee = QStringLiteral("राम कुमार शर्मा वर्मा अग्रवाल पुत्र श्री रामेश्वर प्रसाद");
        // Tamil payee.
        entries[3].payee = QStringLiteral("முருகன் செல்வம்");
        pq::printer::QtPrinter printer;
        pdf::choice(path)(printer.settings());
        pq::reports::paymentRegister(entries, {}, PrintedAt).print(printer);

        const QList<pdf::Page> pages = pdf::read(path);
        QCOMPARE(pages.size(), 1);
        const QList<pdf::Word> &words = pages[0].words;
        const pdf::Word first = pages[0].word(QStringLiteral("1,234.00"));
        const pdf::Word latinPayee = pages[0].word(QStringLiteral("Ram"));
        // The payee's column: 20 characters of the fixed pitch, measured on the amount column.
        const double pitch = (first.xMax - first.xMin) / 8;
        const double payeeEnd = latinPayee.xMin + 20 * pitch;
        const char *amounts[] = {"1,234.00", "2,000.00", "3,000.00", "4,000.00"};
        for (int i = 0; i < 4; ++i) {
            // Cheque numbers are printed zero-padded to six digits, so 101 + i gives "000101" to
            // "000104".
            const pdf::Word cheque = pages[0].word(QStringLiteral("%1").arg(101 + i, 6, 10, QLatin1Char('0')));
            // The cheque number must be found as its own word; its yMin then picks out the words
            // on the same row.
            QVERIFY(!cheque.text.isEmpty());
            bool amountFound = false;
            for (const pdf::Word &w : words) {
                if (qAbs(w.yMin - cheque.yMin) > 1)
                    continue;
                if (w.text == QLatin1String(amounts[i])) {
                    amountFound = true;
                    // Each row's amount must end within 0.3 of where the first amount ends.
                    QVERIFY2(qAbs(w.xMax - first.xMax) < 0.3, qPrintable(QStringLiteral("%1 ends at %2").arg(w.text).arg(w.xMax)));
                } else if (w.xMin > latinPayee.xMin - 0.3 && w.xMin < payeeEnd) {
                    QVERIFY2(w.xMax < payeeEnd + 0.3, qPrintable(QStringLiteral("%1 ends at %2, its column at %3")
                                                                     .arg(w.text).arg(w.xMax).arg(payeeEnd)));
                }
            }
            QVERIFY2(amountFound, amounts[i]);
        }
        // The Arabic payee stands in the payee's column.
        const QStringList arabic = QStringList{QStringLiteral("محمد"), QStringLiteral("علي")};
        // Checked over all words, not row by row, so an Arabic word placed left of the column is
        // caught too; the row loop only tests words that start inside it.
        for (const pdf::Word &w : words) {
            if (arabic.contains(w.text))
                QVERIFY2(w.xMin > latinPayee.xMin - 0.3 && w.xMax < payeeEnd + 0.3, qPrintable(w.text));
        }
    }

    // A total per currency, with its symbol and name; one cheque is "1 cheque"; the filter as typed
    // under its column's caption.
    void registerLinesSayWhatTheyCount()
    {
        const QString bank = QStringLiteral("State Bank");
        const QStringList page =
            pq::reports::paymentRegister({entry(bank, "101.09", ArgentinePesos), entry(bank, "3000.00", MexicanPesos),
                                          entry(bank, "200.21", MexicanPesos)},
                                         {{QStringLiteral("Pay Name"), QStringLiteral(" Rep*")},
                                          {QStringLiteral("Bank Name"), QStringLiteral("St")}},
                                         PrintedAt)
                .pages(60)
                .first();
        QStringList lines;
        for (const QString &line : page)
            lines << line.simplified();
        // Checked on the raw page, so the leading space and the asterisk of " Rep*" must survive
        // exactly; filters appear in the order given.
        QVERIFY(page.contains(QStringLiteral("Filter: Pay Name \" Rep*\", Bank Name \"St\"")));
        QVERIFY(lines.contains(QStringLiteral("3 entries")));
        QVERIFY2(lines.contains(QStringLiteral("State Bank 1 cheque 101.09 $ ARS Pesos")), qPrintable(lines.join(u'\n')));
        // MXN 3000.00 + 200.21 = 3,200.21 over 2 cheques, apart from the ARS total of the same
        // symbol.
        QVERIFY(lines.contains(QStringLiteral("State Bank 2 cheques 3,200.21 $ MXN Pesos")));

        const QStringList one = pq::reports::paymentRegister({entry(bank, "1.00")}, {}, PrintedAt).pages(60).first();
        QVERIFY(one.contains(QStringLiteral("Filter: none")));
        // The singular forms: "1 entry" here, "1 cheque" in the totals above.
        QVERIFY(one.contains(QStringLiteral("1 entry")));
    }

    // Each book's spoiled leaves stand under it; one that lies in no book is still listed.
    void chequeBookReportCountsEachBooksLeaves()
    {
        pq::reports::BankBooks bank{QStringLiteral("State Bank"),
                                    pq::data::LeafRules({{1, 1, 101, 150, QDate(2026, 12, 1)}, {2, 1, 201, 210, {}}},
                                                        {101, 102, 103, 201}, {103, 104, 205, 999}),
                                    {{1, 104, QStringLiteral("Torn"), QDate(2026, 12, 10), 0},
                                     {1, 205, QString(), QDate(2026, 12, 11), 0},
                                     {1, 999, QStringLiteral("Old book"), QDate(2026, 12, 12), 0}}};
        const QList<QStringList> pages = pq::reports::chequeBookReport({bank}, PrintedAt).pages(60);
        QCOMPARE(pages.size(), 1);
        // Drops the five heading lines, then collapses padding as above.
        QStringList body = pages[0].mid(5);
        for (QString &line : body)
            line = line.simplified();
        // In each book line the last three figures add up to its leaf count: 2 + 2 + 46 = 50 and 1
        // + 1 + 8 = 10. Leaf 205 falls in 201 to 210 and is listed under that book. The leaf with
        // an empty reason reads "no reason given", and 999, in neither range, comes last under its
        // own line.
        QCOMPARE(body, (QStringList{QStringLiteral("State Bank 000101 to 000150 01/12/2026 50 2 2 46"),
                                    QStringLiteral("spoiled 000104 on 10/12/2026: Torn"),
                                    QStringLiteral("State Bank 000201 to 000210 10 1 1 8"),
                                    QStringLiteral("spoiled 000205 on 11/12/2026: no reason given"),
                                    QStringLiteral("State Bank: spoiled leaves in no book"),
                                    QStringLiteral("spoiled 000999 on 12/12/2026: Old book")}));
    }
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
