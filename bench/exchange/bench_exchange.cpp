// Exporting 100,000 payments against libxlsxwriter alone writing the same cells, side by side;
// importing 10,000-row .xls, .xlsx and .csv files and a 65,536-row .xlsx into a database of 20
// banks through the import form's two buttons, the reader program's start included; and reading a
// 1,000,000-row .csv and a 65,536-row .xlsx into the import list, against the reader program
// alone reading the same file, with the peak memory of either process.

#include "BenchMain.h"
#include "ResidentMemory.h"
#include "data/ConnectionSettings.h"
#include "data/Schema.h"
#include "data/Statements.h"
#include "exchange/ExportRecordsetToExcel.h"
#include "exchange/PaymentImport.h"
#include "exchange/frmImport.h"
#include "forms/FormResources.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/spreadsheet/SheetReader.h"
#include "platform/spreadsheet/WorkbookWriter.h"
#include "platform/ui/RecordingShell.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <random>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tuple>
#include <xlsxwriter.h>

namespace {

// The number of rows in the export database, which is also the rows counter of the export
// benchmark.
constexpr int Payments = 100000;
// The row count of each .xls, .xlsx and .csv import case; a 65,536-row .xlsx case is registered
// beside them.
constexpr int ImportRows = 10000;
// The import files name banks r % Banks + 1, so every file row names one of the 20 banks the
// Database inserts.
constexpr int Banks = 20;
const QString Password = QStringLiteral("bench;pass#%*");
const QStringList First = {"Ram", "Sita", "Mohan", "Geeta", "Anil", "Rekha", "Suresh", "Priya"};
const QStringList Last = {"Kumar", "Sharma", "Patel", "Iyer", "Singh", "Das", "Rao", "Nair"};

// The same text goes into Bank_Master and into the import files' Bank column; bankName(3), for
// example, is "Bank 3 of Commerce".
QString bankName(int b) { return QStringLiteral("Bank %1 of Commerce").arg(b); }

// A database of 20 banks with their layouts, in a folder of its own that also serves as home.
struct Database
{
    QTemporaryDir dir;
    pq::db::Connection connection;

    // With payments set to 0 (the import database), the tables hold banks but no entries, so a
    // count taken after an import equals the rows imported.
    explicit Database(int payments)
    {
        // HOME is process-wide, so whichever Database was built last decides it. XDG_CONFIG_HOME
        // is unset so it cannot point elsewhere. documents() is the Documents folder under that
        // home.
        qputenv("HOME", QFile::encodeName(dir.path()));
        qunsetenv("XDG_CONFIG_HOME");
        pq::data::createDatabase(dir.filePath(QStringLiteral("mdac.dll")), Password);
        connection.open(connectionString());
        // Seed 42 and the same row pattern as the other payment benchmarks: no cheque date on
        // every seventh row, Pay2 on every third, print on every tenth.
        std::mt19937 random(42);
        pq::db::Transaction transaction(connection);
        for (int b = 1; b <= Banks; ++b)
            connection.execute({QStringLiteral("INSERT INTO Bank_Master (BankName, CurrencyId, AccountNo, ForName, "
                                               "Signature, Pay1StartX, Pay1EndX, Rupees1StartX, Rupees1EndX) "
                                               "VALUES (?, 71, ?, 'For Us', 'Partner', 800, 7000, 1200, 7000)"),
                                {bankName(b), QStringLiteral("AC%1").arg(b)}});
        const QString insert = QStringLiteral(
            "INSERT INTO Bank_Entry (BankId, ChequeNo, EntryDate, ChequeDate, CurrencyId, Pay1, Pay2, "
            "Amount, PrintCheque, CancledFlag) VALUES (?, ?, ?, ?, 71, ?, ?, ?, ?, 0)");
        const QDate start(2021, 1, 1);
        for (int i = 0; i < payments; ++i) {
            const QDate date = start.addDays(int(random() % 1100));
            connection.execute({insert,
                                {int(random() % Banks) + 1, 100000 + i, date,
                                 i % 7 == 0 ? QVariant() : QVariant(date.addDays(3)),
                                 First[int(random() % First.size())] + QStringLiteral(" ")
                                     + Last[int(random() % Last.size())],
                                 i % 3 == 0 ? QStringLiteral("& Sons") : QString(),
                                 QVariant::fromValue(pq::db::Money::fromRaw(qint64(random() % 100000000) * 100)),
                                 i % 10 == 0}});
        }
        transaction.commit();
    }
    // The string is built from the folder and Password on each call; the import form receives it
    // through FormResources.
    QString connectionString() const { return pq::data::buildConnectionString(dir.path(), Password); }
    QString documents() const { return QDir(dir.path()).filePath(QStringLiteral("Documents")); }
};

Database &exportDatabase()
{
    // Built on first use. When all benchmarks run, BM_LibxlsxwriterAlone builds it first through
    // exportCells, before its timed loop. When BM_OpenExportQuery runs alone, its first timed pass
    // pays for the fill.
    static Database db(Payments);
    return db;
}

void BM_ExportPaymentList(benchmark::State &state)
{
    Database &db = exportDatabase();
    pq::ui::RecordingShell shell;
    pq::ui::ScriptedDialogs dialogs;
    for (auto _ : state) {
        // A failed export marks the case as an error, but the remaining passes still run.
        if (!pq::exchange::exportPaymentList(db.connection, QString(), nullptr))
            state.SkipWithError("the export failed");
        state.PauseTiming();
        // Each pass starts with no Documents folder, so the earlier output is never present.
        QDir(db.documents()).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["rows"] = Payments;
}

// The part of the export that reads the rows, for telling the writing from the reading.
void BM_OpenExportQuery(benchmark::State &state)
{
    for (auto _ : state) {
        pq::db::Recordset rs;
        // The statement text is chosen by the database's engine.
        rs.open(exportDatabase().connection, pq::data::Statements::exportRows(exportDatabase().connection.engine()));
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

// The same cells, typed as the export types them, taken out of the database beforehand.
struct Cells
{
    // Dates are day counts from 1899-12-30, the spreadsheet serial; 2021-01-01, for example, is
    // 44197.
    std::vector<double> entryDate, chequeNo, chequeDate, amount, cancelled;
    std::vector<QByteArray> symbol, payName, bankName;
    std::vector<bool> print;
};

const Cells &exportCells()
{
    // An immediately invoked lambda fills the static once, so later calls only return it.
    static const Cells cells = [] {
        Cells c;
        pq::db::Recordset rs;
        rs.open(exportDatabase().connection, pq::data::Statements::exportRows(exportDatabase().connection.engine()));
        const QDate epoch(1899, 12, 30);
        // Columns are read by position 0..8 in the exportRows order, which is the same order as
        // the headings written beside them.
        for (int r = 0; r < rs.recordCount(); ++r) {
            const QVariant cheque = rs.valueAt(r, 2);
            c.entryDate.push_back(double(epoch.daysTo(rs.valueAt(r, 0).toDate())));
            c.chequeNo.push_back(rs.valueAt(r, 1).toDouble());
            // A null cheque date is stored as 0, which the writer then leaves as a blank cell.
            c.chequeDate.push_back(cheque.isNull() ? 0 : double(epoch.daysTo(cheque.toDate())));
            c.amount.push_back(rs.valueAt(r, 3).value<pq::db::Money>().toDouble());
            c.symbol.push_back(rs.valueAt(r, 4).toString().toUtf8());
            c.payName.push_back(rs.valueAt(r, 5).toString().toUtf8());
            c.bankName.push_back(rs.valueAt(r, 6).toString().toUtf8());
            c.cancelled.push_back(rs.valueAt(r, 7).toDouble());
            c.print.push_back(rs.valueAt(r, 8).toBool());
        }
        return c;
    }();
    return cells;
}

void BM_LibxlsxwriterAlone(benchmark::State &state)
{
    const Cells &c = exportCells();
    const QByteArray path = QFile::encodeName(exportDatabase().dir.filePath(QStringLiteral("alone.xlsx")));
    const char *headings[] = {"EntryDate", "ChequeNo", "ChequeDate", "Amount", "Symbol",
                              "PayName", "BankName", "CancledFlag", "PrintCheque"};
    for (auto _ : state) {
        lxw_workbook_options options{};
        // In constant-memory mode each row goes to disk as it is written, so the rows must be
        // written in order, top to bottom.
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        lxw_format *date = workbook_add_format(book);
        format_set_num_format_index(date, 14);
        lxw_format *amount = workbook_add_format(book);
        format_set_num_format(amount, "0.00");
        // Rows and columns are zero-based here: row 0 stays empty, the headings go in row 1 and
        // the data starts at row 2.
        for (lxw_col_t i = 0; i < 9; ++i)
            worksheet_write_string(sheet, 1, i, headings[i], nullptr);
        for (size_t r = 0; r < c.amount.size(); ++r) {
            // Record 0 goes to row 2, and record 99,999 goes to row 100,001.
            const lxw_row_t row = lxw_row_t(r + 2);
            worksheet_write_number(sheet, row, 0, c.entryDate[r], date);
            worksheet_write_number(sheet, row, 1, c.chequeNo[r], nullptr);
            // The zero written for a null cheque date leaves this cell blank.
            if (c.chequeDate[r] > 0)
                worksheet_write_number(sheet, row, 2, c.chequeDate[r], date);
            worksheet_write_number(sheet, row, 3, c.amount[r], amount);
            worksheet_write_string(sheet, row, 4, c.symbol[r].constData(), nullptr);
            worksheet_write_string(sheet, row, 5, c.payName[r].constData(), nullptr);
            worksheet_write_string(sheet, row, 6, c.bankName[r].constData(), nullptr);
            worksheet_write_number(sheet, row, 7, c.cancelled[r], nullptr);
            worksheet_write_boolean(sheet, row, 8, c.print[r], nullptr);
        }
        for (lxw_col_t i = 0; i < 9; ++i)
            worksheet_set_column(sheet, i, i, 12, nullptr);
        worksheet_set_selection(sheet, 0, 0, 0, 0);
        // The file is written on close, and this is the only error check in the pass.
        if (workbook_close(book) != LXW_NO_ERROR)
            state.SkipWithError("libxlsxwriter failed");
        state.PauseTiming();
        // The pause keeps the removal of the file out of the timing.
        QFile::remove(QFile::decodeName(path));
        state.ResumeTiming();
    }
    state.counters["rows"] = double(c.amount.size());
}

// A sheet of rows payments: dates as date cells (dd/MM/yyyy in the .csv), amounts with paise.
// The .xlsx is written by libxlsxwriter, the .csv here, the .xls by xlwt (Python).
QString importWorkbook(const QString &folder, const QString &format, int rows)
{
    // For example payments-10000.xlsx. An existing file is returned as it is, so later cases and
    // both read benchmarks reuse it rather than rewrite it.
    const QString path = QDir(folder).filePath(QStringLiteral("payments-%1.%2").arg(rows).arg(format));
    if (QFile::exists(path))
        return path;
    // The fixed seed gives the same payees each time a file is made.
    std::mt19937 random(7);
    // Each call draws from random, so rows must be generated in order. Row r is bank r % 20 + 1 (r
    // = 1 gives Bank 2, r = 20 gives Bank 1), cheque 500000 + r, date 2024-01-01 plus r % 300
    // days. The amount runs from 100/100 = 1.00 up to (99999899 + 100)/100 = 999999.99.
    const auto cells = [&](int r) {
        return std::tuple(bankName(r % Banks + 1), 500000 + r, QDate(2024, 1, 1).addDays(r % 300),
                          QStringLiteral("%1 %2 Enterprises")
                              .arg(First[int(random() % First.size())], Last[int(random() % Last.size())]),
                          double(random() % 99999900 + 100) / 100);
    };
    if (format == QStringLiteral("xlsx")) {
        pq::spreadsheet::WorkbookWriter writer(path);
        // The heading row: the import takes the sheet's first row as headings.
        int column = 1;
        // Headings go in row 1, and data row r goes in row r + 1.
        for (const char *heading : {"Bank", "Cheque", "Date", "Payee", "Amount"})
            writer.writeText(1, column++, QString::fromLatin1(heading));
        for (int r = 1; r <= rows; ++r) {
            const auto [bank, cheque, date, payee, amount] = cells(r);
            writer.writeText(r + 1, 1, bank);
            writer.writeNumber(r + 1, 2, cheque);
            writer.writeDate(r + 1, 3, date);
            writer.writeText(r + 1, 4, payee);
            writer.writeAmount(r + 1, 5, amount);
        }
        writer.save();
        return path;
    }
    if (format == QStringLiteral("csv")) {
        QFile csv(path);
        if (!csv.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        csv.write("Bank,Cheque,Date,Payee,Amount\n");
        for (int r = 1; r <= rows; ++r) {
            const auto [bank, cheque, date, payee, amount] = cells(r);
            // Fields are not quoted; none of the generated values contain a comma. The date
            // 2024-01-05 is written as 05/01/2024, and an amount of 1234.5 as 1234.50.
            csv.write(QStringLiteral("%1,%2,%3,%4,%5\n")
                          .arg(bank)
                          .arg(cheque)
                          .arg(date.toString(QStringLiteral("dd/MM/yyyy")), payee)
                          .arg(amount, 0, 'f', 2)
                          .toUtf8());
        }
        return path;
    }
    // The script takes the path and the row count from sys.argv; xlwt is zero-based, so the
    // headings go in row 0 and the data starts at row 1.
    static const char script[] = R"(
import datetime, random, sys, xlwt
random.seed(7)
book = xlwt.Workbook()
sheet = book.add_sheet('Sheet1')
date = xlwt.easyxf(num_format_str='DD/MM/YYYY')
first = ['Ram', 'Sita', 'Mohan', 'Geeta', 'Anil', 'Rekha', 'Suresh', 'Priya']
last = ['Kumar', 'Sharma', 'Patel', 'Iyer', 'Singh', 'Das', 'Rao', 'Nair']
for c, h in enumerate(['Bank', 'Cheque', 'Date', 'Payee', 'Amount']):
    sheet.write(0, c, h)
for r in range(1, int(sys.argv[2]) + 1):
    sheet.write(r, 0, 'Bank %d of Commerce' % (r % 20 + 1))
    sheet.write(r, 1, 500000 + r)
    sheet.write(r, 2, datetime.date(2024, 1, 1) + datetime.timedelta(days=r % 300), date)
    sheet.write(r, 3, '%s %s Enterprises' % (random.choice(first), random.choice(last)))
    sheet.write(r, 4, random.randint(100, 99999999) / 100)
book.save(sys.argv[1])
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), path, QString::number(rows)});
    // Waits up to 300,000 ms, five minutes. A non-zero exit stops the run and prints the script's
    // error output.
    python.waitForFinished(300000);
    if (python.exitCode() != 0)
        qFatal("%s", python.readAllStandardError().constData());
    return path;
}

// Order matters here: the BM_ImportRows Args use 0 for xls, 1 for xlsx and 2 for csv.
const QStringList ImportFormats = {QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("csv")};

// Args: the format (an index of ImportFormats) and the number of rows.
void BM_ImportRows(benchmark::State &state)
{
    // Banks but no payments, made once for every import case; building it moves HOME to its own
    // folder.
    static Database db(0);
    const int rows = int(state.range(1));
    const QString workbook = importWorkbook(db.dir.path(), ImportFormats[int(state.range(0))], rows);
    // The form takes its connection from FormResources, so the string has to be set before load().
    pq::forms::FormResources::setConnectionString(db.connectionString());
    pq::ui::ScriptedDialogs dialogs;
    pq::exchange::frmImport &form = pq::exchange::frmImport::instance();
    // The form is loaded once, outside the timed loop, and unloaded after all passes.
    form.load();
    // The reading is taken after the load, so grownMiB counts the memory that all passes together
    // leave behind.
    const double before = residentMegabytes();
    for (auto _ : state) {
        // This queues the workbook as the answer to the next open-file dialog; each pass then
        // clicks Command1 followed by Command4.
        dialogs.answerOpenFile(workbook);
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QTest::mouseClick(form.Command4, Qt::LeftButton);
        state.PauseTiming();
        // Paused: the entry count must equal rows, the grid must be empty and no message may have
        // been shown. The DELETE gives the next pass an empty table.
        const int entries =
            db.connection.scalar({QStringLiteral("SELECT count(*) FROM Bank_Entry"), {}}).toInt();
        db.connection.execute({QStringLiteral("DELETE FROM Bank_Entry"), {}});
        if (entries != rows || form.TDBGrid1->model()->rowCount() != 0 || !dialogs.messages().isEmpty()) {
            state.SkipWithError("the import did not import every row");
            // A failed check ends the loop early, so later passes are never timed.
            break;
        }
        state.ResumeTiming();
    }
    form.unload();
    state.SetLabel(ImportFormats[int(state.range(0))].toStdString());
    state.counters["rows"] = rows;
    state.counters["grownMiB"] = residentMegabytes() - before;
}

// The largest resident size of this process since the last reset, in MiB (VmHWM). Where the
// reset is not allowed, the peak of the whole run: run one case a process (--benchmark_filter).
double peakMegabytes()
{
    // The VmHWM line is given in kB; "VmHWM:   204800 kB", for example, gives 200 MiB.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    // Writing "5" to clear_refs resets the process's peak resident size. If the file cannot be
    // opened nothing happens, and the peak then covers the whole run.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Index 0 is csv and index 1 is xlsx, matching the Args of both read benchmarks.
const QStringList ReadFormats = {QStringLiteral("csv"), QStringLiteral("xlsx")};

// The file both read benchmarks read, made once.
QString readFile(const benchmark::State &state)
{
    // A static folder, so whichever read benchmark runs first writes the file, outside its timing,
    // and the other one reuses it.
    static QTemporaryDir folder;
    return importWorkbook(folder.path(), ReadFormats[int(state.range(0))], int(state.range(1)));
}

// The reader program alone: the file read and its frames written to /dev/null. Args: the format
// (an index of ReadFormats) and the number of rows.
void BM_ReaderAlone(benchmark::State &state)
{
    const QString file = readFile(state);
    // The program path depends on PAYQUILL_BIN_DIR, which main sets before any benchmark runs.
    const QByteArray program = QFile::encodeName(pq::spreadsheet::SheetReader::readerProgram());
    const QByteArray path = QFile::encodeName(file);
    double peak = 0;
    double processorSeconds = 0;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output goes to /dev/null, so the frames it writes cost nothing to
        // read.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char *args[] = {const_cast<char *>(program.constData()), const_cast<char *>(path.constData()), nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, program.constData(), &actions, nullptr, args, environ) != 0) {
            state.SkipWithError("the reader does not start");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        // wait4 returns the child's own usage. On Linux ru_maxrss is in kilobytes, hence the
        // division by 1024 for MiB.
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the reader failed");
            break;
        }
        peak = std::max(peak, double(usage.ru_maxrss) / 1024.0);
        // Processor time is user plus system time; 1.2 s of user and 0.3 s of system, for example,
        // give 1.5.
        processorSeconds = std::max(processorSeconds, double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                                                          + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    }
    state.SetLabel(ReadFormats[int(state.range(0))].toStdString());
    state.counters["rows"] = double(state.range(1));
    state.counters["readerPeakMiB"] = peak;
    state.counters["readerCpuSeconds"] = processorSeconds;
}

// The same file through the reader (in its process, under its limits) into the import list.
void BM_ReadIntoImportList(benchmark::State &state)
{
    const QString file = readFile(state);
    double peak = 0;
    for (auto _ : state) {
        // Resetting before each pass makes VmHWM this pass's peak. Since it is a high-water mark,
        // it still counts the sheet and the list after their scope has closed.
        resetPeak();
        {
            pq::spreadsheet::SheetReader sheet(file);
            pq::db::Recordset list;
            // An in-memory recordset laid out with the import fields; it receives the rows the
            // reader took.
            list.openInMemory(pq::exchange::importFields());
            pq::exchange::fillImportList(list, sheet.takeRows());
            // A row count that differs from the rows argument marks the case as an error.
            if (list.recordCount() != state.range(1))
                state.SkipWithError("rows were lost");
        }
        peak = std::max(peak, peakMegabytes());
    }
    state.SetLabel(ReadFormats[int(state.range(0))].toStdString());
    state.counters["rows"] = double(state.range(1));
    state.counters["programPeakMiB"] = peak;
}

// Benchmarks run in the order they are registered, so this case builds the export database and the
// cells before any export is timed.
BENCHMARK(BM_LibxlsxwriterAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportPaymentList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpenExportQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Each Args pair is {format index, rows}.
BENCHMARK(BM_ImportRows)
    ->Args({0, ImportRows})
    ->Args({1, ImportRows})
    ->Args({2, ImportRows})
    ->Args({1, 65536})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// One pass each: a pass of the 1,000,000-row file takes seconds, and the peaks are what is measured.
BENCHMARK(BM_ReaderAlone)->Args({0, 1000000})->Args({1, 65536})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ReadIntoImportList)
    ->Args({0, 1000000})
    ->Args({1, 65536})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // The reader program is built beside the program, not beside the benchmarks.
    if (qEnvironmentVariableIsEmpty("PAYQUILL_BIN_DIR"))
        qputenv("PAYQUILL_BIN_DIR", PAYQUILL_BUILD_BIN_DIR);
    // runBenchmarks creates the QApplication that the import form needs.
    return runBenchmarks(argc, argv);
}
