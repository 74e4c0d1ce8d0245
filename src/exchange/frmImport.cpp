/*
 * Loads a chosen spreadsheet into an in-memory list shown in the grid, then imports that list into
 * the database's entries. Command1_Click refuses the database's own files, reads the sheet on a
 * worker thread, settles the order of its text dates and fills the list. Command4_Click hands that
 * list, the entry row set and the measurer opened in onLoad to importPayments, then shows the
 * marks the run set. onLoad must come first: connection() throws until all three exist, and
 * onUnload detaches the grid before releasing them.
 */
#include "exchange/frmImport.h"

#include "data/SchemaVersion.h"
#include "data/Statements.h"
#include "exchange/PaymentImport.h"
#include "exchange/ValueListDelegate.h"
#include "forms/FormResources.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/spreadsheet/SheetReader.h"
#include "platform/spreadsheet/SpreadsheetError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "wording/LabelTextMeasurer.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace pq::exchange {

namespace {

// Indices into the columns table of createControls: Bank Name is its first entry, Payee Name its
// fourth.
constexpr int BankNameColumn = 0;
constexpr int PayeeNameColumn = 3;

// Reads the file on a thread of its own while the window shows the progress, with Cancel; the
// sheet, or nullptr when the clerk cancelled.
std::unique_ptr<spreadsheet::SheetReader> readSheet(const QString &path, QWidget *owner)
{
    // Handed to the reader; a read it cancels ends in an Error with code ReadCancelled, which is
    // caught below.
    std::atomic_bool stop = false;
    // Captured by reference: reading.get() below, or the destructor of a std::async future on an
    // early exit, waits for the task, so stop and path outlive it.
    std::future<std::unique_ptr<spreadsheet::SheetReader>> reading = std::async(std::launch::async, [&] {
        return std::make_unique<spreadsheet::SheetReader>(path, &stop);
    });
    {
        // However this ends, the reading does not outlive it.
        const auto stopReading = qScopeGuard([&] {
            // Runs on every exit from the block, a throw from the progress window included, so a
            // read still running is told to stop before the future is waited on.
            if (reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                stop = true;
        });
        const std::unique_ptr<ui::Progress> progress = ui::progress(QStringLiteral("Reading the sheet"), 0, owner);
        // Polls every 20 ms, tick rising by one per poll on a progress opened with a count of 0; a
        // Cancel sets stop, and the loop keeps waiting until the reader returns.
        for (int tick = 1; reading.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready; ++tick) {
            if (!progress->advance(tick))
                stop = true;
        }
    }
    try {
        return reading.get();
    } catch (const Error &e) {
        // Only a cancelled read becomes nullptr; any other Error from the reader goes on to the
        // caller.
        if (e.code() == spreadsheet::ReadCancelled)
            return nullptr;
        throw;
    }
}

QString longDate(const QDate &date)
{
    // C locale month names whatever the system language, so 3 May 2027 reads "3 May 2027".
    return QLocale::c().toString(date, QStringLiteral("d MMMM yyyy"));
}

} // namespace

frmImport &frmImport::instance()
{
    // Created on first use and kept until the program exits.
    static frmImport form;
    return form;
}

frmImport::frmImport() : ChildForm(QStringLiteral("Import from  Excel"), 9555, 5115) {}

frmImport::~frmImport() = default;

void frmImport::createControls(QWidget *form)
{
    const QCursor &pointer = forms::FormResources::current().pointer;
    Command1 = new QPushButton(QStringLiteral("Select File"), form);
    twips::place(Command1, 3300, 180, 915, 315);
    Command1->setCursor(pointer);
    connect(Command1, &QPushButton::clicked, this, [this] { guarded([this] { Command1_Click(); }); });

    TDBGrid1 = new grid::DataGrid(form);
    twips::place(TDBGrid1, 60, 720, 9375, 3615);
    // The rows of one sheet are few and are put right, not searched: no filter bar.
    TDBGrid1->setFilterBar(false);
    const char *columns[][2] = {{"Bank Name", "BankName"}, {"Cheque No", "ChequeNo"},
                                {"Cheque Date", "ChequeDate"}, {"Payee Name", "PayeeName"},
                                {"Amount", "Amount"}, {"BankErr", "BankErr"}, {"ChqNoErr", "ChqNoErr"}};
    for (const auto &column : columns) {
        const int c = TDBGrid1->addColumn(QString::fromLatin1(column[0]), QString::fromLatin1(column[1]));
        // The sheet's values can be put right in the list; the marks are the import's own.
        TDBGrid1->setColumnEditable(c, c < 5);
    }
    // Every column in view: a number, date or mark as wide as its longest value or its caption,
    // the two names sharing the rest.
    QHeaderView *header = TDBGrid1->horizontalHeader();
    const int margins = 4 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Samples of the widest values: the largest int as a cheque number, a two-digit day and month,
    // an amount grouped as 99,99,99,999.00; the two mark columns have none, so their captions
    // alone set their widths.
    for (const auto &[column, longest] : {std::pair{1, "2147483647"}, std::pair{2, "31/12/2026"},
                                          std::pair{4, "99,99,99,999.00"}, std::pair{5, ""}, std::pair{6, ""}}) {
        // The caption is measured in the header's font and the sample in the grid's, since the two
        // fonts may differ.
        const int caption = header->fontMetrics().horizontalAdvance(TDBGrid1->caption(column));
        const int value = TDBGrid1->fontMetrics().horizontalAdvance(QLatin1String(longest));
        header->resizeSection(column, std::max(caption, value) + margins);
    }
    // Stretch gives the two name columns whatever width the fixed columns leave.
    for (int c : {BankNameColumn, PayeeNameColumn})
        header->setSectionResizeMode(c, QHeaderView::Stretch);
    connect(TDBGrid1, &grid::DataGrid::errorOccurred, this, [this](const QString &description) {
        ui::msgBox(description, ui::MsgButtons::Ok, ui::MsgIcon::None, this->form());
    });

    Command4 = new QPushButton(QStringLiteral("Import Records"), form);
    twips::place(Command4, 7500, 4440, 1635, 375);
    Command4->setCursor(pointer);
    connect(Command4, &QPushButton::clicked, this, [this] { guarded([this] { Command4_Click(); }); });

    Label1 = new QLabel(QStringLiteral("Please select proper bank name"), form);
    Label4 = new QLabel(QStringLiteral("Cheque no already exist"), form);
    // Each label is sized from its text before it is placed; both stay hidden until an import sets
    // their marks.
    for (QLabel *label : {Label1.data(), Label4.data()}) {
        label->adjustSize();
        label->hide();
    }
    twips::place(Label1, 120, 4440);
    twips::place(Label4, 120, 4680);

    lblSheet = new QLabel(form);
    lblSheet->hide();
    twips::place(lblSheet, 120, 480);
}

void frmImport::onLoad()
{
    m_cn = std::make_unique<db::Connection>(data::openDatabase(forms::FormResources::current().ConnectionString));
    // The grid offers the known bank names when a bank name is put right.
    db::Recordset banks;
    banks.open(*m_cn, data::Statements::bankList());
    QStringList names;
    QList<grid::ValueItem> items;
    // The bank list serves twice: as the Bank Name column's value items and as the choices of its
    // editor.
    for (int row = 0; row < banks.recordCount(); ++row) {
        const QString name = banks.valueAt(row, banks.fieldIndex(QStringLiteral("BankName"))).toString();
        names << name;
        items.append({name, name});
    }
    TDBGrid1->setValueItems(BankNameColumn, items);
    // Parented to the grid, so the delegate goes with it.
    TDBGrid1->setItemDelegateForColumn(BankNameColumn, new ValueListDelegate(names, TDBGrid1));

    m_rsEntry = std::make_unique<db::Recordset>();
    // The row set importPayments writes new entries into.
    m_rsEntry->open(*m_cn, data::Statements::newEntries());
    m_measurer = std::make_unique<wording::LabelTextMeasurer>();
}

void frmImport::onUnload()
{
    // The grid holds a raw pointer to m_rsImport, so it is detached before that list is freed; the
    // QPointer is null once the controls are gone.
    if (TDBGrid1)
        TDBGrid1->setDataSource(nullptr);
    m_rsImport.reset();
    // Row sets are released before the connection they were opened on.
    m_rsEntry.reset();
    m_cn.reset();
    m_measurer.reset();
}

db::Connection &frmImport::connection() const
{
    // A click before onLoad or after onUnload gets a message here rather than reaching a null
    // member.
    if (!m_cn || !m_rsEntry || !m_measurer)
        throw Error(QStringLiteral("The database is not open."));
    return *m_cn;
}

void frmImport::Command1_Click()
{
    const QString path =
        ui::openFileName(form(), QString(), QStringLiteral("Spreadsheets (*.xls *.xlsx *.ods *.csv);;All files (*)"));
    if (path.isEmpty())
        return;
    // Only the database library opens the database's files: a read and close of one here would
    // drop every lock this program holds on it.
    const QString chosen = QFileInfo(path).canonicalFilePath();
    const QString database = QFileInfo(connection().filePath()).canonicalFilePath();
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        // Canonical paths make the same file reached by a link or relative path match; the isEmpty
        // test stops a missing chosen file from matching a missing database path.
        if (!chosen.isEmpty() && chosen == database + QLatin1String(suffix))
            throw Error(QStringLiteral("\"%1\" is a file of the program's database, not a workbook.").arg(path));
    }
    const std::unique_ptr<spreadsheet::SheetReader> sheet = readSheet(path, form());
    // Cancelled: the earlier list stays in the grid.
    if (!sheet)
        return;
    const bool csv = QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    // csv is passed as askable: only for a .csv is the clerk asked when the rows cannot decide; a
    // workbook without a deciding row is read day first.
    const std::optional<TextDateOrder::Order> order = textDateOrder(sheet->rows(), csv);
    if (!order)
        return;
    auto list = std::make_unique<db::Recordset>();
    list->openInMemory(importFields());
    {
        const std::unique_ptr<ui::Progress> progress =
            ui::progress(QStringLiteral("Listing the rows"), int(sheet->rows().size()), form());
        // takeRows moves the rows out of the sheet, so their count is taken first; a cancel frees
        // the new list and leaves the grid on the old one.
        if (!fillImportList(*list, sheet->takeRows(), *order, progress.get()))
            return;
    }
    // The grid moves to the new list before it replaces m_rsImport, so the old list is freed only
    // once nothing shows it.
    TDBGrid1->setDataSource(list.get());
    m_rsImport = std::move(list);
    // FreeXL gives a cell filled by a formula as empty; the other readers give its saved value.
    m_formulas = QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0
                     ? FormulaValues::NotRead
                     : FormulaValues::Read;
    // A workbook without "Sheet1" is read from its first sheet: the clerk is told which.
    const bool otherSheet = !csv && sheet->sheetName().compare(QLatin1String("Sheet1"), Qt::CaseInsensitive) != 0;
    // The text is set each time but shown only for another sheet, so a .csv or a Sheet1 import
    // hides the note left by an earlier file.
    lblSheet->setText(QStringLiteral("Rows of the sheet \"%1\": the workbook has no sheet \"Sheet1\".")
                          .arg(sheet->sheetName()));
    lblSheet->adjustSize();
    lblSheet->setVisible(otherSheet);
}

std::optional<TextDateOrder::Order> frmImport::textDateOrder(const QList<QVariantList> &rows, bool askable)
{
    const TextDateOrder::Finding found = TextDateOrder::find(textDates(rows));
    using Kind = TextDateOrder::Finding::Kind;
    if (found.kind == Kind::Contradicted)
        throw Error(QStringLiteral("The dates in column C are written both ways: row %1 \"%2\" and row %3 \"%4\" "
                                   "cannot both have the day first, nor both the month. Write them one way and "
                                   "select the file again.")
                        .arg(found.first->sheetRow)
                        .arg(found.first->text)
                        .arg(found.second->sheetRow)
                        .arg(found.second->text));
    if (found.kind == Kind::Decided)
        return found.order;
    // A .csv carries no dates, only texts in its writer's order: nothing else can tell it.
    if (!askable || !found.first)
        return TextDateOrder::Order::DayFirst;
    const QString &text = found.first->text;
    // For row 7 "03/05/2027" the question offers 3 May 2027 with the day first and 5 March 2027
    // with the month first; Yes picks day first, No month first.
    const ui::MsgAnswer answer = ui::msgBox(
        QStringLiteral("The dates in column C can be read two ways: row %1 \"%2\" is %3 with the day first, "
                       "%4 with the month first.\n\nAre the dates written with the day first?")
            .arg(found.first->sheetRow)
            .arg(text, longDate(TextDateOrder::read(text, TextDateOrder::Order::DayFirst)),
                 longDate(TextDateOrder::read(text, TextDateOrder::Order::MonthFirst))),
        ui::MsgButtons::YesNoCancel, ui::MsgIcon::Question, form());
    if (answer == ui::MsgAnswer::Cancel)
        return std::nullopt;
    return answer == ui::MsgAnswer::Yes ? TextDateOrder::Order::DayFirst : TextDateOrder::Order::MonthFirst;
}

void frmImport::Command4_Click()
{
    // Nothing to import until a file has been listed.
    if (!m_rsImport)
        return;
    // Taken before the grid is detached, so a closed database throws while the grid still shows
    // its list.
    db::Connection &cn = connection();
    ImportMarks marks;
    // The list is let go during the run: it changes row by row, and the grid need only show the end.
    TDBGrid1->setDataSource(nullptr);
    // Called on both the normal and the throwing path, so the grid always gets its list back.
    const auto showOutcome = [&] {
        TDBGrid1->setDataSource(m_rsImport.get());
        if (marks.unknownBank)
            Label1->show();
        if (marks.usedCheque)
            Label4->show();
    };
    bool finished = false;
    try {
        // Scoped inside the try, so the progress window closes before the outcome is shown.
        const std::unique_ptr<ui::Progress> progress =
            ui::progress(QStringLiteral("Importing records"), m_rsImport->recordCount(), form());
        // False when the clerk cancelled; marks records whether any row had an unknown bank or a
        // cheque number already used.
        finished = importPayments(cn, *m_rsEntry, *m_rsImport, *m_measurer, m_formulas, marks, progress.get());
    } catch (...) {
        showOutcome();
        throw;
    }
    showOutcome();
    if (!finished)
        ui::msgBox(QStringLiteral("The import was cancelled: nothing was imported."), ui::MsgButtons::Ok,
                   ui::MsgIcon::Information, form());
}

} // namespace pq::exchange
