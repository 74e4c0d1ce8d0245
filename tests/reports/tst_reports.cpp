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

Money money(const char *text) { return *Money::fromString(QString::fromLatin1(text)); }

ReportEntry entry(const QString &bank, const char *amount, const QString &symbol = QStringLiteral("Rs"),
                  bool spoiled = false, qint64 chequeNo = 101)
{
    ReportEntry e;
    e.entryDate = QDate(2026, 12, 16);
    e.chequeNo = chequeNo;
    e.bank = bank;
    e.payee = QStringLiteral("Ram Kumar");
    e.amount = money(amount);
    e.symbol = symbol;
    e.spoiled = spoiled;
    return e;
}

const QDateTime PrintedAt(QDate(2026, 12, 16), QTime(14, 2));

} // namespace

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
        const QString rs = QStringLiteral("Rs");
        const QString usd = QStringLiteral("$");

        QTest::newRow("none") << QList<ReportEntry>{} << QList<BankTotal>{};
        QTest::newRow("paise add up exactly")
            << QList<ReportEntry>{entry(sbi, "0.10"), entry(sbi, "0.20"), entry(sbi, "0.70")}
            << QList<BankTotal>{{sbi, rs, 3, money("1.00")}};
        QTest::newRow("ten thousand single paise")
            << QList<ReportEntry>(10000, entry(sbi, "0.01")) << QList<BankTotal>{{sbi, rs, 10000, money("100.00")}};
        QTest::newRow("crores carry")
            << QList<ReportEntry>{entry(sbi, "99999999.99"), entry(sbi, "0.01")}
            << QList<BankTotal>{{sbi, rs, 2, money("100000000.00")}};
        QTest::newRow("banks and currencies apart, by bank then symbol")
            << QList<ReportEntry>{entry(sbi, "10.05"), entry(city, "1.50", usd), entry(sbi, "2.25", usd),
                                  entry(city, "3.00"), entry(sbi, "0.95")}
            << QList<BankTotal>{{city, usd, 1, money("1.50")}, {city, rs, 1, money("3.00")},
                                {sbi, usd, 1, money("2.25")}, {sbi, rs, 2, money("11.00")}};
        QTest::newRow("letter case of a bank name is one bank")
            << QList<ReportEntry>{entry(sbi, "1.11"), entry(QStringLiteral("STATE BANK"), "2.22")}
            << QList<BankTotal>{{sbi, rs, 2, money("3.33")}};
        QTest::newRow("spoiled cheques pay nothing")
            << QList<ReportEntry>{entry(sbi, "500.00", rs, true), entry(sbi, "0.05")}
            << QList<BankTotal>{{sbi, rs, 1, money("0.05")}};
    }

    void totalsPerBankAndCurrency()
    {
        QFETCH(QList<ReportEntry>, entries);
        QFETCH(QList<BankTotal>, totals);
        QCOMPARE(pq::reports::totalsByBankAndCurrency(entries), totals);
    }

    // The report lists what the list shows: its filter and its order.
    void listedEntriesFollowTheListsFilterAndOrder()
    {
        using pq::db::FieldType;
        pq::db::Recordset list;
        list.openInMemory({{QStringLiteral("EntryId"), FieldType::Long},
                           {QStringLiteral("EntryDate"), FieldType::Date},
                           {QStringLiteral("ChequeNo"), FieldType::Long},
                           {QStringLiteral("Amount"), FieldType::Money},
                           {QStringLiteral("BankName"), FieldType::Text},
                           {QStringLiteral("Symbol"), FieldType::Text},
                           {QStringLiteral("PayName"), FieldType::Text},
                           {QStringLiteral("CancledFlag"), FieldType::Integer},
                           {QStringLiteral("Printed"), FieldType::Text}});
        const auto add = [&](int id, qint64 cheque, const QString &bank, const char *amount, int cancelled,
                             const QString &printed) {
            list.addNew();
            list.setValue(QStringLiteral("EntryId"), id);
            list.setValue(QStringLiteral("EntryDate"), QDate(2026, 12, id));
            list.setValue(QStringLiteral("ChequeNo"), qlonglong(cheque));
            list.setValue(QStringLiteral("Amount"), QString::fromLatin1(amount));
            list.setValue(QStringLiteral("BankName"), bank);
            list.setValue(QStringLiteral("Symbol"), QStringLiteral("Rs"));
            list.setValue(QStringLiteral("PayName"), QStringLiteral("Payee %1").arg(id));
            list.setValue(QStringLiteral("CancledFlag"), cancelled);
            list.setValue(QStringLiteral("Printed"), printed);
            list.update();
        };
        add(1, 103, QStringLiteral("State Bank"), "12,345.67", 0, QStringLiteral("2026-12-16 14:02"));
        add(2, 101, QStringLiteral("City Bank"), "1.00", 0, QString());
        add(3, 102, QStringLiteral("State Bank"), "2.00", 1, QString());
        list.setFilter(QStringLiteral("BankName LIKE 'St*'"));
        list.setSort(QStringLiteral("ChequeNo Asc"));

        const QList<ReportEntry> entries = pq::reports::listedEntries(list);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].chequeNo, qint64(102));
        QVERIFY(entries[0].spoiled);
        QCOMPARE(entries[1].amount, money("12345.67"));
        QCOMPARE(entries[1].printed, QStringLiteral("2026-12-16 14:02"));
        QCOMPARE(entries[1].entryDate, QDate(2026, 12, 1));
    }

    void pagesCarryTheHeadingAndTheirNumbers()
    {
        QList<ReportEntry> entries;
        for (int i = 0; i < 25; ++i)
            entries << entry(QStringLiteral("State Bank"), "1.00", QStringLiteral("Rs"), false, 101 + i);
        const pq::reports::ReportDocument doc =
            pq::reports::paymentRegister(entries, QStringLiteral("BankName LIKE 'St*'"), PrintedAt);
        // 7 heading lines and 10 body lines a page: 25 entries, a blank, the totals' title and one total.
        const QList<QStringList> pages = doc.pages(17);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[0][0].startsWith(QStringLiteral("Payment Register")));
        QVERIFY(pages[0][0].endsWith(QStringLiteral("Page 1 of 3")));
        QVERIFY(pages[2][0].endsWith(QStringLiteral("Page 3 of 3")));
        for (const QStringList &page : pages) {
            QVERIFY(page.contains(QStringLiteral("Filter: BankName LIKE 'St*'")));
            QVERIFY(page.size() <= 17);
        }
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
            pq::reports::paymentRegister({entry(QStringLiteral("State Bank"), "1.00")}, QString(), PrintedAt);
        pq::printer::RecordingPrinter printer;
        dialogs.answerDialog(false);
        doc.print(printer);
        dialogs.answerDialog(true);
        doc.print(printer);
        pq::printer::setPreviewWanted(false);
        QCOMPARE(printer.previews().size(), 2);
        QVERIFY(printer.previews().first().first().leaf.isNull());
        QCOMPARE(printer.documents().size(), 1);
        QCOMPARE(printer.previews().last().first().texts, printer.documents().first().first());
    }

    // The largest cheque amount and a total beyond it stand whole in their columns.
    void amountsAreNeverCut()
    {
        const QList<ReportEntry> entries{entry(QStringLiteral("State Bank"), "999999999999.99"),
                                         entry(QStringLiteral("State Bank"), "999999999999.99")};
        const QStringList page = pq::reports::paymentRegister(entries, QString(), PrintedAt).pages(60).first();
        QCOMPARE(page.filter(QStringLiteral(" 999,999,999,999.99 Rs")).size(), 2);
        QCOMPARE(page.filter(QStringLiteral(" 1,999,999,999,999.98 Rs")).size(), 1);
    }

    void reportPdfReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("register.pdf"));
        QList<ReportEntry> entries{entry(QStringLiteral("State Bank"), "1234567.89"),
                                   entry(QStringLiteral("State Bank"), "0.11", QStringLiteral("Rs"), false, 102),
                                   entry(QStringLiteral("City Bank"), "50.00", QStringLiteral("Rs"), true, 7)};
        entries[0].printed = QStringLiteral("2026-12-16 14:02 changed");
        pq::printer::QtPrinter printer;
        pdf::choice(path)(printer.settings());
        pq::reports::paymentRegister(entries, QString(), PrintedAt).print(printer);

        const QList<pdf::Page> pages = pdf::read(path);
        QCOMPARE(pages.size(), 1);
        const QStringList words = pages[0].texts();
        for (const char *expected : {"Payment", "Register", "Page", "16/12/2026", "Filter:", "none", "000101",
                                     "1,234,567.89", "Spoiled", "changed", "1,234,568.00"})
            QVERIFY2(words.contains(QLatin1String(expected)), expected);
        QVERIFY(!words.contains(QStringLiteral("50.00")) || words.count(QStringLiteral("50.00")) == 1);
        // Columns line up: each amount's right edge is the same.
        const pdf::Word big = pages[0].word(QStringLiteral("1,234,567.89"));
        const pdf::Word small = pages[0].word(QStringLiteral("0.11"));
        QVERIFY(qAbs(big.xMax - small.xMax) < 0.5);
        QVERIFY(small.yMin > big.yMin);
    }

    void chequeBookReportCountsEachBooksLeaves()
    {
        pq::reports::BankBooks bank{QStringLiteral("State Bank"),
                                    pq::data::LeafRules({{1, 1, 101, 150, QDate(2026, 12, 1)}, {2, 1, 201, 210, {}}},
                                                        {101, 102, 103, 201}, {103, 104}),
                                    {{1, 104, QStringLiteral("Torn"), QDate(2026, 12, 10), 0}}};
        const QList<QStringList> pages = pq::reports::chequeBookReport({bank}, PrintedAt).pages(60);
        QCOMPARE(pages.size(), 1);
        const QStringList &lines = pages[0];
        const auto lineWith = [&](const QString &part) {
            for (const QString &l : lines)
                if (l.contains(part))
                    return l.simplified();
            return QString();
        };
        QCOMPARE(lineWith(QStringLiteral("000101 to 000150")),
                 QStringLiteral("State Bank 000101 to 000150 01/12/2026 50 2 2 46"));
        QCOMPARE(lineWith(QStringLiteral("000201 to 000210")), QStringLiteral("State Bank 000201 to 000210 10 1 0 9"));
        QCOMPARE(lineWith(QStringLiteral("spoiled 000104")), QStringLiteral("spoiled 000104 on 10/12/2026: Torn"));
    }
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
