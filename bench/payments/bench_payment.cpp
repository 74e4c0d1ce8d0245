// The payment form over registers of 10,000 to 1,000,000 payments of 20 banks with 5,000 distinct
// payees, their entry dates in entry order or in random order: opening it, the next entry, pressing
// Add and Edit, a save (new and changed) and a delete with the list's refresh, a one-letter filter,
// a header sort, and "P&rint Selected" of 1,000 ticked cheques. Each figure stands beside what
// sqlite3 itself takes to step the same statements in the same run (raw_ms), and the open beside
// the resident and peak memory it leaves.
//
// Registers are made once into /tmp/payquill-bench/ and kept (the 1,000,000 takes minutes here).
// Sizes to run: PAYQUILL_BENCH_SIZES (e.g. "10000,100000"); all four when unset. The peak is the
// process's own since the open began (VmHWM after a reset through /proc/self/clear_refs).

#include "BenchMain.h"
#include "FormBench.h"
#include "LayoutFixtures.h"
#include "ResidentMemory.h"
#include "TempDatabase.h"

#include "chequebook/ChequeLayout.h"
#include "controls/host/AutoComboHost.h"
#include "controls/host/ZelTextHost.h"
#include "data/ConnectionSettings.h"
#include "data/Schema.h"
#include "data/Statements.h"
#include "forms/FormResources.h"
#include "payments/frmPayment.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/GraphicalButton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

using pq::chequebook::ChequeLayout;
using pq::payments::frmPayment;

// Bank ids run from 1 to 20; each generated payment takes random() % Banks + 1.
constexpr int Banks = 20;
constexpr int Payees = 5000;
// Entry dates are whole-day offsets from 2015-01-01 within this span.
constexpr int DateSpan = 3650; // ten years of entry dates
// Grid column whose filter cell and header are used; it is also the third argument of SortPayName.
constexpr int PayNameColumn = 6;
// The tick in BM_PrintSelected marks every (size / Ticked)-th EntryId, so a 100,000 register gets
// every 100th id, about 1,000 rows.
constexpr int Ticked = 1000;

// One register on disk, made once.
struct Register
{
    QString dir;
    QString connectionString;
    QString path;
};

Register makeRegister(int size, bool randomDates)
{
    // One directory per size and ordering, for example register-10000-random, so the eight
    // registers never share a file.
    const QString dir = QStringLiteral("/tmp/payquill-bench/register-%1-%2").arg(size).arg(randomDates ? "random" : "ordered");
    Register r{dir, pq::data::buildConnectionString(dir, TempDatabase::Password),
               QDir(dir).filePath(QLatin1String(pq::data::DatabaseFileName))};
    // The "complete" marker is written only after the commit, so a build that was cut off has none
    // and is wiped and made again.
    const QString done = QDir(dir).filePath(QStringLiteral("complete"));
    if (QFile::exists(done))
        return r;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    std::fprintf(stderr, "making a register of %d payments in %s\n", size, qPrintable(dir));
    pq::data::createDatabase(r.path, TempDatabase::Password);
    pq::db::Connection connection(r.connectionString);
    pq::db::Transaction transaction(connection);
    for (int b = 1; b <= Banks; ++b)
        pq::chequebook::addBank(connection, {QStringLiteral("Bank %1 of Commerce").arg(b, 2, 10, QLatin1Char('0')), 71,
                                             ChequeLayout::defaults(), QStringLiteral("001234567"),
                                             QStringLiteral("For Traders"), QStringLiteral("Signatory")});
    // Payee p is named from first[p % 8], last[p / 8 % 8] and p itself; payee 9 gives "Sita Sharma
    // 9", and the number keeps all 5,000 names distinct.
    const QStringList first = {"Ram", "Sita", "Mohan", "Geeta", "Anil", "Rekha", "Suresh", "Priya"};
    const QStringList last = {"Kumar", "Sharma", "Patel", "Iyer", "Singh", "Das", "Rao", "Nair"};
    const QString insert = QStringLiteral(
        "INSERT INTO Bank_Entry (BankId, ChequeNo, EntryDate, ChequeDate, CurrencyId, Pay1, Pay2, Amount, "
        "Rupees1, Rupees2, AccountNo, PayesAC, PrintCheque, CancledFlag) "
        "VALUES (?, ?, ?, ?, 71, ?, ?, ?, 'One Thousand', 'Only', '001234567', 1, 0, 0)");
    // The fixed seed makes each register identical whenever it is rebuilt.
    std::mt19937 random(42);
    const QDate start(2015, 1, 1);
    for (int i = 0; i < size; ++i) {
        // In entry order, day = i * DateSpan / size, so entry 5,000 of 10,000 falls on day 1,825.
        // The qint64 keeps i * 3650 from overflowing int at a million rows, where it reaches
        // 3.65e9.
        const int day = randomDates ? int(random() % DateSpan) : int(qint64(i) * DateSpan / size);
        const QDate date = start.addDays(day);
        const int payee = int(random() % Payees);
        // Cheque numbers run 100000 + i. Every seventh entry has a null ChequeDate, one payee in
        // three gets "& Sons" as Pay2, and amounts are raw Money values in multiples of 100.
        connection.execute({insert,
                            {int(random() % Banks) + 1, 100000 + i, date,
                             i % 7 == 0 ? QVariant() : QVariant(date.addDays(3)),
                             QStringLiteral("%1 %2 %3").arg(first[payee % 8], last[payee / 8 % 8]).arg(payee),
                             payee % 3 == 0 ? QStringLiteral("& Sons") : QString(),
                             QVariant::fromValue(pq::db::Money::fromRaw(qint64(random() % 100000000) * 100))}});
    }
    transaction.commit();
    QFile marker(done);
    // Opening for writing creates the empty marker file; its contents are never read.
    marker.open(QIODevice::WriteOnly);
    return r;
}

// Caches one Register per (size, ordering) for the process. std::map keeps elements in place on
// later emplaces, so the references handed out stay valid.
const Register &registerOf(int size, bool randomDates)
{
    static std::map<std::pair<int, bool>, Register> made;
    auto found = made.find({size, randomDates});
    if (found == made.end())
        found = made.emplace(std::pair{size, randomDates}, makeRegister(size, randomDates)).first;
    return found->second;
}

// sqlite3 on its own over the same file: the engine's share of each figure.
class RawDatabase
{
public:
    explicit RawDatabase(const QString &path)
    {
        // SQLITE_OPEN_NOMUTEX turns off the handle's own locking; only the benchmark thread uses
        // it.
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        const QByteArray key = TempDatabase::Password.toUtf8();
        // The same password the register was created with; without it the file cannot be read.
        sqlite3_key(m_db, key.constData(), int(key.size()));
        // Waits up to 5 seconds for a lock instead of failing at once while another connection
        // holds the file.
        sqlite3_busy_timeout(m_db, 5000);
        // With FULL, each raw COMMIT waits for the data to reach disk, and the Save and Delete raw
        // figures include that wait.
        run(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;

    // Steps the statement to its end, reading every cell as the row set would.
    void run(const pq::db::Statement &statement)
    {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = statement.sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(m_db));
            return;
        }
        // Every parameter is bound as a 64-bit integer, and SQLite numbers them from 1.
        for (int i = 0; i < statement.params.size(); ++i)
            sqlite3_bind_int64(stmt, i + 1, statement.params[i].toLongLong());
        const int columns = sqlite3_column_count(stmt);
        qint64 sink = 0;
        // Every column of every row is read. The sum of integers, truncated doubles, and text
        // lengths plus first bytes is passed to DoNotOptimize so none of the reads can be dropped.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: sink += sqlite3_column_int64(stmt, c); break;
                case SQLITE_FLOAT: sink += qint64(sqlite3_column_double(stmt, c)); break;
                case SQLITE_TEXT: sink += sqlite3_column_bytes(stmt, c) + *sqlite3_column_text(stmt, c); break;
                default: break;
                }
            }
        }
        benchmark::DoNotOptimize(sink);
        sqlite3_finalize(stmt);
    }
    // Plain SQL without parameters.
    void run(const QString &sql) { run(pq::db::Statement{sql, {}}); }

    // Milliseconds the statements take, run one after another.
    double time(const std::function<void()> &steps)
    {
        // steady_clock measures wall time and is unaffected by changes to the system clock.
        const auto start = std::chrono::steady_clock::now();
        steps();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    qint64 scalar(const QString &sql)
    {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr);
        // Returns the first column of the first row. max() over an empty table yields a NULL,
        // which reads as 0, and no row at all also gives 0.
        const qint64 value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        return value;
    }

private:
    sqlite3 *m_db = nullptr;
};

namespace S = pq::data::Statements;

BenchDialogs &dialogs()
{
    // One instance shared by startForms in main and by BM_PrintSelected, which sets its pdfPath.
    static BenchDialogs d;
    return d;
}

frmPayment &form()
{
    return frmPayment::instance();
}

// The form on a register, as the toolbar opens it.
const Register &useRegister(benchmark::State &state)
{
    // range(0) is the register size and range(1) the ordering flag. The connection string is set
    // before load so the form opens on this register.
    const Register &r = registerOf(int(state.range(0)), state.range(1) != 0);
    pq::forms::FormResources::setConnectionString(r.connectionString);
    return r;
}

void openForm()
{
    form().load();
    // Runs the events that loading posts, so their work counts toward the open.
    QApplication::processEvents();
}

void closeForm()
{
    form().unload();
    // Deletes the widgets scheduled with deleteLater now rather than at some later event loop, so
    // the next open starts without them.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QLineEdit *editOf(QWidget *host)
{
    // The first QLineEdit under the host control is the one clicked and typed into.
    return host->findChild<QLineEdit *>();
}

// Clicks into a box; keys then go where the click put the focus, as a user's would.
QWidget *clickInto(QWidget *host)
{
    QTest::mouseClick(editOf(host), Qt::LeftButton);
    return QApplication::focusWidget();
}

void typeOver(QWidget *host, const QString &text)
{
    QWidget *box = clickInto(host);
    // Home and then Shift+End select the whole text, so the typed text replaces it instead of
    // being appended.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(box, text);
}

int shownEntryId()
{
    // EntryId of the list recordset's current row, which is the entry the form shows.
    const pq::db::Recordset &list = *form().rsList();
    return list.value(QStringLiteral("EntryId")).toInt();
}

// What the form reads when it opens with its first entry shown.
void rawOpen(RawDatabase &raw, int firstEntry)
{
    // Bank 1 and currency 71 are fixed here and are not read from the first entry.
    raw.run(S::paymentListRows());
    raw.run(S::bankList());
    raw.run(S::currencyChoice());
    raw.run(S::entryById(firstEntry));
    raw.run(S::bankById(1));
    raw.run(S::currencyById(71));
}

void resetPeak()
{
    // On Linux, writing "5" to clear_refs resets VmHWM to the current resident size. If the file
    // cannot be opened, the peak counts from process start.
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

double peakMegabytes()
{
    double kib = 0;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            // VmHWM is reported in kB; the result stays 0 when the line is absent.
            if (std::sscanf(line, "VmHWM: %lf", &kib) == 1)
                break;
        }
        std::fclose(f);
    }
    return kib / 1024.0;
}

void BM_OpenForm(benchmark::State &state)
{
    const Register &r = useRegister(state);
    RawDatabase raw(r.path);
    for (auto _ : state) {
        state.PauseTiming();
        // The reset is untimed, so only openForm is measured. The counters are overwritten each
        // iteration, and the last iteration's values are the ones reported.
        resetPeak();
        state.ResumeTiming();
        openForm();
        state.PauseTiming();
        state.counters["rss_MB"] = residentMegabytes();
        state.counters["peak_MB"] = peakMegabytes();
        // A cheque number of "0" is taken to mean the form opened with no entry shown.
        if (form().txtChequeNo->text() == QLatin1String("0"))
            state.SkipWithError("no entry shown");
        const int first = shownEntryId();
        closeForm();
        // The raw figure is taken after the form has closed, with the clock paused, using the
        // entry the form had shown.
        state.counters["raw_ms"] = raw.time([&] { rawOpen(raw, first); });
        state.ResumeTiming();
    }
}

void BM_NextEntry(benchmark::State &state)
{
    const Register &r = useRegister(state);
    RawDatabase raw(r.path);
    // Opened once; each iteration is a single Next click moving on from wherever the last one
    // stopped.
    openForm();
    for (auto _ : state)
        form().cmdNext->click();
    const int shown = shownEntryId();
    // Only the entry reached by the final click is replayed raw, with currency 71 read twice.
    state.counters["raw_ms"] = raw.time([&] {
        raw.run(S::entryById(shown));
        raw.run(S::bankById(1));
        raw.run(S::currencyById(71));
        raw.run(S::currencyById(71));
    });
    closeForm();
}

// Add or Edit pressed (into the entry), then Clear, which is not timed.
void BM_PressAddOrEdit(benchmark::State &state)
{
    const Register &r = useRegister(state);
    RawDatabase raw(r.path);
    const bool edit = state.range(2) != 0;
    openForm();
    // The cast gives both branches of the conditional the same pointer type.
    QAbstractButton *button = edit ? static_cast<QAbstractButton *>(form().cmdEdit) : form().cmdAdd;
    for (auto _ : state) {
        button->click();
        state.PauseTiming();
        // Still in Browse after the click means the form never entered Add or Edit.
        if (form().mode() == pq::forms::DataForm::Mode::Browse)
            state.SkipWithError("not entering");
        form().cmdClear->click();
        state.ResumeTiming();
    }
    // Items in the Pay1 list after the last iteration, which shows how much the entry mode loaded.
    state.counters["payees"] = form().cmbPay1->listCount();
    state.counters["raw_ms"] = raw.time([&] {
        raw.run(S::bankList());
        raw.run(S::currencyChoice());
    });
    closeForm();
}

// A save: a new payment (Add, bank, cheque number, amount typed untimed), or the shown one changed
// (Edit, amount); the click on Save or Update is timed, list refresh and details included.
void BM_Save(benchmark::State &state)
{
    const Register &r = useRegister(state);
    RawDatabase raw(r.path);
    const bool update = state.range(2) != 0;
    // Every row above this id is deleted at the end, so later runs see the register as it was
    // built.
    const qint64 lastBefore = raw.scalar(QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"));
    openForm();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (update) {
            form().cmdEdit->click();
        } else {
            form().cmdAdd->click();
            QWidget *bank = clickInto(form().cmbBankName);
            // Typed to match a bank made by makeRegister, whose names pad the number to two digits
            // ("Bank 07 of Commerce"); Return picks it.
            QTest::keyClicks(bank, QStringLiteral("Bank 07"));
            QTest::keyClick(bank, Qt::Key_Return);
            // 900000000 + n is different for each iteration and above every generated cheque
            // number (at most 1,099,999), so no new entry repeats an existing cheque.
            typeOver(form().txtChequeNo, QString::number(900000000 + n));
        }
        typeOver(form().txtAmount, QString::number(1500 + n++));
        // Only the next click is timed. In entry mode the same Add or Edit button performs the
        // save.
        state.ResumeTiming();
        (update ? static_cast<QAbstractButton *>(form().cmdEdit) : form().cmdAdd)->click();
    }
    // Checked once after the loop: the last save has to have returned the form to Browse.
    if (form().mode() != pq::forms::DataForm::Mode::Browse)
        state.SkipWithError("not saved");
    const int shown = shownEntryId();
    closeForm();
    // The engine's part: the duplicate check, the write with its commit, the row read back and
    // the list's row of it.
    state.counters["raw_ms"] = raw.time([&] {
        raw.run(S::entriesWithCheque(7, 999999999));
        raw.run(QStringLiteral("BEGIN IMMEDIATE"));
        raw.run(update ? pq::db::Statement{QStringLiteral("UPDATE Bank_Entry SET Narration = 'x' WHERE EntryId = ?"),
                                           {shown}}
                       : pq::db::Statement{QStringLiteral("INSERT INTO Bank_Entry (BankId, ChequeNo, EntryDate, "
                                                          "CurrencyId, Amount) VALUES (7, 999999999, "
                                                          "'2024-06-01', 71, 15000000)"),
                                           {}});
        raw.run(QStringLiteral("COMMIT"));
        raw.run(S::entryById(shown));
        raw.run(S::paymentListEntry(shown));
    });
    // Removes the entries SaveNew added and the raw insert. SaveUpdate adds none, but its raw
    // UPDATE leaves Narration set to 'x' on the shown entry.
    raw.run(pq::db::Statement{QStringLiteral("DELETE FROM Bank_Entry WHERE EntryId > ?"), {lastBefore}});
}

// Deleting the shown payment (the newest, added for the purpose before the form opened).
void BM_Delete(benchmark::State &state)
{
    const Register &r = useRegister(state);
    RawDatabase raw(r.path);
    const qint64 lastBefore = raw.scalar(QStringLiteral("SELECT max(EntryId) FROM Bank_Entry"));
    // Eleven rows: ten for the ten form deletes set by deleteIterations, and one left over for the
    // raw delete. Their 2099 date places them after every generated entry, whose dates span ten
    // years from 2015.
    for (int i = 0; i < 11; ++i)
        raw.run(pq::db::Statement{QStringLiteral("INSERT INTO Bank_Entry (BankId, ChequeNo, EntryDate, CurrencyId, "
                                                 "Amount, Pay1) VALUES (3, ?, '2099-01-01', 71, 10000, 'To delete')"),
                                  {800000000 + i}});
    openForm();
    for (auto _ : state)
        form().cmdDelete->click();
    closeForm();
    // After the form deletes, the highest remaining id is the one the raw figure deletes.
    const int last = int(raw.scalar(QStringLiteral("SELECT max(EntryId) FROM Bank_Entry")));
    state.counters["raw_ms"] = raw.time([&] {
        raw.run(QStringLiteral("BEGIN IMMEDIATE"));
        raw.run(pq::db::Statement{QStringLiteral("DELETE FROM Bank_Entry WHERE EntryId = ?"), {last}});
        raw.run(QStringLiteral("COMMIT"));
        raw.run(S::paymentListEntry(last));
    });
    // Clears whatever is left above lastBefore if any form delete did not go through.
    raw.run(pq::db::Statement{QStringLiteral("DELETE FROM Bank_Entry WHERE EntryId > ?"), {lastBefore}});
}
void deleteIterations(benchmark::internal::Benchmark *b)
{
    // Must stay at or below the eleven rows BM_Delete inserts, or the form would start deleting
    // register entries.
    b->Iterations(10);
}

// One letter typed under "Pay Name" (timed), then taken out again (not timed).
void BM_FilterOneLetter(benchmark::State &state)
{
    useRegister(state);
    openForm();
    QLineEdit *cell = form().TDBGrid1->filterCell(PayNameColumn);
    // Focuses the filter cell once; each iteration then types 'R' (timed), and Backspace restores
    // the full list untimed.
    QTest::mouseClick(cell, Qt::LeftButton);
    for (auto _ : state) {
        QTest::keyClick(cell, Qt::Key_R);
        state.PauseTiming();
        // Rows left by the 'R' filter, from the last iteration.
        state.counters["rows"] = form().rsList()->recordCount();
        QTest::keyClick(cell, Qt::Key_Backspace);
        state.ResumeTiming();
    }
    closeForm();
}

// A click on a column's header; each click turns the order round.
void BM_SortByHeader(benchmark::State &state)
{
    useRegister(state);
    openForm();
    QHeaderView *header = form().TDBGrid1->horizontalHeader();
    const int column = int(state.range(2));
    for (auto _ : state)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 10, 5));
    closeForm();
}

// "P&rint Selected" with 1,000 entries ticked across the register.
void BM_PrintSelected(benchmark::State &state)
{
    const Register &r = useRegister(state);
    RawDatabase raw(r.path);
    const int size = int(state.range(0));
    const auto tick = [&](int flag) {
        // A flag of -1 ticks and 0 unticks, using the same modulus so both touch the same rows.
        raw.run(QStringLiteral("UPDATE Bank_Entry SET PrintCheque = %1 WHERE EntryId % %2 = 0").arg(flag).arg(size / Ticked));
    };
    tick(-1);
    // PDF_MB below is read from the file at this path.
    dialogs().pdfPath = QDir(r.dir).filePath(QStringLiteral("batch.pdf"));
    openForm();
    for (auto _ : state)
        form().Command1->click();
    state.counters["PDF_MB"] = double(QFileInfo(dialogs().pdfPath).size()) / 1e6;
    closeForm();
    // Unticks the rows and deletes the PDF so the register stays as it was built for later runs.
    tick(0);
    dialogs().pdfPath.clear();
    QFile::remove(QDir(r.dir).filePath(QStringLiteral("batch.pdf")));
}

std::vector<int> sizes()
{
    // A comma-separated list in which empty items are skipped and items that are not numbers
    // become 0.
    const QString wanted = qEnvironmentVariable("PAYQUILL_BENCH_SIZES", QStringLiteral("10000,100000,300000,1000000"));
    std::vector<int> result;
    for (const QString &size : wanted.split(u',', Qt::SkipEmptyParts))
        result.push_back(size.toInt());
    return result;
}

void registerAll()
{
    using benchmark::RegisterBenchmark;
    // Every size runs with both orderings. The fixed iteration counts keep the million-row
    // registers bounded, and Open runs only twice at 1,000,000.
    for (const int size : sizes()) {
        for (const int randomDates : {0, 1}) {
            const std::vector<int64_t> args{size, randomDates};
            // Captures size and randomDates by reference; that is sound because each call happens
            // within the same loop pass.
            const auto withArg = [&](int64_t third) { return std::vector<int64_t>{size, randomDates, third}; };
            RegisterBenchmark("Open", BM_OpenForm)->Args(args)->Iterations(size >= 1000000 ? 2 : 3)->Unit(benchmark::kMillisecond);
            RegisterBenchmark("NextEntry", BM_NextEntry)->Args(args)->Iterations(50)->Unit(benchmark::kMillisecond);
            RegisterBenchmark("PressAdd", BM_PressAddOrEdit)->Args(withArg(0))->Iterations(5)->Unit(benchmark::kMillisecond);
            RegisterBenchmark("PressEdit", BM_PressAddOrEdit)->Args(withArg(1))->Iterations(5)->Unit(benchmark::kMillisecond);
            RegisterBenchmark("SaveNew", BM_Save)->Args(withArg(0))->Iterations(10)->Unit(benchmark::kMillisecond);
            RegisterBenchmark("SaveUpdate", BM_Save)->Args(withArg(1))->Iterations(10)->Unit(benchmark::kMillisecond);
            RegisterBenchmark("Delete", BM_Delete)->Args(args)->Apply(deleteIterations)->Unit(benchmark::kMillisecond);
            RegisterBenchmark("FilterOneLetter", BM_FilterOneLetter)->Args(args)->Iterations(5)->Unit(benchmark::kMillisecond);
            RegisterBenchmark("SortPayName", BM_SortByHeader)->Args(withArg(PayNameColumn))->Iterations(4)->Unit(benchmark::kMillisecond);
            // Column 1 is the date column sorted by SortDate.
            RegisterBenchmark("SortDate", BM_SortByHeader)->Args(withArg(1))->Iterations(4)->Unit(benchmark::kMillisecond);
            RegisterBenchmark("PrintSelected", BM_PrintSelected)->Args(args)->Iterations(1)->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform's notes about the lists' popups would bury the figures.
    static QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            // Messages starting with these prefixes are dropped, and all others go on to the
            // handler that was installed before. previous is static so this captureless lambda,
            // which has to convert to a plain function pointer, can still reach it.
            if (!text.startsWith(QLatin1String("This plugin does not support")) && !text.startsWith(QLatin1String("OpenType")))
                previous(type, context, text);
        });
    return runBenchmarks(argc, argv, [] {
        // Forms are started with the shared dialogs before the benchmarks are registered.
        startForms(QString(), dialogs());
        registerAll();
    });
}
